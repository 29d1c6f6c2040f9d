#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/console.h"
#include "net/console_address.h"

namespace vintalo {

// How an address of a scheme names its console.
enum class AddressForm {
    Host,    // [USER@]HOST[:PORT], as telnet://router:2323 or ssh://admin@router
    Device,  // a device's path, with settings after '?': serial:///dev/ttyUSB2?baud=115200
};

// A setting that an address of the device form may give after '?', and its value when the
// address gives none.
struct ConsoleSetting {
    std::string_view name;
    std::string_view defaultValue;
};

// One console transport as a script sees it: the scheme of its addresses and how they
// read, what follows every line sent, and how to make its console. A transport is a folder
// with its console and a row like this; the program's table of schemes lists the rows.
struct ConsoleScheme {
    // Before "://", in lower case (read in any case).
    std::string_view name;
    // As the log and the error texts name the transport: "telnet", "SSH", "serial".
    std::string_view title;
    AddressForm form = AddressForm::Host;
    // Host form: the port of an address that names none.
    std::uint16_t defaultPort = 0;
    // Host form: the address names the user to log in as (USER@HOST).
    bool takesUser = false;
    // What follows every line that "enviar" sends.
    std::string_view lineEnd;
    // Device form: the settings an address may give, in the order they are written out.
    std::vector<ConsoleSetting> settings;
    // Makes a console of this transport, with the program's limits, whose data goes to
    // `onData`.
    std::unique_ptr<Console> (*makeConsole)(ConsoleDataHandler onData) = nullptr;
    // Refuses an address that cannot work, such as a setting's value, with
    // ConsoleAddressError; none: every address that reads is taken.
    void (*checkAddress)(const ConsoleAddress& address) = nullptr;
    // What --check says of an address that works but is likely meant otherwise; none:
    // nothing.
    std::vector<std::string> (*addressWarnings)(const ConsoleAddress& address) = nullptr;
};

// The schemes an address may name; the first is the scheme of an address written
// without one.
using ConsoleSchemes = std::vector<const ConsoleScheme*>;

}  // namespace vintalo
