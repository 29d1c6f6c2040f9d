#pragma once

#include <optional>
#include <string>

#include "instance/schedule_store.h"
#include "reporting/notice_outbox.h"

namespace vintalo {

// What a start's command line says of the notices.
struct GivenNotices {
    KeptNotices words;  // each --notify target and --notify-on's list, as written
    bool off = false;   // --notify off
};

// The notices kept for a script, as the schedule is: a start that gives --notify keeps its
// targets (and its --notify-on list) in place of those kept, "--notify off" removes them,
// and a start without either runs with the kept ones. A start that `keeps` nothing (a
// one-shot run) takes the kept ones all the same. Returns the kept notices this start runs
// with: nothing when it gave its own, said off, or none are kept.
std::optional<KeptNotices> startNotices(ScheduleStore& store, const std::string& realScriptPath,
                                        const GivenNotices& given, bool keeps);

// Adds the kept notices to `settings` as --notify and --notify-on would: a target that
// no longer passes (mail on a machine without sendmail now) or a list no longer read is
// left out with a log line.
void addKeptNotices(const KeptNotices& kept, NoticeSettings& settings);

}  // namespace vintalo
