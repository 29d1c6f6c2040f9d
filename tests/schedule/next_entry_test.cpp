#include "schedule/next_entry.h"

#include <gtest/gtest.h>

#include "common/clock.h"

namespace vintalo {
namespace {

TEST(NextEntryTest, CountsToTheNearestReadableEntryAcrossMidnight) {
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
        EXPECT_EQ(msUntilNextEntry(c.schedule, format, at0700), c.ms) << c.schedule;
    }
}

}  // namespace
}  // namespace vintalo
