/*
 * Decides whether the machine's own link is up from the kernel's IPv4 and IPv6 route tables, read
 * as text, and from each default route's carrier file. The table parsers split each line into
 * whitespace-separated fields. They keep rows whose destination and mask are all zero and whose
 * flags mark the route up, and collect interface names or gateway addresses once each, in table
 * order. SystemLinkState::read merges the interfaces of both tables. It reports up as soon as one
 * interface has carrier or an unreadable carrier, and down otherwise, with a reason naming the
 * interfaces. Input that cannot be read leans towards up.
 */
#include "watch/link_state.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

#include "files/regular_file.h"

namespace vintalo {

namespace {

constexpr unsigned long kRouteUp = 0x0001;       // RTF_UP
constexpr unsigned long kRouteGateway = 0x0002;  // RTF_GATEWAY
constexpr unsigned long kRouteReject = 0x0200;   // RTF_REJECT

// Runs of spaces, tabs and carriage returns give no empty fields, so "a  b\tc" yields three words.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> found;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            found.push_back(line.substr(start, i - start));
        }
    }
    return found;
}

// A trailing newline adds no extra call. An empty line passes an empty vector, which the callers
// reject by its size.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        each(words(text.substr(start, end - start)));
        start = end + 1;
    }
}

// At most 8 hex digits, so the value fits in 32 bits: "0003" gives 3, and empty text or any other
// character gives nothing.
std::optional<unsigned long> hexNumber(std::string_view text) {
    if (text.empty() || text.size() > 8) {
        return std::nullopt;
    }
    unsigned long value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return std::nullopt;
        }
        value = value * 16 + static_cast<unsigned long>(digit);
    }
    return value;
}

// Empty text is not all zero, so a missing field never matches a zero destination.
bool allZero(std::string_view text) {
    return !text.empty() && text.find_first_not_of('0') == std::string_view::npos;
}

// A name the kernel could have given an interface, safe to put into a path.
bool isInterfaceName(std::string_view name) {
    // Under 16 bytes, the kernel's limit for an interface name with its terminator; the loopback
    // name is refused, so routes through it never count.
    return !name.empty() && name.size() < 16 && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name != "lo";
}

// A linear search keeps the order in which names were first seen.
void addOnce(std::vector<std::string>& names, std::string_view name) {
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.emplace_back(name);
    }
}

// The kernel's route tables: a router's full table is some hundred thousand lines.
constexpr std::size_t kMaxTableBytes = std::size_t{64} << 20;

