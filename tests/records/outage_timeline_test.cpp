#include "records/outage_timeline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixed_zone.h"

namespace vintalo {
namespace {

using test::FixedZone;
using test::kDecember15At0300;
using test::kMinuteMs;

constexpr std::int64_t kHourMs = 60 * kMinuteMs;
// 2026-12-15 00:00 local time (one hour east of UTC).
constexpr std::int64_t kDecember15 = kDecember15At0300 - 3 * kHourMs;
constexpr std::int64_t kDayMs = 24 * kHourMs;

// Hours after local midnight of December 15 (negative: the days before).
std::int64_t at(double hours) {
    return kDecember15 + static_cast<std::int64_t>(hours * static_cast<double>(kHourMs));
}

OutageRecord outage(double startHours, std::optional<double> endHours,
                    OutageState state = OutageState::Ended, const char* cause = "",
                    const char* fixedBy = "") {
    OutageRecord record;
    record.id = "o" + std::to_string(startHours);
    record.startMs = at(startHours);
    record.state = endHours ? OutageState::Ended : state;
    record.endMs = endHours ? at(*endHours) : 0;
    record.cause = cause;
    if (*fixedBy != '\0') {
        // The line came back after a run that the named trigger started.
        record.runs.push_back({"r", record.startMs, true, fixedBy});
    }
    return record;
}

// A segment as the test names it: the day (0 for the first band), and where it lies in
// hours after that day's midnight.
struct Piece {
    std::size_t day;
    double fromHours;
    double toHours;
    bool operator==(const Piece& other) const {
        return day == other.day && fromHours == other.fromHours && toHours == other.toHours;
    }
};

std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    return out << "{day " << piece.day << ", " << piece.fromHours << " h to " << piece.toHours
               << " h}";
}

std::vector<Piece> piecesOf(const OutageTimeline& timeline) {
    std::vector<Piece> pieces;
    for (std::size_t day = 0; day < timeline.days.size(); ++day) {
        for (const TimelineSegment& segment : timeline.days[day].segments) {
            // The fractions, read back in hours of a 24-hour day, to the minute.
            const auto hours = [](double fraction) {
                return static_cast<double>(static_cast<long>(fraction * 24 * 60 + 0.5)) / 60;
            };
            pieces.push_back({day, hours(segment.from), hours(segment.to)});
        }
    }
    return pieces;
}

// The period December 14 00:00 to December 16 12:00: three day bands.
TEST(OutageTimelineTest, CutsEachOutageIntoTheDaysAndFiguresOfThePeriod) {
    FixedZone zone;
    const struct {
        const char* name;
        std::vector<OutageRecord> outages;
        std::vector<Piece> pieces;
        std::size_t counted;
        std::int64_t downMs;
        std::optional<std::int64_t> meanRecoverMs;
        std::string availability;
    } cases[] = {
        {"no outage", {}, {}, 0, 0, std::nullopt, "100.00 %"},
        {"one outage",
         {outage(3, 3.25)},
         {{1, 3, 3.25}},
         1,
         15 * kMinuteMs,
         15 * kMinuteMs,
         "99.58 %"},
        {"across midnight, split in two",
         {outage(-0.5, 0.75)},
         {{0, 23.5, 24}, {1, 0, 0.75}},
         1,
         75 * kMinuteMs,
         75 * kMinuteMs,
         "97.91 %"},
        {"begun before the period: its time down cut, its whole length to recover",
         {outage(-26, -23)},
         {{0, 0, 1}},
         1,
         kHourMs,
         3 * kHourMs,
         "98.33 %"},
        {"ended before the period: not shown",
         {outage(-30, -25)},
         {},
         0,
         0,
         std::nullopt,
         "100.00 %"},
        {"ongoing: down to the period's end, not recovered",
         {outage(30, std::nullopt, OutageState::Ongoing)},
         {{2, 6, 12}},
         1,
         6 * kHourMs,
         std::nullopt,
         "90.00 %"},
        {"end unknown: counted, drawn at its start, no time down",
         {outage(5, std::nullopt, OutageState::UnknownEnd)},
         {{1, 5, 5}},
         1,
         0,
         std::nullopt,
         "100.00 %"},
        {"overlapping outages are down once",
         {outage(1, 3), outage(2, 4)},
         {{1, 1, 3}, {1, 2, 4}},
         2,
         3 * kHourMs,
         2 * kHourMs,
         "95.00 %"},
        {"a second of a long period is not 100 %",
         {OutageRecord{"s", at(1), OutageState::Ended, at(1) + 1000, {}, {}, ""}},
         {{1, 1, 1}},
         1,
         1000,
         1000,
         "99.99 %"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const OutageTimeline timeline = buildOutageTimeline(c.outages, at(-24), at(36));
        ASSERT_EQ(timeline.days.size(), 3u);
        EXPECT_EQ(timeline.days[0].date, "2026-12-14");
        EXPECT_EQ(timeline.days[2].date, "2026-12-16");
        EXPECT_EQ(timeline.days[1].startMs, kDecember15);
        EXPECT_EQ(timeline.days[1].endMs, kDecember15 + kDayMs);
        // The period ends at noon of the last day.
        EXPECT_EQ(timeline.days[2].periodFrom, 0);
        EXPECT_EQ(timeline.days[2].periodTo, 0.5);
        EXPECT_EQ(piecesOf(timeline), c.pieces);
        EXPECT_EQ(timeline.outages.size(), c.counted);
        EXPECT_EQ(timeline.total.outages, c.counted);
        EXPECT_EQ(timeline.total.downMs, c.downMs);
        EXPECT_EQ(timeline.total.meanRecoverMs(), c.meanRecoverMs);
        EXPECT_EQ(availabilityText(timeline), c.availability);
        std::int64_t daysDown = 0;
        for (const TimelineDay& day : timeline.days) {
            daysDown += day.downMs;
        }
        EXPECT_EQ(daysDown, c.downMs) << "the days' time down adds up to the period's";
    }
}

TEST(OutageTimelineTest, CountsByCauseWithUnknownForNoneAndByTheStepThatFixedThem) {
    FixedZone zone;
    const std::vector<OutageRecord> outages = {
        outage(1, 2, OutageState::Ended, "dns", "reconnect"),
        outage(3, 3.5, OutageState::Ended, "gateway", "reboot"),
        outage(4, 6, OutageState::Ended, "dns", "reconnect"),
        outage(7, 7.25),
        outage(8, 8.5, OutageState::Ended, "sunspots"),
        outage(9, std::nullopt, OutageState::Ongoing, "internet"),
    };
    const OutageTimeline timeline = buildOutageTimeline(outages, at(0), at(10));
    ASSERT_EQ(timeline.byCause.size(), 4u);
    // In the legend's order, the unknown last.
    EXPECT_EQ(timeline.byCause[0].cause, OutageCause::Gateway);
    EXPECT_EQ(timeline.byCause[1].cause, OutageCause::Dns);
    EXPECT_EQ(timeline.byCause[1].figures.outages, 2u);
    EXPECT_EQ(timeline.byCause[1].figures.downMs, 3 * kHourMs);
    EXPECT_EQ(timeline.byCause[1].figures.meanRecoverMs(), 90 * kMinuteMs);
    EXPECT_EQ(timeline.byCause[2].cause, OutageCause::Internet);
    EXPECT_EQ(timeline.byCause[2].figures.meanRecoverMs(), std::nullopt);
    EXPECT_EQ(timeline.byCause[3].cause, OutageCause::Unknown);
    EXPECT_EQ(timeline.byCause[3].figures.outages, 2u);
    EXPECT_EQ(timeline.byCause[3].figures.downMs, 45 * kMinuteMs);
    // Each segment carries its outage's cause, for its colour.
    EXPECT_EQ(timeline.days[0].segments[0].cause, OutageCause::Dns);
    EXPECT_EQ(timeline.days[0].segments[4].cause, OutageCause::Unknown);
    EXPECT_TRUE(timeline.days[0].segments[5].ongoing);

    ASSERT_EQ(timeline.byStep.size(), 2u);
    EXPECT_EQ(timeline.byStep[0].step, "reconnect");
    EXPECT_EQ(timeline.byStep[0].figures.outages, 2u);
    EXPECT_EQ(timeline.byStep[0].figures.meanRecoverMs(), 90 * kMinuteMs);
    EXPECT_EQ(timeline.byStep[1].step, "reboot");
    EXPECT_EQ(timeline.byStep[1].figures.meanRecoverMs(), 30 * kMinuteMs);

    EXPECT_TRUE(buildOutageTimeline({outage(1, 2)}, at(0), at(10)).byStep.empty());
    for (const OutageCause cause : kOutageCauses) {
        EXPECT_EQ(causeColour(cause).size(), 7u);
        EXPECT_EQ(causeColour(cause)[0], '#');
    }
}

TEST(OutageTimelineTest, ADayTheClocksChangeIsAsLongAsItIs) {
    // Central European time: the clocks go forward on 2026-03-29 and back on 2026-10-25.
    FixedZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
    const std::int64_t march28 = 1774652400000;  // 2026-03-28 00:00+01:00
    const OutageTimeline timeline = buildOutageTimeline({}, march28, march28 + 3 * kDayMs);
    ASSERT_EQ(timeline.days.size(), 4u);
    EXPECT_EQ(timeline.days[1].date, "2026-03-29");
    EXPECT_EQ(timeline.days[1].endMs - timeline.days[1].startMs, 23 * kHourMs);
    EXPECT_EQ(timeline.days[2].date, "2026-03-30");
    EXPECT_EQ(timeline.days[2].startMs, march28 + 2 * kDayMs - kHourMs);
    const std::int64_t october24 = 1792792800000;  // 2026-10-24 00:00+02:00
    const OutageTimeline autumn = buildOutageTimeline({}, october24, october24 + 2 * kDayMs);
    EXPECT_EQ(autumn.days[1].date, "2026-10-25");
    EXPECT_EQ(autumn.days[1].endMs - autumn.days[1].startMs, 25 * kHourMs);
    // The report's default period: thirty local days, today included.
    EXPECT_EQ(lastDaysStart(march28 + 3 * kDayMs + 5 * kHourMs, 3), march28 + kDayMs);
}

TEST(OutageTimelineTest, AnEmptyPeriodHasOneDayAndNoAvailability) {
    FixedZone zone;
    const OutageTimeline timeline = buildOutageTimeline({}, at(5), at(5));
    EXPECT_EQ(timeline.days.size(), 1u);
    EXPECT_EQ(availabilityText(timeline), "-");
    // A period that would end before it begins is empty, not negative.
    EXPECT_EQ(buildOutageTimeline({}, at(5), at(1)).periodMs(), 0);
}

}  // namespace
}  // namespace vintalo
