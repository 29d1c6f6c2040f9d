// The URL policy: whatever a script or a "Location" holds, a target it accepts can be
// sent as it stands: an "http" or "https" URL without user information or fragment, whose path
// and query hold no blank, control byte or byte above 126, and whose host is plain
// (see kCheckHostCharacters); resolving it again changes nothing. Only HttpError may
// be thrown.
//
// Input: when it holds a line feed, the text before the first one is a previous
// request's URL (itself resolved first), the rest the URL to resolve against it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "http/http_error.h"
#include "http/http_url.h"

namespace {

using vintalo::HttpTarget;
using vintalo::fuzz::check;

// Hosts made only of letters, digits, "-", "." and "_", or a bracketed IPv6 address,
// and standing so in the URL: the policy refuses every other host (a byte above 127
// decoded from "%A4", DEL) before anything is sent.
constexpr bool kCheckHostCharacters = true;

bool isHostCharacter(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_';
}

bool isIpv6Character(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f') || c == ':' ||
           c == '.';
}

bool isPlainHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        for (const char c : host.substr(1, host.size() - 2)) {
            if (!isIpv6Character(c)) {
                return false;
            }
        }
        return true;
    }
    for (const char c : host) {
        if (!isHostCharacter(c)) {
            return false;
        }
    }
    return !host.empty();
}

// The authority as the host gives it: an IPv6 zone ("[fe80::1%25eth0]"), which the
// host leaves out, is cut.
std::string withoutZone(std::string_view authority) {
    const std::size_t zone = authority.find("%25");
    const std::size_t close = authority.find(']');
    if (authority.empty() || authority.front() != '[' || zone == std::string_view::npos ||
        close == std::string_view::npos || zone > close) {
        return std::string(authority);
    }
    return std::string(authority.substr(0, zone)) + std::string(authority.substr(close));
}

std::optional<HttpTarget> resolve(std::string_view text, std::string_view previousUrl) {
    try {
        return vintalo::resolveHttpUrl(text, previousUrl);
    } catch (const vintalo::HttpError&) {
        return std::nullopt;
    }
}

bool isSendable(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F) {
            return false;
        }
    }
    return true;
}

void checkSendable(const HttpTarget& target) {
    const std::string_view url = target.url;
    const std::string_view scheme = url.substr(0, 8) == "https://" ? "https://" : "http://";
    check(url.substr(0, scheme.size()) == scheme, "an http or https URL");
    const std::size_t authorityEnd = std::min(url.find_first_of("/?", scheme.size()), url.size());
    const std::string_view authority = url.substr(scheme.size(), authorityEnd - scheme.size());
    check(isSendable(url.substr(authorityEnd)), "no blank, control byte or byte above 126");
    check(url.find('#') == std::string_view::npos, "no fragment");
    check(authority.find('@') == std::string_view::npos, "no user information");
    check(!target.host.empty(), "a host");
    check(target.hasCredentials == !target.user.empty(), "credentials only with a user name");
    if (!target.hasCredentials) {
        check(target.password.empty(), "no password without a user name");
    }
    if (kCheckHostCharacters) {
        check(isPlainHost(target.host), "a plain host name or a bracketed IPv6 address");
        const std::string named = withoutZone(authority);
        const std::string_view port =
            std::string_view(named).substr(std::min(target.host.size(), named.size()));
        check(isSendable(authority) && named.substr(0, target.host.size()) == target.host &&
                  (port.empty() ||
                   (port.size() > 1 && port[0] == ':' &&
                    port.find_first_not_of("0123456789", 1) == std::string_view::npos)),
              "the URL names the host and at most a port");
    }

    const std::optional<HttpTarget> again = resolve(url, "");
    check(again.has_value(), "an accepted URL is accepted again");
    check(again->url == url && again->host == target.host && !again->hasCredentials,
          "an accepted URL resolves to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(bytes), size);
    const std::size_t newline = input.find('\n');
    std::string previousUrl;
    std::string_view text = input;
    if (newline != std::string_view::npos) {
        const std::optional<HttpTarget> previous = resolve(input.substr(0, newline), "");
        if (previous) {
            checkSendable(*previous);
            previousUrl = previous->url;
        }
        text = input.substr(newline + 1);
    }
    if (const std::optional<HttpTarget> target = resolve(text, previousUrl)) {
        checkSendable(*target);
    }
    return 0;
}