// A FileReadError becomes nullopt, so read() can tell an unreadable table from an empty one.
std::optional<std::string> readFile(const std::string& path) {
    try {
        return readRegularFile(path, kMaxTableBytes);
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

enum class Carrier { Yes, No, Unknown };

// The kernel refuses to read "carrier" of an interface that is down (EINVAL); an
// interface without the file at all tells nothing.
Carrier carrierOf(const std::string& interfaces, const std::string& name) {
    // Callers pass only names that passed isInterfaceName, so `name` holds no slash and is neither
    // "." nor "..".
    const std::string path = interfaces + "/" + name + "/carrier";
    int fd = -1;
    try {
        // A failed open is caught and leaves fd at -1, which reads as Unknown.
        fd = openRegularFile(path);
    } catch (const FileReadError&) {
    }
    if (fd < 0) {
        return Carrier::Unknown;
    }
    char first = 0;
    const ssize_t n = ::read(fd, &first, 1);
    // errno is saved before close() can overwrite it.
    const int error = errno;
    ::close(fd);
    if (n == 1) {
        // Only a leading '0' means no carrier; any other first byte counts as carrier.
        return first == '0' ? Carrier::No : Carrier::Yes;
    }
    // EINVAL is the kernel refusing the file of an interface that is down, so no carrier; an empty
    // file or any other error tells nothing.
    return n < 0 && error == EINVAL ? Carrier::No : Carrier::Unknown;
}

}  // namespace

std::vector<std::string> defaultRouteInterfacesIPv4(std::string_view table) {
    std::vector<std::string> names;
    forEachLine(table, [&](const std::vector<std::string_view>& fields) {
        // Iface Destination Gateway Flags RefCnt Use Metric Mask ...
        if (fields.size() < 8 || !isInterfaceName(fields[0])) {
            return;
        }
        const auto flags = hexNumber(fields[3]);
        if (allZero(fields[1]) && fields[1].size() == 8 && allZero(fields[7]) &&
            fields[7].size() == 8 && flags && (*flags & kRouteUp) != 0) {
            addOnce(names, fields[0]);
        }
    });
    return names;
}

std::vector<std::string> defaultGatewaysIPv4(std::string_view table) {
    std::vector<std::string> gateways;
    forEachLine(table, [&](const std::vector<std::string_view>& fields) {
        if (fields.size() < 8 || !isInterfaceName(fields[0])) {
            return;
        }
        const auto flags = hexNumber(fields[3]);
        const auto gateway = hexNumber(fields[2]);
        // The default-route tests are kept, and a gateway is also required: the gateway flag set
        // and a nonzero address of eight digits.
        if (!allZero(fields[1]) || fields[1].size() != 8 || !allZero(fields[7]) ||
            fields[7].size() != 8 || !flags || (*flags & kRouteUp) == 0 ||
            (*flags & kRouteGateway) == 0 || !gateway || *gateway == 0 || fields[2].size() != 8) {
            return;
        }
        // The kernel prints the address as the number its four bytes make in memory.
        in_addr address{};
        // Putting the parsed number back into s_addr restores those same bytes, so inet_ntop
        // prints them in address order on any byte order.
        address.s_addr = static_cast<in_addr_t>(*gateway);
        char text[INET_ADDRSTRLEN] = {};
        // An address that inet_ntop cannot print is skipped.
        if (::inet_ntop(AF_INET, &address, text, sizeof text) != nullptr) {
            addOnce(gateways, text);
        }
    });
    return gateways;
}

std::vector<std::string> defaultRouteInterfacesIPv6(std::string_view table) {
    std::vector<std::string> names;
    forEachLine(table, [&](const std::vector<std::string_view>& fields) {
        // destination prefix source prefix next-hop metric refcount use flags interface
        if (fields.size() < 10 || !isInterfaceName(fields[9])) {
            return;
        }
        const auto flags = hexNumber(fields[8]);
        // A reject route is left out even when it is ::/0 and up.
        if (fields[0].size() == 32 && allZero(fields[0]) && fields[1] == "00" && flags &&
            (*flags & kRouteUp) != 0 && (*flags & kRouteReject) == 0) {
            addOnce(names, fields[9]);
        }
    });
    return names;
}

SystemLinkState::SystemLinkState(LinkStatePaths paths) : paths_(std::move(paths)) {}

LinkReading SystemLinkState::read() {
    const std::optional<std::string> ipv4 = readFile(paths_.ipv4Routes);
    const std::optional<std::string> ipv6 = readFile(paths_.ipv6Routes);
    // The link is called up with a reason only when both tables fail; one readable table is enough
    // to judge by.
    if (!ipv4 && !ipv6) {
        return {true, "the routes cannot be read"};
    }
    // An unreadable table is parsed as empty text, which gives no names.
    std::vector<std::string> names = defaultRouteInterfacesIPv4(ipv4.value_or(""));
    for (const std::string& name : defaultRouteInterfacesIPv6(ipv6.value_or(""))) {
        addOnce(names, name);
    }
    // The tables were read but hold no default route, so the link is down.
    if (names.empty()) {
        return {false, "no default route"};
    }
    for (const std::string& name : names) {
        // Unknown counts like Yes, so a single interface with carrier, or with an unreadable
        // carrier, keeps the link up.
        if (carrierOf(paths_.interfaces, name) != Carrier::No) {
            return {true, {}};
        }
    }
    // The names are joined as "a", "a and b" or "a, b and c".
    std::string which = names.front();
    for (std::size_t i = 1; i < names.size(); ++i) {
        which += (i + 1 == names.size() ? " and " : ", ") + names[i];
    }
    // For example, [eth0, wlan0] gives "eth0 and wlan0 have no carrier".
    return {false, which + (names.size() == 1 ? " has" : " have") + " no carrier"};
}

}  // namespace vintalo
