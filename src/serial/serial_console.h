#pragma once

#include <cstdint>
#include <string>

#include "net/console_link.h"
#include "serial/serial_error.h"

namespace vintalo {

// Where a serial console is: the device's path and its rate in decimal ("115200").
struct SerialTarget {
    std::string path;
    std::string baud;
};

// How long the serial console waits, and where it keeps its lock.
struct SerialLimits {
    // Opening a device never waits; the limit is the one all consoles have.
    int connectMs = 20000;
    // While a line is being written and the device takes nothing.
    int sendStallMs = 30000;
    // The most the reader takes in a second (see ReadRateLimit).
    std::int64_t readBytesPerSecond = 8 * 1024 * 1024;
    // The folder of the lock files (PortLock); empty: the system's.
    std::string lockDirectory;
};

// The program's serial console: one line at a time, locked against other users of it,
// with a reader thread of its own. Every line ends in "\r", as modems and consoles take
// a command (serialScheme()).
//
// open, close and the destructor belong to one thread (the user-interface thread);
// writeLine, isOpen and peerEnd may be called from any thread.
class SerialConsole final : public ConsoleLink {
  public:
    using Limits = SerialLimits;

    explicit SerialConsole(ConsoleDataHandler onData, Limits limits = {});
    ~SerialConsole() override;

    // Takes the line's lock file, opens the device and sets the line up (raw, 8N1, no
    // flow control, at the rate), then starts the reader; nothing is sent. Never waits.
    // Throws SerialError naming the device: "Already connected." while a line is open,
    // a rate outside the table, a device that is missing, not allowed, no terminal, or
    // in use (a lock file of a running process, or another program's lock on the device).
    void open(const SerialTarget& target);
    // The same for the path and the baud setting of `address`.
    void open(const ConsoleAddress& address, const ConsoleLogin& login,
              const WaitHook& whileWaiting) override;

  private:
    void raise(const std::string& text) const override;

    const Limits limits_;
};

}  // namespace vintalo
