// The reading of a "conectar" argument by the program's table of schemes: only
// ConsoleAddressError is thrown; an accepted address of the host form has a plain host (a
// name of letters, digits, "-", "." and "_", or an address with ':' that is IPv6) and a
// port from 1 to 65535, a user when its scheme requires one and none when it takes none;
// one of the device form has an absolute path and no host or user; written out, it reads
// back as itself. Whatever follows "ssh://USER:"
// up to the last '@' is a password: it is refused with the one sshpass text and never
// repeated.
//
// Input: the first byte chooses whether an SSH user is required (its low bit) and
// whether the rest is also tried as the password of an SSH address (bit 1).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "net/console_address.h"
#include "net/console_scheme.h"
#include "script/console_schemes.h"

namespace {

using vintalo::ConsoleAddress;
using vintalo::ConsoleAddressError;
using vintalo::ConsoleScheme;
using vintalo::fuzz::check;

bool isPlainHost(const std::string& host) {
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        const bool plain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z') || c == '-' || c == '.' || c == '_' || c == ':' ||
                           c == '%';
        if (!plain) {
            return false;
        }
    }
    return true;
}

void checkAccepted(const ConsoleAddress& address, bool sshUserRequired) {
    const ConsoleScheme& scheme = *address.scheme;
    if (scheme.form == vintalo::AddressForm::Device) {
        check(address.path.size() > 1 && address.path[0] == '/', "the path is absolute");
        check(address.host.empty() && address.user.empty(), "a device has no host or user");
        check(address.settings.size() == scheme.settings.size(), "every setting is there");
    } else {
        check(isPlainHost(address.host), "the host is plain");
        check(address.port >= 1, "the port is at least 1");
        if (!scheme.takesUser) {
            check(address.user.empty(), "telnet has no user");
        } else if (sshUserRequired) {
            check(!address.user.empty(), "ssh has a user");
        }
    }
    check(address.user.find_first_of("@:/ ") == std::string::npos, "the user is plain");
    const std::string printed = vintalo::consoleAddressText(address, vintalo::consoleSchemes());
    ConsoleAddress again;
    try {
        again = vintalo::parseConsoleAddress(printed, vintalo::consoleSchemes(), sshUserRequired);
    } catch (const ConsoleAddressError&) {
        check(false, "a printed address is accepted");
    }
    check(again == address, "a printed address reads back as itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const bool sshUserRequired = (data[0] & 1) != 0;
    const bool asPassword = (data[0] & 2) != 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        checkAccepted(
            vintalo::parseConsoleAddress(text, vintalo::consoleSchemes(), sshUserRequired),
            sshUserRequired);
    } catch (const ConsoleAddressError& error) {
        check(std::string_view(error.what()).size() > 0, "an error has a text");
    }
    if (asPassword && !text.empty()) {
        try {
            vintalo::parseConsoleAddress("ssh://admin:" + text + "@router",
                                         vintalo::consoleSchemes(), sshUserRequired);
            check(false, "a password is refused");
        } catch (const ConsoleAddressError& error) {
            check(std::string_view(error.what()) == vintalo::kPasswordInAddressText,
                  "a password is refused with the sshpass text alone");
        }
    }
    return 0;
}
