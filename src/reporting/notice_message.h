#pragma once

#include <string>
#include <utility>
#include <vector>

#include "reporting/notice_target.h"
#include "session/run_events.h"

namespace vintalo {

// A value of the device the script names, as a notice carries it.
using NamedValue = std::pair<std::string, std::string>;

// One notice as it is sent: the body and, over HTTP, its type and further headers.
struct NoticeMessage {
    std::string contentType;
    std::vector<std::string> headers;  // "Name: value"
    std::string body;
};

// The notice of `event` for `channel`, every text masked. `id` names the notice once for
// all its tries: the JSON's "id" and the header Notice-Id (a receiver may drop a repeat).
// `values`: the environment values the script uses, those named like secrets already
// masked.
// - Webhook: a JSON object (event, id, script, values, start, end, duration_seconds,
//   trigger, outcome, line, command, error, cause, steps, fixed_by, probe_errors).
// - Ntfy: the event's sentence and its details as plain text, with Title, Priority
//   (urgent for a refused login, high for failures and outages, default for an end) and
//   Tags headers.
// - Mail: a whole message for sendmail -t, To `address`, with Subject and the text.
NoticeMessage noticeMessage(const RunEvent& event, NoticeChannel channel, const std::string& id,
                            const std::vector<NamedValue>& values, const std::string& address);

// The "${env:NAME}" values `scriptPath` refers to, in the order first named, each as the
// environment has it now ("" when unset); a value whose name looks like a secret is
// "****".
std::vector<NamedValue> scriptValues(const std::string& scriptPath);

}  // namespace vintalo
