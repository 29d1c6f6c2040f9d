#include "schedule/schedule_verdict.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vintalo {
namespace {

using ::testing::ElementsAreArray;

// The dialog took "07:45;25:00" and "07:45;19:30i" and kept the dead entry; headless ran
// for ever on "amanha", "25:00" or "19h30"; other places refused the same texts. One rule
// now says which entries can never come due and whether a text can be taken at all.
TEST(ScheduleVerdictTest, NamesEachEntryThatCanNeverComeDueAndRefusesATextWithNothingDue) {
    const struct {
        const char* text;
        std::vector<std::string> dead;
        bool nothingDue;
        const char* fault;  // "": valid
    } cases[] = {
        {"07:45", {}, false, ""},
        {"07:45;19:30:15;7 pm; 8:05 ", {}, false, ""},
        {"now!", {}, false, ""},
        {"now;07:45", {}, false, ""},       // the mark leaves an empty entry
        {"07:45;;08:00;", {}, false, ""},   // so do two separators side by side
        {"07:45;  ;08:00", {}, false, ""},  // and blanks alone
        {"07:45;25:00",
         {"25:00"},
         false,
         "schedule entry \"25:00\" cannot be read and will never come due"},
        {"07:45;19:30i", {"19:30i"}, false, "schedule entry \"19:30i\""},
        {"amanha",
         {"amanha"},
         true,
         "schedule entry \"amanha\" cannot be read and will never come due"},
        {"19h30", {"19h30"}, true, "schedule entry \"19h30\""},
        {"now;25:00", {"25:00"}, false, "schedule entry \"25:00\""},
        {"25:00;07:45;19h30;x",
         {"25:00", "19h30", "x"},
         false,
         "schedule entries \"25:00\", \"19h30\" and \"x\" cannot be read and will never come due"},
        {"07:45\t", {"07:45\t"}, true, "schedule entry \"07:45\t\""},
        {"",
         {},
         true,
         "the schedule text holds no time of day and no \"now\": nothing would ever come due"},
        {"*", {}, true, "holds no time of day"},
        {" ; ", {}, true, "holds no time of day"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const ScheduleVerdict verdict = judgeSchedule(parseSchedule(c.text, RegionalTimeFormat{}));
        EXPECT_THAT(verdict.deadEntries, ElementsAreArray(c.dead));
        EXPECT_EQ(verdict.nothingDue, c.nothingDue);
        EXPECT_EQ(verdict.valid(), c.fault[0] == '\0');
        const std::string fault = scheduleFaultText(verdict);
        EXPECT_EQ(fault.empty(), c.fault[0] == '\0') << fault;
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
    }
}

TEST(ScheduleVerdictTest, ReadsTheEntriesInTheUsersRegionalFormat) {
    RegionalTimeFormat dotted;
    dotted.timeSeparator = ".";
    EXPECT_TRUE(judgeSchedule(parseSchedule("07.45", dotted)).valid());
    EXPECT_THAT(judgeSchedule(parseSchedule("07.45;07:45", dotted)).deadEntries,
                ElementsAreArray({"07:45"}));
}

}  // namespace
}  // namespace vintalo
