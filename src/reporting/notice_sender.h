#pragma once

#include <string>

#include "reporting/notice_queue.h"
#include "reporting/notice_target.h"

namespace vintalo {

// What became of one try.
enum class SendResult {
    Sent,     // a 2xx answer, or sendmail took the mail
    Refused,  // the receiver refused it for good (a 4xx but 408 and 429): trying again
              // would not help
    Failed,   // no answer, another status, sendmail failed: try again later
};

struct SendOutcome {
    SendResult result = SendResult::Failed;
    std::string detail;  // why it was not sent, for the log
};

// Sends `notice` to `target` on the calling thread, in at most about `timeoutMs`: a POST
// to an http(s) target (redirects not followed, no proxy), or the message on the standard
// input of `sendmailPath -t -i`.
SendOutcome sendNotice(const NoticeTarget& target, const QueuedNotice& notice, long timeoutMs,
                       const std::string& sendmailPath);

// A GET of `url` (a heartbeat), in at most about `timeoutMs`; Sent for a 2xx.
SendOutcome fetchUrl(const std::string& url, long timeoutMs);

}  // namespace vintalo
