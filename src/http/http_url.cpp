#include "http/http_url.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <optional>

#include "http/http_error.h"
#include "text/ascii.h"
#include "text/hex_text.h"

namespace vintalo {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// libcurl refuses blanks and control bytes in a URL and rewrites bytes above 127 in
// the path only; encoding all of them here sends each the same way wherever it stands.
std::string sendableUrl(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out.push_back('/');
        } else if (byte <= 0x20 || byte >= 0x7F) {
            appendPercentEncoded(out, byte);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The scheme of an absolute URL: a scheme name right before the first "://".
std::optional<std::string> schemeOf(std::string_view url) {
    const std::size_t end = url.find("://");
    if (end == std::string_view::npos || end == 0) {
        return std::nullopt;
    }
    const std::string_view scheme = url.substr(0, end);
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(scheme.front())) {
        return std::nullopt;
    }
    for (const char c : scheme) {
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
            return std::nullopt;
        }
    }
    return lowerAscii(scheme);
}

bool isHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

bool isAddressByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' ||
           c == '.';
}

// Letters, digits, "-", "." and "_", or an IPv6 address in brackets.
bool isAllowedHost(std::string_view host) {
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        const std::string_view address = host.substr(1, host.size() - 2);
        return std::all_of(address.begin(), address.end(), isAddressByte);
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), isHostByte);
}

// The host as `url` (with slashes for backslashes) writes it, when it names one: after
// "://" or a leading "//", past user information (up to the first "@", as libcurl reads
// it), before a port. libcurl decodes "%XX" in a host, so only the text shows what was
// written.
std::optional<std::string_view> writtenHost(std::string_view url) {
    std::size_t start = url.find("://");
    if (start != std::string_view::npos && schemeOf(url)) {
        start += 3;
    } else if (url.substr(0, 2) == "//") {
        start = 2;
    } else {
        return std::nullopt;
    }
    std::string_view authority = url.substr(start);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    const std::size_t at = authority.find('@');
    if (at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (!authority.empty() && authority.front() == '[') {
        return authority.substr(0, authority.find(']') + 1);
    }
    return authority.substr(0, authority.find(':'));
}

void requireAllowedHost(std::string_view host) {
    if (!isAllowedHost(host)) {
        throw HttpError(
            "Invalid URL: a host holds only letters, digits, \"-\", \".\" and \"_\", or an "
            "IPv6 address in brackets");
    }
}

void setPart(CURLU* url, CURLUPart part, const char* value, unsigned int flags) {
    const CURLUcode code = curl_url_set(url, part, value, flags);
    if (code != CURLUE_OK) {
        throw HttpError(std::string("Invalid URL: ") + curl_url_strerror(code));
    }
}

// The part's text; empty when the URL has none.
std::string getPart(CURLU* url, CURLUPart part, unsigned int flags) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, flags) != CURLUE_OK || value == nullptr) {
        return {};
    }
    std::string text(value);
    curl_free(value);
    return text;
}

}  // namespace

HttpTarget resolveHttpUrl(std::string_view text, std::string_view previousUrl) {
    std::string url = sendableUrl(text);
    // Bytes that sendableUrl encoded show as "%" here, which no host may hold either.
    if (const auto host = writtenHost(url)) {
        requireAllowedHost(*host);
    }
    const UrlHandle handle(curl_url(), &curl_url_cleanup);
    if (!handle) {
        throw HttpError("Out of memory");
    }

    if (const auto scheme = schemeOf(url)) {
        if (*scheme != "http" && *scheme != "https") {
            throw HttpError("Unsupported URL scheme: " + *scheme);
        }
        setPart(handle.get(), CURLUPART_URL, url.c_str(), CURLU_PATH_AS_IS);
    } else {
        if (previousUrl.empty()) {
            throw HttpError("A relative URL needs a previous request to resolve against");
        }
        setPart(handle.get(), CURLUPART_URL, std::string(previousUrl).c_str(), CURLU_PATH_AS_IS);
        // A colon in the first segment would make it read as a scheme ("host:8080/x").
        if (url.find(':') < url.find_first_of("/?#")) {
            url.insert(0, "./");
        }
        setPart(handle.get(), CURLUPART_URL, url.c_str(), 0);
    }

    HttpTarget target;
    target.user = getPart(handle.get(), CURLUPART_USER, CURLU_URLDECODE);
    if (!target.user.empty()) {
        target.hasCredentials = true;
        target.password = getPart(handle.get(), CURLUPART_PASSWORD, CURLU_URLDECODE);
    }
    // Credentials travel only as the client's own settings; the fragment is never sent.
    setPart(handle.get(), CURLUPART_USER, nullptr, 0);
    setPart(handle.get(), CURLUPART_PASSWORD, nullptr, 0);
    setPart(handle.get(), CURLUPART_OPTIONS, nullptr, 0);
    setPart(handle.get(), CURLUPART_FRAGMENT, nullptr, 0);

    target.host = getPart(handle.get(), CURLUPART_HOST, 0);
    target.port = getPart(handle.get(), CURLUPART_PORT, CURLU_DEFAULT_PORT);
    target.url = getPart(handle.get(), CURLUPART_URL, 0);
    if (target.host.empty() || target.url.empty()) {
        throw HttpError("Invalid URL: no host");
    }
    // The host libcurl will connect to, decoded, whatever way it was reached.
    requireAllowedHost(target.host);
    return target;
}

std::string requestTargetOf(std::string_view url) {
    const std::size_t scheme = url.find("://");
    const std::size_t slash = url.find('/', scheme == std::string_view::npos ? 0 : scheme + 3);
    return slash == std::string_view::npos ? "/" : std::string(url.substr(slash));
}

}  // namespace vintalo
