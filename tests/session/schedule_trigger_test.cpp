/*
 * Checks a schedule trigger on a virtual clock: it comes due once for all entries passed since it
 * was last asked, reports how long until the next entry, ignores text that names no time, and asks
 * nothing of runs of any kind.
 */
#include "session/schedule_trigger.h"

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

// 8 h × 3600 s × 1000 ms is 28,800,000 ms, which is 08:00:00.
constexpr std::int64_t kEightOClockMs = 8 * 3600 * 1000;

TEST(ScheduleTrigger, IsDueOnceForTheEntriesPassedSinceTheLastAskAndWakesForTheNext) {
    test::VirtualClock clock;
    test::RecordingRunLog log;
    clock.nowMs = kEightOClockMs;
    ScheduleTrigger trigger(clock, "08:00:01;08:00:02;08:01;amanha", RegionalTimeFormat{});
    trigger.start();
    EXPECT_EQ(trigger.kind(), TriggerKind::Schedule);
    // The first entry, 08:00:01, lies 1000 ms after 08:00:00.
    EXPECT_EQ(trigger.msUntilWake(), 1000);
    EXPECT_FALSE(trigger.dueNow().runNow);

    clock.advance(2500);  // two entries passed: one run is due
    EXPECT_TRUE(trigger.dueNow().runNow);
    // The clock stands at 08:00:02.5, so 08:01:00 is 57,500 ms away.
    EXPECT_EQ(trigger.msUntilWake(), 57500);
    EXPECT_FALSE(trigger.dueNow().runNow);  // each entry comes due once

    trigger.setText("amanha");
    // Only "amanha" is left, which gives no entry, so there is no wake time at all.
    EXPECT_EQ(trigger.msUntilWake(), std::nullopt);  // nothing can come due
    clock.advance(120000);
    EXPECT_FALSE(trigger.dueNow().runNow);
    EXPECT_EQ(trigger.statusText(), std::nullopt);
}

TEST(ScheduleTrigger, RunsOfAnyKindAskNothingOfIt) {
    test::VirtualClock clock;
    ScheduleTrigger trigger(clock, "08:00", RegionalTimeFormat{});
    for (const TriggerCall& call : {trigger.runStarted(TriggerKind::Watch, RunId{}),
                                    trigger.runEnded(), trigger.runCancelled()}) {
        EXPECT_FALSE(call.runNow);
        EXPECT_TRUE(call.logLines.empty());
        EXPECT_EQ(call.verification, std::nullopt);
    }
}

}  // namespace
}  // namespace vintalo
