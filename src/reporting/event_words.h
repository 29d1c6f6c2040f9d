#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "session/run_events.h"

namespace vintalo {

// The name of an event kind in notices, --notify-on and the journal: "run_failed",
// "run_succeeded", "outage_began", "outage_ended", "credentials_refused",
// "budget_exhausted".
std::string_view eventName(RunEventKind kind);

// The kinds a notice may be sent for (all but run_succeeded), as a set of bits.
using EventSet = unsigned;
EventSet eventBit(RunEventKind kind);
inline constexpr EventSet kNoticeEvents = 0x3e;  // every kind but RunSucceeded

// Reads a --notify-on list ("run_failed,outage_ended"); nothing with `error` set for a
// name that is no notice event or an empty list.
std::optional<EventSet> parseEventList(const std::string& text, std::string& error);

// One line that says what happened, for a notice's title line, a mail's text and the
// journal's MESSAGE: "run failed (schedule): error at line 3 (conectar): refused".
// Secrets are masked.
std::string eventSentence(const RunEvent& event);

// `text` with every secret the program knows of, and every URL password, Authorization
// value and secret query value, written as "****".
std::string maskedText(const std::string& text);

}  // namespace vintalo
