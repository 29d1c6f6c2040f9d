#include "net/console_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cctype>

#include "net/console_scheme.h"
#include "text/ascii.h"

namespace vintalo {

// Every place that finds a ':' in user information gives this same answer. It points to sshpass
// and does not repeat the address.
const char* const kPasswordInAddressText =
    "A password in the console address is not accepted: give it with sshpass.";

namespace {

constexpr std::string_view kSchemeMark = "://";

bool isAsciiAlnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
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
    // Only letters, digits, '-', '.' and '_', in any order; an empty host fails.
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return isAsciiAlnum(c) || c == '-' || c == '.' || c == '_';
    });
}

// An IPv6 address with an optional zone ("%eth0").
bool isIPv6(std::string_view text) {
    // Example "fe80::1%eth0": the address is "fe80::1" and the zone is "eth0". Without '%', npos
    // makes the address the whole text and no zone is checked. An empty zone, as in "fe80::1%",
    // fails.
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
    // inet_pton returns 1 only for a complete, valid address. So characters that pass the filter
    // but stand in a wrong order, such as ":::", are still refused.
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
    // Leading zeros are skipped. For "00080", first is 3 and the value is 80. For "000",
    // find_first_not_of gives npos, first becomes the size, and the value 0 then fails the range
    // check.
    const std::size_t first = std::min(text.find_first_not_of('0'), text.size());
    // More than five significant digits is out of range anyway. Refusing them here also keeps the
    // loop below from overflowing on a long run of digits.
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
    // Only the bracketed form lets an IPv6 address carry a port: "[::1]:2323" gives host "::1" and
    // port 2323.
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
        // Only ":PORT" may follow the bracket, so "[::1]x" is refused. "[::1]:" reaches parsePort
        // with empty text and fails there.
        if (rest.front() != ':') {
            fail("Unexpected text " + shown(rest) + " after the host in the console address.");
        }
        address.port = parsePort(rest.substr(1));
        return;
    }
    // Two or more colons mean a bare IPv6 address, which takes no port. "::1" keeps the default
    // port, and "::1:23" is read as one whole address.
    if (std::count(text.begin(), text.end(), ':') >= 2) {
        if (!isIPv6(text)) {
            fail("Invalid IPv6 address " + shown(text) +
                 " in the console address (with a port, write it as [IPV6]:PORT).");
        }
        address.host = std::string(text);
        return;
    }
    // At most one colon remains here: "host:23" splits into "host" and "23", and plain "host"
    // keeps the port the caller set.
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

// Accepts visible ASCII without the address's own separators. An empty name passes this test, so
// the caller checks for emptiness first.
bool isUserName(std::string_view user) {
    return std::all_of(user.begin(), user.end(), [](char c) {
        return c > 0x20 && c < 0x7f && c != '@' && c != ':' && c != '/' && c != '[' && c != ']';
    });
}

bool isPathCharacter(char c) {
    return isAsciiAlnum(c) || std::string_view("/._-+,:=").find(c) != std::string_view::npos;
}

// "A" or "An" before a scheme's name as it is read: "an ssh://", "a serial address".
std::string article(std::string_view name, bool capital) {
    const auto isVowel = [](char c) {
        return std::string_view("aeiou").find(c) != std::string_view::npos;
    };
    // A name of letters said one by one ("ssh") starts with a vowel's sound where its first
    // letter's name does.
    const bool spelled = name.size() > 1 && !isVowel(name[1]) &&
                         std::string_view("fhlmnrsx").find(name[0]) != std::string_view::npos;
    const bool an = !name.empty() && (isVowel(name[0]) || spelled);
    return std::string(capital ? "A" : "a") + (an ? "n" : "");
}

// "telnet://, ssh:// or serial://"
std::string schemeList(const ConsoleSchemes& schemes) {
    std::string list;
    for (std::size_t i = 0; i < schemes.size(); ++i) {
        if (i > 0) {
            list += i + 1 == schemes.size() ? " or " : ", ";
        }
        list += std::string(schemes[i]->name) + "://";
    }
    return list;
}

