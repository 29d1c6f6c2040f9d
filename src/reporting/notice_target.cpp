/*
 * Parses the text of a notice target into a NoticeTarget, and provides helpers around it: a key
 * derived from the text, checks on mail addresses, the search for sendmail and a masked form for
 * showing. parseNoticeTarget picks the channel from a mailto: or ntfy+ prefix, or from the host
 * ntfy.sh. It reports what is wrong as a message in ParsedNoticeTarget instead of throwing.
 */
#include "reporting/notice_target.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "http/http_error.h"
#include "http/http_url.h"
#include "secrets/secret_mask.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

constexpr std::string_view kNtfyPrefix = "ntfy+";
constexpr std::string_view kMailPrefix = "mailto:";
constexpr std::string_view kNtfyHost = "ntfy.sh";

bool startsWith(std::string_view text, std::string_view prefix) {
    // substr clamps to the text, so a text shorter than the prefix simply compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

bool isHostByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

bool isLocalByte(char c) {
    static constexpr std::string_view kMarks = ".!#$%&'*+/=?^_`{|}~-";
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           kMarks.find(c) != std::string_view::npos;
}

}  // namespace

// A 64-bit hash that xors in each byte and then multiplies, written as 16 lowercase hex digits.
// The same text gives the same key in every run, so queued notices find their target again after a
// restart only while the option text stays byte for byte the same.
std::string textKey(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string key(16, '0');
    // The lowest four bits fill the last digit, so the key reads most significant digit first.
    for (int i = 15; i >= 0; --i) {
        key[static_cast<std::size_t>(i)] = kDigits[hash & 15];
        hash >>= 4;
    }
    return key;
}

bool isPlainMailAddress(std::string_view address) {
    const std::size_t at = address.find('@');
    // This needs one '@' that is neither first nor last, and at most 254 bytes. A second '@' falls
    // into the domain and fails the byte check there, so "a@b@c" is refused.
    if (at == std::string_view::npos || at == 0 || at + 1 == address.size() ||
        address.size() > 254 || address[0] == '-') {
        return false;
    }
    const std::string_view local = address.substr(0, at);
    const std::string_view domain = address.substr(at + 1);
    for (const char c : local) {
        if (!isLocalByte(c)) {
            return false;
        }
    }
    for (const char c : domain) {
        if (!isHostByte(c)) {
            return false;
        }
    }
    // The domain may not start with '.' or '-', end with '.', or hold an empty label.
    return domain.front() != '.' && domain.front() != '-' && domain.back() != '.' &&
           domain.find("..") == std::string_view::npos;
}

std::string findSendmail() {
    if (const char* path = std::getenv("PATH")) {
        std::string_view rest = path;
        while (!rest.empty()) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (folder.empty() || folder[0] != '/') {
                continue;  // a relative folder would depend on where the program was started
            }
            const std::string candidate = std::string(folder) + "/sendmail";
            if (::access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
    }
    // "" when neither the PATH folders nor the fixed path hold an executable sendmail;
    // parseNoticeTarget then refuses mail targets.
    return ::access("/usr/sbin/sendmail", X_OK) == 0 ? "/usr/sbin/sendmail" : "";
}

std::string maskedNoticeTarget(std::string_view text) {
    // Mail targets are shown unmasked; the prefix test ignores case.
    if (startsWith(lowerAscii(std::string(text)), kMailPrefix)) {
        return std::string(text);
    }
    std::string masked = maskUrlPasswords(text);
    const std::size_t scheme = masked.find("://");
    if (scheme == std::string::npos) {
        return std::string(kSecretMask);
    }
    const std::size_t rest = masked.find_first_of("/?#\\", scheme + 3);
    if (rest != std::string::npos && masked.substr(rest) != "/") {
        masked.replace(rest, std::string::npos, "/" + std::string(kSecretMask));
    }
    return masked;
}

ParsedNoticeTarget parseNoticeTarget(const std::string& text, const std::string& sendmailPath) {
    ParsedNoticeTarget parsed;
    const std::string lower = lowerAscii(text);
    NoticeTarget target;
    // The key comes from the whole text as given, prefix and case included.
    target.key = textKey(text);
    if (startsWith(lower, kMailPrefix)) {
        target.channel = NoticeChannel::Mail;
        // The address keeps its case; only the prefix was matched without case.
        target.address = text.substr(kMailPrefix.size());
        if (!isPlainMailAddress(target.address)) {
            parsed.error = "\"" + text + "\" is no plain mail address (mailto:NAME@HOST)";
        } else if (sendmailPath.empty()) {
            parsed.error = text + " needs sendmail, and this machine has none";
        } else {
            parsed.target = target;
        }
        return parsed;
    }
    std::string url = text;
    if (startsWith(lower, kNtfyPrefix)) {
        target.channel = NoticeChannel::Ntfy;
        // The prefix is stripped before the scheme test, so "ntfy+" must be followed by an http or
        // https URL.
        url = text.substr(kNtfyPrefix.size());
    }
    const std::string lowerUrl = lowerAscii(url);
    if (!startsWith(lowerUrl, "http://") && !startsWith(lowerUrl, "https://")) {
        parsed.error = "\"" + text +
                       "\" is none of http://URL, https://URL, ntfy+https://HOST/TOPIC or "
                       "mailto:ADDRESS";
        return parsed;
    }
    try {
        // Resolving here only validates the URL and reads its host; the host is compared without
        // case.
        const HttpTarget resolved = resolveHttpUrl(url, "");
        if (lowerAscii(resolved.host) == kNtfyHost) {
            target.channel = NoticeChannel::Ntfy;
        }
    } catch (const HttpError& error) {
        parsed.error = "\"" + text + "\": " + error.what();
        return parsed;
    }
    // The stored address is the URL without any ntfy+ prefix, and it is what sendNotice later
    // POSTs to.
    target.address = url;
    parsed.target = target;
    return parsed;
}

}  // namespace vintalo
