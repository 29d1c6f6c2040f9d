#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vintalo {

struct ConsoleScheme;
using ConsoleSchemes = std::vector<const ConsoleScheme*>;

// A console address that cannot be used; what() is the text to show. It never holds a
// password that the address carried.
class ConsoleAddressError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

// Where a console is: its scheme (a row of the table of schemes), and for the host form
// the user (where the scheme takes one), the host and the port; for the device form the
// device's path and its settings. The host is a name, a dotted IPv4 address or an IPv6
// address (without brackets, maybe with a zone such as "%eth0").
struct ConsoleAddress {
    ConsoleAddress() = default;
    // An address of the host form.
    ConsoleAddress(const ConsoleScheme* schemeRow, std::string userName, std::string hostName,
                   std::uint16_t portNumber)
        : scheme(schemeRow),
          user(std::move(userName)),
          host(std::move(hostName)),
          port(portNumber) {}

    const ConsoleScheme* scheme = nullptr;
    std::string user;
    std::string host;
    std::uint16_t port = 0;
    std::string path;
    // NAME=VALUE, every setting of the scheme in its order, the defaults filled in.
    std::vector<std::pair<std::string, std::string>> settings;

    // The value of the setting `name`; empty when there is none.
    std::string setting(std::string_view name) const;

    bool operator==(const ConsoleAddress& other) const {
        return scheme == other.scheme && user == other.user && host == other.host &&
               port == other.port && path == other.path && settings == other.settings;
    }
    bool operator!=(const ConsoleAddress& other) const { return !(*this == other); }
};

// The text of the error for a password written into an address.
extern const char* const kPasswordInAddressText;

// Reads the argument of "conectar" as an address of one of `schemes`:
//   HOST, HOST:PORT, [IPV6], [IPV6]:PORT     the first scheme, on its default port
//   SCHEME://[USER@]HOST[:PORT]              a scheme of the host form
//   SCHEME:///PATH[?NAME=VALUE[&...]]        a scheme of the device form
// where HOST may also be [IPV6]. An IPv6 address without brackets (two colons or more,
// such as fe80::1) is taken whole as the host, on the scheme's default port: a port can
// only follow an IPv6 address in brackets. The scheme is read in any case; one slash may
// end a host-form text. A user is taken only by a scheme that takes one, and then needed
// unless `userRequired` is false (as for reading a host key). A password in the address
// (ssh://USER:PASSWORD@HOST) is refused, without repeating it, in favour of the script's
// "sshpass". Last, the scheme's own check. Throws ConsoleAddressError.
ConsoleAddress parseConsoleAddress(std::string_view text, const ConsoleSchemes& schemes,
                                   bool userRequired = true);

// The address written out: without its scheme when that is the first of `schemes`,
// always with its port and every setting, IPv6 hosts in brackets:
// "HOST:PORT", "ssh://USER@HOST:PORT", "serial:///dev/ttyUSB2?baud=115200". It reads back
// as the same address.
std::string consoleAddressText(const ConsoleAddress& address, const ConsoleSchemes& schemes);

}  // namespace vintalo