// "; for SSH write ssh://USER@HOST[:PORT]." after the first scheme that takes a user.
std::string userHint(const ConsoleSchemes& schemes) {
    // Names the first scheme in table order that takes a user. Without one, the message just ends
    // with a full stop.
    for (const ConsoleScheme* scheme : schemes) {
        if (scheme->takesUser) {
            return "; for " + std::string(scheme->title) + " write " + std::string(scheme->name) +
                   "://USER@HOST[:PORT].";
        }
    }
    return ".";
}

// Reads PATH[?NAME=VALUE[&...]] into `address`, the scheme's defaults for what it leaves
// out.
void parseDevice(std::string_view text, const ConsoleScheme& scheme, ConsoleAddress& address) {
    const std::string name(scheme.name);
    if (text.empty() || text.front() != '/') {
        fail(article(name, true) + " " + name + " address names a device by its path: write " +
             name + ":///dev/DEVICE.");
    }
    const std::size_t question = text.find('?');
    const std::string_view path = text.substr(0, question);
    if (path.size() < 2) {
        fail("No device path in the console address.");
    }
    // Only the listed characters are allowed, and "//" is refused, so no empty path component gets
    // through.
    if (!std::all_of(path.begin(), path.end(), isPathCharacter) ||
        path.find("//") != std::string_view::npos) {
        fail("Invalid device path " + shown(path) + " in the console address.");
    }
    address.path = std::string(path);
    std::vector<std::pair<std::string, std::string>> given;
    if (question != std::string_view::npos) {
        std::string_view rest = text.substr(question + 1);
        for (;;) {
            const std::size_t amp = rest.find('&');
            const std::string_view piece = rest.substr(0, amp);
            const std::size_t equals = piece.find('=');
            // Each piece between '&' signs needs a non-empty name before its first '='. A trailing
            // '&' gives an empty piece, which fails; an empty value such as "NAME=" passes.
            if (equals == std::string_view::npos || equals == 0) {
                fail("Invalid setting " + shown(piece) +
                     " in the console address: write NAME=VALUE.");
            }
            // The key is lowercased before both the lookup and the duplicate check. So "X=1&x=2"
            // counts as the same setting given twice.
            const std::string key = lowerAscii(piece.substr(0, equals));
            const bool known = std::any_of(scheme.settings.begin(), scheme.settings.end(),
                                           [&](const ConsoleSetting& s) { return s.name == key; });
            if (!known) {
                std::string names;
                for (std::size_t i = 0; i < scheme.settings.size(); ++i) {
                    names += (i == 0                            ? ""
                              : i + 1 == scheme.settings.size() ? " and "
                                                                : ", ") +
                             std::string(scheme.settings[i].name);
                }
                fail("Unknown setting " + shown(piece.substr(0, equals)) +
                     " in the console address: " + article(name, false) + " " + name +
                     " address takes " + (names.empty() ? "none" : "only " + names) + ".");
            }
            if (std::any_of(given.begin(), given.end(),
                            [&](const auto& setting) { return setting.first == key; })) {
                fail("The setting " + key + " is given twice in the console address.");
            }
            given.emplace_back(key, std::string(piece.substr(equals + 1)));
            if (amp == std::string_view::npos) {
                break;
            }
            rest = rest.substr(amp + 1);
        }
    }
    // The result holds one entry for each of the scheme's settings, in the table's order whatever
    // order the text used. A setting the text left out gets its default.
    for (const ConsoleSetting& setting : scheme.settings) {
        const auto found = std::find_if(given.begin(), given.end(),
                                        [&](const auto& g) { return g.first == setting.name; });
        address.settings.emplace_back(
            std::string(setting.name),
            found != given.end() ? found->second : std::string(setting.defaultValue));
    }
}

}  // namespace

