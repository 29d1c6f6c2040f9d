/*
 * Opens one serial line: it checks the rate, resolves the device's real path, refuses anything but
 * a character device, takes the lock file and only then opens and sets up the device. Lock and
 * device then go together into a SerialConnection that the base link runs until the given
 * deadline. The address form fills in the default rate when the address names none.
 */
#include "serial/serial_console.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "serial/baud_rates.h"
#include "serial/port_lock.h"
#include "serial/serial_connection.h"
#include "serial/serial_device.h"
#include "serial/serial_scheme.h"

namespace vintalo {

SerialConsole::SerialConsole(ConsoleDataHandler onData, Limits limits)
    : ConsoleLink(std::move(onData), std::string(serialScheme().lineEnd), limits.connectMs,
                  limits.sendStallMs),
      limits_(std::move(limits)) {}

SerialConsole::~SerialConsole() {
    close();
}

void SerialConsole::open(const SerialTarget& target) {
    beginOpen();
    // An empty result means the rate is not in the table, so the message lists the ones that are.
    const std::optional<unsigned> speed = baudSpeed(target.baud);
    if (!speed) {
        throw SerialError("Unsupported baud rate \"" + target.baud + "\" for " + target.path +
                          ": use one of " + supportedBauds() + ".");
    }
    // The lock is named by the device itself, whatever link leads to it.
    char* resolved = ::realpath(target.path.c_str(), nullptr);
    // With a null buffer realpath allocates the result, which is copied and freed at once.
    if (resolved == nullptr) {
        throw SerialError("Cannot open the serial device " + target.path + ": " +
                          std::system_category().message(errno) + ".");
    }
    const std::string device(resolved);
    ::free(resolved);
    requireCharacterDevice(target.path);
    // The lock file first: a line that another program uses is not even opened, since
    // opening a terminal may already change its modem lines.
    PortLock lock = PortLock::acquire(device, target.path, limits_.lockDirectory);
    // Should the device fail to open here, `lock` is still local and its destructor removes the
    // lock file again.
    auto line = std::make_unique<SerialDevice>(target.path, *speed);
    startLink(std::make_unique<SerialConnection>(std::move(lock), std::move(line),
                                                 limits_.readBytesPerSecond),
              SteadyClock::now() + std::chrono::milliseconds(limits_.connectMs), {});
}

void SerialConsole::open(const ConsoleAddress& address, const ConsoleLogin& /*login*/,
                         const WaitHook& /*whileWaiting*/) {
    const std::string baud = address.setting("baud");
    // A missing baud setting means kDefaultBaud; login and wait hook play no part, since a serial
    // line takes no user.
    open({address.path, baud.empty() ? std::string(kDefaultBaud) : baud});
}

void SerialConsole::raise(const std::string& text) const {
    throw SerialError(text);
}

}  // namespace vintalo
