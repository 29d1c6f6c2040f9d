#include "records/record_time.h"

#include <gtest/gtest.h>

#include "fixed_zone.h"

namespace vintalo {
namespace {

using test::FixedZone;
using test::kDecember15At0300;
using test::kMinuteMs;

TEST(RecordTimeTest, WritesLocalTimesWithTheirOffset) {
    FixedZone zone;
    EXPECT_EQ(isoLocalTime(kDecember15At0300 + 123), "2026-12-15T03:00:00.123+01:00");
    EXPECT_EQ(localDateTime(kDecember15At0300 + 59 * 1000), "2026-12-15 03:00:59");
    EXPECT_EQ(localTimeOfDay(kDecember15At0300 + 90 * kMinuteMs), "04:30:00");
    EXPECT_EQ(localHourMinute(kDecember15At0300), "03:00");

    FixedZone west("WST3:30");
    EXPECT_EQ(isoLocalTime(kDecember15At0300), "2026-12-14T22:30:00.000-03:30");
}

TEST(RecordTimeTest, WritesDurationsInWholeSeconds) {
    const struct {
        std::int64_t ms;
        const char* text;
    } cases[] = {
        {-5, "0 s"},
        {0, "0 s"},
        {999, "0 s"},
        {47000, "47 s"},
        {59999, "59 s"},
        {60000, "1 min 00 s"},
        {125000, "2 min 05 s"},
        {3599000, "59 min 59 s"},
        {3600000, "1 h 00 min"},
        {3720000, "1 h 02 min"},
        {50 * 3600000LL, "50 h 00 min"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(durationColumnText(c.ms), c.text) << c.ms;
    }
}

TEST(RecordTimeTest, ReadsADateOrADateAndTimeOfTheLocalZone) {
    FixedZone zone;
    const std::int64_t midnight = kDecember15At0300 - 3 * 60 * kMinuteMs;
    const struct {
        const char* text;
        std::optional<std::int64_t> ms;
    } cases[] = {
        {"2026-12-15", midnight},
        {"2026-12-15T03:00", kDecember15At0300},
        {"2026-12-15T23:59", midnight + (23 * 60 + 59) * kMinuteMs},
        {"2024-02-29", midnight - (1020LL * 24 * 60 * kMinuteMs)},
        {"2026-02-29", std::nullopt},
        {"2026-04-31", std::nullopt},
        {"2026-13-01", std::nullopt},
        {"2026-00-10", std::nullopt},
        {"2026-12-00", std::nullopt},
        {"2026-12-15T24:00", std::nullopt},
        {"2026-12-15T03:60", std::nullopt},
        {"2026-12-15 03:00", std::nullopt},
        {"2026-12-15T3:00", std::nullopt},
        {"2026-1-15", std::nullopt},
        {"15-12-2026", std::nullopt},
        {"2026/12/15", std::nullopt},
        {"2026-12-15T03:00:00", std::nullopt},
        {"yesterday", std::nullopt},
        {"", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"+026-12-15", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseLocalDate(c.text), c.ms) << c.text;
    }
}

}  // namespace
}  // namespace vintalo