// Searches the settings one by one. A name that is absent and a setting whose value is empty both
// give an empty string.
std::string ConsoleAddress::setting(std::string_view name) const {
    for (const auto& [key, value] : settings) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

ConsoleAddress parseConsoleAddress(std::string_view text, const ConsoleSchemes& schemes,
                                   bool userRequired) {
    if (schemes.empty()) {
        fail("No console transport is known.");
    }
    ConsoleAddress address;
    address.scheme = schemes.front();
    std::string_view rest = text;
    bool hasScheme = false;
    if (const std::size_t mark = text.find(kSchemeMark); mark != std::string_view::npos) {
        const std::string_view scheme = text.substr(0, mark);
        // Anything before "://" that holds an '@' may hold a password: it is not repeated.
        if (scheme.find('@') != std::string_view::npos) {
            if (scheme.find(':') != std::string_view::npos) {
                fail(kPasswordInAddressText);
            }
            fail("Unknown scheme in the console address: use " + schemeList(schemes) + ".");
        }
        const std::string lower = lowerAscii(scheme);
        const auto found =
            std::find_if(schemes.begin(), schemes.end(),
                         [&](const ConsoleScheme* row) { return row->name == lower; });
        if (found == schemes.end()) {
            fail("Unknown scheme " + shown(scheme) + " in the console address: use " +
                 schemeList(schemes) + ".");
        }
        address.scheme = *found;
        hasScheme = true;
        rest = text.substr(mark + kSchemeMark.size());
    }
    const ConsoleScheme& scheme = *address.scheme;
    const std::string name(scheme.name);
    // The user information ends at the last '@', so the host never holds one.
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) {
        const std::string_view userInfo = rest.substr(0, at);
        // The password check comes before any other check on the user part. So a password is
        // refused with the same text whatever else is wrong, and it is never quoted.
        if (userInfo.find(':') != std::string_view::npos) {
            fail(kPasswordInAddressText);
        }
        if (!scheme.takesUser) {
            fail(article(name, true) + " " + name + " address takes no user name" +
                 userHint(schemes));
        }
        if (userInfo.empty()) {
            fail("No user name before \"@\" in the console address: write " + name +
                 "://USER@HOST[:PORT].");
        }
        if (!isUserName(userInfo)) {
            fail("Invalid user name in the console address.");
        }
        address.user = std::string(userInfo);
        rest = rest.substr(at + 1);
    } else if (scheme.takesUser && userRequired) {
        fail(article(name, true) + " " + name + ":// address needs a user name: write " + name +
             "://USER@HOST[:PORT].");
    }
    if (scheme.form == AddressForm::Device) {
        parseDevice(rest, scheme, address);
    } else {
        if (hasScheme && !rest.empty() && rest.back() == '/') {
            rest.remove_suffix(1);
        }
        // The default port is set first, so parseHostAndPort replaces it only where the text gives
        // a port.
        address.port = scheme.defaultPort;
        parseHostAndPort(rest, address);
    }
    if (scheme.checkAddress != nullptr) {
        scheme.checkAddress(address);
    }
    return address;
}

std::string consoleAddressText(const ConsoleAddress& address, const ConsoleSchemes& schemes) {
    const ConsoleScheme& scheme = *address.scheme;
    // The prefix is left out for the table's first scheme, which parseConsoleAddress takes when no
    // scheme is written. So the text parses back to the same scheme.
    const std::string prefix = !schemes.empty() && schemes.front() == address.scheme
                                   ? std::string()
                                   : std::string(scheme.name) + "://";
    if (scheme.form == AddressForm::Device) {
        std::string text = prefix + address.path;
        // Every setting is written out, defaults included, so a device address comes back with all
        // its settings spelled out.
        for (std::size_t i = 0; i < address.settings.size(); ++i) {
            text +=
                (i == 0 ? "?" : "&") + address.settings[i].first + "=" + address.settings[i].second;
        }
        return text;
    }
    // A colon in the host marks an IPv6 address. It gets brackets so the port that always follows
    // can be told apart: "[::1]:23".
    const bool brackets = address.host.find(':') != std::string::npos;
    const std::string host = brackets ? "[" + address.host + "]" : address.host;
    return prefix + (address.user.empty() ? "" : address.user + "@") + host + ":" +
           std::to_string(address.port);
}

}  // namespace vintalo
