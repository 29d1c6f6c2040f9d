#include "schedule/schedule_watch.h"

#include "schedule/schedule.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fakes.h"

namespace vintalo {
namespace {

constexpr std::int64_t kHour = 3600000;
constexpr std::int64_t kDay = 24 * kHour;

std::int64_t ms(int h, int m, int s = 0, int milli = 0) {
    return ((h * 60LL + m) * 60 + s) * 1000 + milli;
}

// Ticks of the schedule test against a virtual clock that starts the day at `startMs`.
class ScheduleWatchTest : public ::testing::Test {
  protected:
    void startAt(std::int64_t startMs) {
        clock.nowMs = startMs;
        last = readClock(clock);
    }
    // One tick 600 ms after the previous one; returns how often the window was shown.
    int tick(const std::string& schedule, std::int64_t afterMs = 600) {
        clock.advance(afterMs);
        int shown = 0;
        testSchedule(parseSchedule(schedule, RegionalTimeFormat{}), clock, last, [&] { ++shown; });
        return shown;
    }
    // Shows of the window over `ticks` regular ticks.
    int showsOver(const std::string& schedule, int ticks) {
        int shown = 0;
        for (int i = 0; i < ticks; ++i) {
            shown += tick(schedule);
        }
        return shown;
    }

    test::VirtualClock clock;
    ClockReading last;
};

TEST_F(ScheduleWatchTest, BothEndsOfTheIntervalAreIncluded) {
    startAt(ms(7, 44, 59, 400));
    EXPECT_EQ(tick("07:45"), 1);  // the tick's own read is 07:45:00.000
    EXPECT_EQ(tick("07:45"), 1);  // ...and it is also the start of the next interval
    EXPECT_EQ(tick("07:45"), 0);

    startAt(ms(7, 45, 0, 1));  // one millisecond late: not before the next day
    EXPECT_EQ(tick("07:45"), 0);
}

TEST_F(ScheduleWatchTest, EntryBetweenStartUpAndTheFirstTickIsDue) {
    startAt(ms(7, 44, 59, 900));
    EXPECT_EQ(tick("07:45"), 1);
    startAt(ms(7, 45, 0, 100));
    EXPECT_EQ(tick("07:45"), 0);
}

TEST_F(ScheduleWatchTest, HeldUpTicksStillSeeTheEntriesPassedMeanwhile) {
    startAt(ms(10, 0));
    EXPECT_EQ(tick("10:00:03", 5000), 1);
}

TEST_F(ScheduleWatchTest, EveryDueEntryShowsTheWindowAndUnreadableOnesAreSkipped) {
    startAt(ms(9, 59, 59, 500));
    EXPECT_EQ(tick("10:00;x;10:00;;25:00;now!;9:59:59.800;9:59:59.8"), 3);  // .8 is 8 ms
    EXPECT_EQ(last.timeOfDay, clock.timeOfDay());
}

TEST_F(ScheduleWatchTest, MarksOnlyOrEmptyScheduleHasNoEntries) {
    startAt(ms(0, 0));
    EXPECT_EQ(showsOver("", 3) + showsOver("now!*", 3), 0);
    EXPECT_EQ(last.timeOfDay, clock.timeOfDay());
}

TEST_F(ScheduleWatchTest, EntriesAroundMidnightComeDueOnceWhenTheDayEnds) {
    for (const char* entry : {"00:00", "23:59:59.9", "0:00:00.1", "23:59:59"}) {
        SCOPED_TRACE(entry);
        startAt(ms(23, 59, 57, 250));
        EXPECT_EQ(showsOver(entry, 10), 1);
    }
}

TEST_F(ScheduleWatchTest, TicksHeldUpAcrossMidnightCoverBothSides) {
    startAt(ms(23, 59, 58));
    EXPECT_EQ(tick("23:59:59;00:00;00:00:03;00:00:04", 5000), 3);
    EXPECT_EQ(tick("23:59:59;00:00;00:00:02"), 0);
}

TEST_F(ScheduleWatchTest, SleepAcrossMidnightFiresThePassedEntriesOnce) {
    startAt(ms(23, 0));
    EXPECT_EQ(tick("02:00;12:00", 8 * kHour), 1);
}

TEST_F(ScheduleWatchTest, ClockSetBackFindsNothingThenLivesTheHourAgain) {
    const std::string schedule = "02:30";
    startAt(ms(2, 40, 0, 100));  // 02:30 passed already today
    clock.nowMs -= kHour;        // the end of daylight-saving time: 02:40 becomes 01:40
    EXPECT_EQ(tick(schedule), 0);
    EXPECT_EQ(showsOver(schedule, 4000), 0);  // up to 02:20
    EXPECT_EQ(showsOver(schedule, 1000), 1);  // 02:30 lived a second time
}

TEST_F(ScheduleWatchTest, ClockSetBackAcrossMidnightIsNoNewDay) {
    startAt(ms(0, 10));
    clock.nowMs += kDay - kHour;  // back to 23:10 of the day before
    EXPECT_EQ(tick("00:00;23:30;00:05"), 0);
}

TEST_F(ScheduleWatchTest, ClockSetForwardFiresTheSkippedHourOnce) {
    startAt(ms(2, 0));
    clock.nowMs += kHour;
    EXPECT_EQ(tick("02:30"), 1);
    EXPECT_EQ(showsOver("02:30", 20), 0);
}

TEST_F(ScheduleWatchTest, EveryEntryOfALongScheduleIsTested) {
    std::string schedule;
    for (int i = 0; i < 299; ++i) {
        schedule += "03:00;";
    }
    startAt(ms(7, 44, 59, 500));
    EXPECT_EQ(tick(schedule + "07:45"), 1);
    EXPECT_EQ(tick(schedule + "07:45;" + schedule), 0);
}

}  // namespace
}  // namespace vintalo
