#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vintalo {

inline constexpr std::uint16_t kTelnetPort = 23;
inline constexpr std::uint16_t kSshPort = 22;

// A console address that cannot be used; what() is the text to show. It never holds a
// password that the address carried.
class ConsoleAddressError : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

enum class ConsoleTransport { Telnet, Ssh };

// Where a console is: the transport, the user (SSH only), the host and the port. The host
// is a name, a dotted IPv4 address or an IPv6 address (without brackets, maybe with a
// zone such as "%eth0").
struct ConsoleAddress {
    ConsoleTransport transport = ConsoleTransport::Telnet;
    std::string user;
    std::string host;
    std::uint16_t port = kTelnetPort;

    bool operator==(const ConsoleAddress& other) const {
        return transport == other.transport && user == other.user && host == other.host &&
               port == other.port;
    }
    bool operator!=(const ConsoleAddress& other) const { return !(*this == other); }
};

// The text of the error for a password written into an address.
extern const char* const kPasswordInAddressText;

// Reads the argument of "conectar":
//   HOST, HOST:PORT, [IPV6], [IPV6]:PORT     telnet, on port 23 unless given
//   telnet://HOST[:PORT]                     the same
//   ssh://USER@HOST[:PORT]                   SSH, on port 22 unless given
// where HOST may also be [IPV6]. An IPv6 address without brackets (two colons or more,
// such as fe80::1) is taken whole as the host, on the transport's default port: a port
// can only follow an IPv6 address in brackets. The scheme is read in any case; one
// slash may end the text. A password in the address (ssh://USER:PASSWORD@HOST) is
// refused, without repeating it, in favour of the script's "sshpass". With
// `sshUserRequired` false, an ssh:// address may leave the user out (its user is then
// empty), as for reading a host key. Throws ConsoleAddressError.
ConsoleAddress parseConsoleAddress(std::string_view text, bool sshUserRequired = true);

// The address written out, always with its port: "HOST:PORT" for telnet,
// "ssh://USER@HOST:PORT" for SSH, IPv6 hosts in brackets. It reads back as the same
// address.
std::string consoleAddressText(const ConsoleAddress& address);

}  // namespace vintalo
