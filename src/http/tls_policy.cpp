#include "http/tls_policy.h"

#include "http/http_error.h"

namespace vintalo {

namespace {

constexpr std::string_view kPinPrefix = "sha256//";
// Base64 of 32 bytes: 43 characters and one "=".
constexpr std::size_t kPinDigits = 44;

bool isBase64Digit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

bool isPin(std::string_view text) {
    if (text.substr(0, kPinPrefix.size()) != kPinPrefix) {
        return false;
    }
    const std::string_view digits = text.substr(kPinPrefix.size());
    if (digits.size() != kPinDigits || digits.back() != '=') {
        return false;
    }
    for (std::size_t i = 0; i + 1 < digits.size(); ++i) {
        if (!isBase64Digit(digits[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool isPinList(std::string_view text) {
    for (;;) {
        const std::size_t end = text.find(';');
        if (!isPin(text.substr(0, end))) {
            return false;
        }
        if (end == std::string_view::npos) {
            return true;
        }
        text.remove_prefix(end + 1);
    }
}

bool isSecureUrl(std::string_view url) {
    return url.substr(0, 8) == "https://";
}

void refuseDowngrade(std::string_view fromUrl, std::string_view toUrl) {
    if (isSecureUrl(fromUrl) && !isSecureUrl(toUrl)) {
        throw HttpError("Redirect from https to an insecure URL refused: " + std::string(toUrl));
    }
}

void applyTlsPolicy(CURL* easy, const TlsPolicy& policy, std::string_view url) {
    const bool pinned = !policy.pinnedKeys.empty();
    if (pinned && isSecureUrl(url) && !isPinList(policy.pinnedKeys)) {
        // libcurl would read anything else as the name of a key file.
        throw HttpError("The pinned key is not in the form sha256//BASE64");
    }
    // A pin names the one key to accept, which is a stronger check than any authority's
    // signature; the host name in a router's own certificate is seldom the one it is
    // reached by.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, pinned ? 0L : 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, pinned ? 0L : 2L);
    curl_easy_setopt(easy, CURLOPT_PINNEDPUBLICKEY,
                     pinned ? policy.pinnedKeys.c_str() : static_cast<const char*>(nullptr));
    // Only ever set, never cleared: clearing would drop libcurl's built-in default too.
    if (!policy.caFile.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, policy.caFile.c_str());
    }
}

}  // namespace vintalo
