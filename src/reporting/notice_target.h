#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// How a notice travels.
enum class NoticeChannel {
    Webhook,  // an http(s) URL: a JSON POST
    Ntfy,     // "ntfy+http(s)://HOST/TOPIC", or any http(s) URL of the host ntfy.sh:
              // a plain-text POST with Title and Priority headers
    Mail,     // "mailto:ADDRESS": a mail handed to sendmail -t
};

// One --notify target as the program checked it at the start.
struct NoticeTarget {
    NoticeChannel channel = NoticeChannel::Webhook;
    // The http(s) URL posted to (without the "ntfy+"), or the mail address.
    std::string address;
    // Names the target in the queue on disk, so the queue holds no URL (a token in a path
    // or a password) and a notice whose target is no longer given is told apart: a
    // digest of the target as given.
    std::string key;
};

struct ParsedNoticeTarget {
    std::optional<NoticeTarget> target;
    std::string error;  // why the text was refused
};

// Reads a --notify value. A mail target needs `sendmailPath` (empty when the machine has
// none); its address must be a plain "local@domain": letters, digits and ".!#$%&'*+/=?^_`{|}~-"
// before the "@", a host name after it, no "-" first (it would be read as an option), and
// nothing that could end a header line or name a second recipient.
ParsedNoticeTarget parseNoticeTarget(const std::string& text, const std::string& sendmailPath);

// A --notify text as --status and --check show it: the mail address as it is; of a URL,
// its scheme and host, with the password of its user information, and all after the host
// (a webhook's token is often its path, an ntfy topic is its reader's key), as "****".
std::string maskedNoticeTarget(std::string_view text);

// A plain mail address as described above.
bool isPlainMailAddress(std::string_view address);

// sendmail on $PATH, else /usr/sbin/sendmail; empty when neither is an executable file.
std::string findSendmail();

// A stable digest of `text` (FNV-1a, 64 bits) in 16 hexadecimal digits.
std::string textKey(std::string_view text);

}  // namespace vintalo
