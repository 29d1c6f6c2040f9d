#include "schedule/schedule.h"

#include <gtest/gtest.h>

#include "common/clock.h"

namespace vintalo {
namespace {

TEST(ScheduleTest, CountsToTheNearestReadableEntryAcrossMidnight) {
    const RegionalTimeFormat format;
    const double at0700 = timeOfDayFromParts(7, 0, 0, 0);
    const struct {
        const char* schedule;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"07:45", 45 * 60000},
        {"now!;08:00;07:00:01", 1000},
        {"07:00", 0},
        {"06:59", (24 * 60 - 1) * 60000},
        {"x;25:00", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(msUntilNextDue(parseSchedule(c.schedule, format), at0700), c.ms) << c.schedule;
    }
}

TEST(ScheduleTest, KeepsTheMarksAndEveryEntryInOrder) {
    const Schedule schedule = parseSchedule("now*;07:45;;x;1 pm;", RegionalTimeFormat{});
    EXPECT_TRUE(schedule.now);
    EXPECT_TRUE(schedule.silent);
    EXPECT_FALSE(schedule.runAtOnce);
    ASSERT_EQ(schedule.entries.size(), 5u);  // the final ";" opens no entry
    const char* texts[] = {"", "07:45", "", "x", "1 pm"};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(schedule.entries[i].text, texts[i]);
    }
    EXPECT_EQ(schedule.entries[1].timeOfDay, timeOfDayFromParts(7, 45, 0, 0));
    EXPECT_FALSE(schedule.entries[3].timeOfDay);
    EXPECT_EQ(schedule.entries[4].timeOfDay, timeOfDayFromParts(13, 0, 0, 0));
    EXPECT_TRUE(schedule.hasReadableEntry());
    EXPECT_FALSE(parseSchedule("amanha", RegionalTimeFormat{}).hasReadableEntry());
}

}  // namespace
}  // namespace vintalo
