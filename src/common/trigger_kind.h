#pragma once

#include <optional>
#include <string_view>

namespace vintalo {

// What started a run: one list for the session, the run records, the watch's run budget
// and the words the views show.
enum class TriggerKind {
    Schedule,     // a schedule entry came due and its countdown ran out
    Now,          // the countdown of the "now" start-up ran out
    NowAtOnce,    // the "now!" start-up
    Countdown,    // OK in the countdown, or a run asked for while one counts down
    TrayMenu,     // "run now" from the tray menu
    Watch,        // watch mode found the connection down
    SecondStart,  // a second start's "now!"
    FollowUp,     // asked for while the previous run was going on
};

// The name a run's trigger has in the run records and the run log: "schedule", "now",
// "now!", "countdown", "tray menu", "watch", "second start", "requested during the
// previous run". Stored records hold these names: they never change.
std::string_view triggerName(TriggerKind kind);

// The kind of a recorded name; empty for a name this program does not know.
std::optional<TriggerKind> triggerKindNamed(std::string_view name);

}  // namespace vintalo
