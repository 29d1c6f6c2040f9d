#include "net/console_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

namespace vintalo {

const char* const kPasswordInAddressText =
    "A password in the console address is not accepted: give it with sshpass.";

namespace {

constexpr std::string_view kSchemeMark = "://";

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

std::string lowerAscii(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lower;
}

// A piece of the address for an error text: printable ASCII, anything else as '?'.
std::string shown(std::string_view piece) {
    std::string text;
    for (const char c : piece) {
        text.push_back(c >= 0x20 && c < 0x7f ? c : '?');
    }
    return "\"" + text + "\"";
}

[[noreturn]] void fail(const std::string& reason) {
    throw ConsoleAddressError(reason);
}

bool isHostName(std::string_view host) {
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_';
    });
}

// An IPv6 address with an optional zone ("%eth0").
bool isIPv6(std::string_view text) {
    const std::size_t percent = text.find('%');
    const std::string_view address = text.substr(0, percent);
    if (percent != std::string_view::npos) {
        const std::string_view zone = text.substr(percent + 1);
        if (zone.empty() || !std::all_of(zone.begin(), zone.end(), [](char c) {
                return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_';
            })) {
            return false;
        }
    }
    // Only these characters: anything else, a NUL above all, would cut the text short
    // for the system's parser, which would then read another address than this text.
    if (address.size() >= INET6_ADDRSTRLEN ||
        !std::all_of(address.begin(), address.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
        })) {
        return false;
    }
    in6_addr parsed{};
    return ::inet_pton(AF_INET6, std::string(address).c_str(), &parsed) == 1;
}

std::uint16_t parsePort(std::string_view text) {
    const std::string reason =
        "Invalid port " + shown(text) + " in the console address: give a number from 1 to 65535.";
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        fail(reason);
    }
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    if (text.size() - first > 5) {
        fail(reason);
    }
    unsigned long value = 0;
    for (const char c : text.substr(first)) {
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    if (value < 1 || value > 65535) {
        fail(reason);
    }
    return static_cast<std::uint16_t>(value);
}

// Reads HOST, HOST:PORT, [IPV6], [IPV6]:PORT or a bare IPv6 address into `address`.
void parseHostAndPort(std::string_view text, ConsoleAddress& address) {
    if (text.empty()) {
        fail("No host in the console address.");
    }
    if (text.front() == '[') {
        const std::size_t close = text.find(']');
        if (close == std::string_view::npos) {
            fail("Missing \"]\" after the IPv6 address " + shown(text) +
                 " in the console address.");
        }
        const std::string_view host = text.substr(1, close - 1);
        if (host.empty()) {
            fail("No host in the console address.");
        }
        if (!isIPv6(host)) {
            fail("Invalid IPv6 address " + shown(host) + " in the console address.");
        }
        address.host = std::string(host);
        const std::string_view rest = text.substr(close + 1);
        if (rest.empty()) {
            return;
        }
        if (rest.front() != ':') {
            fail("Unexpected text " + shown(rest) + " after the host in the console address.");
        }
        address.port = parsePort(rest.substr(1));
        return;
    }
    if (std::count(text.begin(), text.end(), ':') >= 2) {
        if (!isIPv6(text)) {
            fail("Invalid IPv6 address " + shown(text) +
                 " in the console address (with a port, write it as [IPV6]:PORT).");
        }
        address.host = std::string(text);
        return;
    }
    const std::size_t colon = text.find(':');
    const std::string_view host = text.substr(0, colon);
    if (host.empty()) {
        fail("No host in the console address.");
    }
    if (!isHostName(host)) {
        fail("Invalid host " + shown(host) + " in the console address.");
    }
    address.host = std::string(host);
    if (colon != std::string_view::npos) {
        address.port = parsePort(text.substr(colon + 1));
    }
}

bool isUserName(std::string_view user) {
    return std::all_of(user.begin(), user.end(), [](char c) {
        return c > 0x20 && c < 0x7f && c != '@' && c != ':' && c != '/' && c != '[' && c != ']';
    });
}

}  // namespace

ConsoleAddress parseConsoleAddress(std::string_view text, bool sshUserRequired) {
    ConsoleAddress address;
    std::string_view rest = text;
    bool hasScheme = false;
    if (const std::size_t mark = text.find(kSchemeMark); mark != std::string_view::npos) {
        const std::string_view scheme = text.substr(0, mark);
        // Anything before "://" that holds an '@' may hold a password: it is not repeated.
        if (scheme.find('@') != std::string_view::npos) {
            if (scheme.find(':') != std::string_view::npos) {
                fail(kPasswordInAddressText);
            }
            fail("Unknown scheme in the console address: use telnet:// or ssh://.");
        }
        const std::string lower = lowerAscii(scheme);
        if (lower == "ssh") {
            address.transport = ConsoleTransport::Ssh;
            address.port = kSshPort;
        } else if (lower != "telnet") {
            fail("Unknown scheme " + shown(scheme) +
                 " in the console address: use telnet:// or ssh://.");
        }
        hasScheme = true;
        rest = text.substr(mark + kSchemeMark.size());
    }
    // The user information ends at the last '@', so the host never holds one.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        if (userInfo.find(':') != std::string_view::npos) {
            fail(kPasswordInAddressText);
        }
        if (address.transport != ConsoleTransport::Ssh) {
            fail("A telnet address takes no user name; for SSH write ssh://USER@HOST[:PORT].");
        }
        if (userInfo.empty()) {
            fail("No user name before \"@\" in the console address: write ssh://USER@HOST[:PORT].");
        }
        if (!isUserName(userInfo)) {
            fail("Invalid user name in the console address.");
        }
        address.user = std::string(userInfo);
        rest = rest.substr(at + 1);
    } else if (address.transport == ConsoleTransport::Ssh && sshUserRequired) {
        fail("An ssh:// address needs a user name: write ssh://USER@HOST[:PORT].");
    }
    if (hasScheme && !rest.empty() && rest.back() == '/') {
        rest.remove_suffix(1);
    }
    parseHostAndPort(rest, address);
    return address;
}

std::string consoleAddressText(const ConsoleAddress& address) {
    const bool brackets = address.host.find(':') != std::string::npos;
    const std::string host = brackets ? "[" + address.host + "]" : address.host;
    const std::string hostAndPort = host + ":" + std::to_string(address.port);
    if (address.transport == ConsoleTransport::Telnet) {
        return hostAndPort;
    }
    return "ssh://" + (address.user.empty() ? "" : address.user + "@") + hostAndPort;
}

}  // namespace vintalo
