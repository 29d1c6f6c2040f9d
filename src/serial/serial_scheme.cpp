#include "serial/serial_scheme.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "serial/baud_rates.h"
#include "serial/serial_console.h"

namespace vintalo {

namespace {

std::unique_ptr<Console> makeSerialConsole(ConsoleDataHandler onData) {
    return std::make_unique<SerialConsole>(std::move(onData));
}

void checkSerialAddress(const ConsoleAddress& address) {
    const std::string baud = address.setting("baud");
    if (!baudSpeed(baud)) {
        // The rate is digits or it is not shown: what the address holds is unknown.
        const bool digits = !baud.empty() && baud.size() <= 10 &&
                            baud.find_first_not_of("0123456789") == std::string::npos;
        throw ConsoleAddressError("Unsupported baud rate" + (digits ? " " + baud : std::string()) +
                                  " in the console address: use one of " + supportedBauds() + ".");
    }
}

std::vector<std::string> serialAddressWarnings(const ConsoleAddress& address) {
    if (address.path.compare(0, 5, "/dev/") != 0) {
        return {"the serial device " + address.path +
                " lies outside /dev: a serial line is a device there, such as /dev/ttyUSB2"};
    }
    return {};
}

}  // namespace

const ConsoleScheme& serialScheme() {
    static const ConsoleScheme scheme{
        "serial",                  // name
        "serial",                  // title
        AddressForm::Device,       // form
        0,                         // default port: none
        false,                     // takes a user
        "\r",                      // line end: what modems and consoles take
        {{"baud", kDefaultBaud}},  // settings
        makeSerialConsole,         // console
        checkSerialAddress,        // check
        serialAddressWarnings,     // warnings
    };
    return scheme;
}

}  // namespace vintalo
