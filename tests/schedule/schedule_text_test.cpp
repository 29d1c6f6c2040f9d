#include "schedule/schedule_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "common/clock.h"

namespace vintalo {
namespace {

TEST(StripScheduleFlagsTest, RemovesTheMarksInThreeOrderedPasses) {
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {
        {"01:15;07:45", "01:15;07:45"},
        {"now;07:45", ";07:45"},
        {"07:45now", "07:45"},
        {"n*ow", ""},     // "*" goes first, which forms a "now"
        {"no!w", "now"},  // "!" goes last, so this "now" stays
        {"07:*45", "07:45"},
        {"now!", ""},
        {"*now!*;NOW", ";NOW"},
        {"nnowow", "now"},  // one pass, no rescanning of what it formed
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stripScheduleFlags(c.text), c.stripped) << c.text;
    }
}

std::optional<double> at(int h, int m, int s = 0, int ms = 0) {
    return timeOfDayFromParts(h, m, s, ms);
}

TEST(ParseTimeOfDayTest, ReadsEntriesWithTheDefaultConventions) {
    const RegionalTimeFormat format;
    const struct {
        const char* entry;
        std::optional<double> time;
    } cases[] = {
        {"7", at(7, 0)},
        {"7:5", at(7, 5)},
        {"07:45", at(7, 45)},
        {"07:45:00", at(7, 45)},
        {"07 : 45", at(7, 45)},
        {" 07:45 ", at(7, 45)},
        {"23:59:59.999", at(23, 59, 59, 999)},
        {"07:45:30.5", at(7, 45, 30, 5)},  // a whole number of milliseconds
        {"0007:0045", at(7, 45)},          // leading zeros do not count towards the limit
        {"00:00", at(0, 0)},
        {"7:45 PM", at(19, 45)},
        {"7:45pm", at(19, 45)},
        {"PM 7:45", at(19, 45)},
        {"pm7:45", at(19, 45)},
        {"12:30 AM", at(0, 30)},
        {"12 PM", at(12, 0)},
        {"0:30 AM", std::nullopt},
        {"13:00 PM", std::nullopt},
        {"AM 7 PM", std::nullopt},
        {"24:00", std::nullopt},
        {"07:60", std::nullopt},
        {"07:45:60", std::nullopt},
        {"07:45:00.1000", std::nullopt},
        {"07:", std::nullopt},
        {"07h45", std::nullopt},
        {"07:45:", std::nullopt},
        {"07:45.5", std::nullopt},  // milliseconds only after the seconds
        {"12345", std::nullopt},    // the number stops at 1234, the 5 is left over
        {"-7", std::nullopt},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"\t07:45", std::nullopt},  // only the space is a blank
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("entry \"") + c.entry + "\"");
        const std::optional<double> read = parseTimeOfDay(c.entry, format);
        ASSERT_EQ(read.has_value(), c.time.has_value());
        EXPECT_EQ(read.value_or(-1.0), c.time.value_or(-1.0));
    }
}

TEST(ParseTimeOfDayTest, FollowsTheRegionalConventions) {
    RegionalTimeFormat dotted;
    dotted.timeSeparator = ".";
    dotted.decimalSeparator = ",";
    EXPECT_EQ(parseTimeOfDay("07:45", dotted), std::nullopt);
    EXPECT_EQ(parseTimeOfDay("07.45", dotted), at(7, 45));
    EXPECT_EQ(parseTimeOfDay("07.45.30,25", dotted), at(7, 45, 30, 25));

    RegionalTimeFormat designators;
    designators.amDesignator = "da manhã";
    designators.pmDesignator = "";  // an empty designator never matches
    EXPECT_EQ(parseTimeOfDay("7:45 DA MANHã", designators), at(7, 45));
    EXPECT_EQ(parseTimeOfDay("7:45 PM", designators), at(19, 45));  // always accepted
    EXPECT_EQ(parseTimeOfDay("7:45", designators), at(7, 45));
}

}  // namespace
}  // namespace vintalo
