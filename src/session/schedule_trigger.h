#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "common/clock.h"
#include "schedule/regional_time_format.h"
#include "schedule/schedule.h"
#include "schedule/schedule_watch.h"
#include "session/trigger.h"

namespace vintalo {

// The schedule as a trigger: its entries come due as the clock passes them (looking back
// to the previous wake-up, so that none is missed however late that comes), and it asks to
// be woken when the next readable entry is due. Its marks ("now", "!", "*") are the
// session's to read.
class ScheduleTrigger final : public Trigger {
  public:
    // `clock` must outlive the trigger.
    ScheduleTrigger(Clock& clock, const std::string& text, RegionalTimeFormat format);

    // The clock's first read: entries count as due from here on.
    void start() { lastCheck_ = readClock(clock_); }
    const Schedule& schedule() const { return schedule_; }
    void setText(const std::string& text) { schedule_ = parseSchedule(text, format_); }
    const ClockReading& lastCheck() const { return lastCheck_; }
    // The next moment an entry comes due; empty when none can be read.
    std::optional<std::time_t> nextDue() const;

    // Trigger
    TriggerKind kind() const override { return TriggerKind::Schedule; }
    std::optional<std::int64_t> msUntilWake() override;
    // Logs each entry that came due since the last call; a run is due when one did.
    TriggerCall dueNow() override;
    TriggerCall runStarted(TriggerKind, const RunId&) override { return {}; }
    TriggerCall runEnded() override { return {}; }
    TriggerCall runCancelled() override { return {}; }
    std::optional<std::string> statusText() const override { return std::nullopt; }

  private:
    Clock& clock_;
    RegionalTimeFormat format_;
    Schedule schedule_;
    ClockReading lastCheck_;
};

}  // namespace vintalo
