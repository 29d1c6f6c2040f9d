#include "http/http_url.h"

#include <curl/curl.h>

#include <memory>
#include <optional>

#include "common/ascii.h"
#include "http/http_error.h"

namespace vintalo {

namespace {

using UrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// libcurl refuses blanks and control bytes in a URL and rewrites bytes above 127 in
// the path only; encoding all of them here sends each the same way wherever it stands.
std::string sendableUrl(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out.push_back('/');
        } else if (byte <= 0x20 || byte >= 0x7F) {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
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
    target.url = getPart(handle.get(), CURLUPART_URL, 0);
    if (target.host.empty() || target.url.empty()) {
        throw HttpError("Invalid URL: no host");
    }
    return target;
}

}  // namespace vintalo
