#include "program/command_line.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

struct LineCase {
    std::vector<std::string> args;
    const char* schedule;  // nullptr: none
    bool headless;
    bool check;
    const char* script;  // nullptr: none
    bool error;
};

TEST(CommandLineTest, TakesOnlyExactOptionsAnywhereAndTheFirstOtherArgumentAsSchedule) {
    const LineCase cases[] = {
        {{}, nullptr, false, false, nullptr, false},
        {{"now!"}, "now!", false, false, nullptr, false},
        {{"07:45;now"}, "07:45;now", false, false, nullptr, false},
        {{"07:45", "now"}, "07:45", false, false, nullptr, false},
        {{"--headless", "03:00"}, "03:00", true, false, nullptr, false},
        {{"03:00", "--headless"}, "03:00", true, false, nullptr, false},
        {{"--check", "--script", "/x/s.txt", "now!"}, "now!", false, true, "/x/s.txt", false},
        {{"--script", "--headless"}, nullptr, false, false, "--headless", false},
        {{"--script", "-x.txt", "03:00"}, "03:00", false, false, "-x.txt", false},
        {{"now!", "--script"}, "now!", false, false, nullptr, true},
    };
    for (const LineCase& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.scheduleText.has_value(), c.schedule != nullptr) << what;
        if (c.schedule != nullptr && line.scheduleText) {
            EXPECT_EQ(*line.scheduleText, c.schedule) << what;
        }
        EXPECT_EQ(line.headless, c.headless) << what;
        EXPECT_EQ(line.check, c.check) << what;
        EXPECT_EQ(line.scriptPath.has_value(), c.script != nullptr) << what;
        if (c.script != nullptr && line.scriptPath) {
            EXPECT_EQ(*line.scriptPath, c.script) << what;
        }
        EXPECT_EQ(!line.error.empty(), c.error) << what;
    }
}

// A word that begins like an option but names none was a schedule text, and the program
// then waited for ever on entries that never come due (or, headless, found "-h" no script).
TEST(CommandLineTest, AWordThatBeginsLikeAnOptionButNamesNoneIsAUsageError) {
    const struct {
        std::vector<std::string> args;
        bool help;
        const char* error;     // "": none
        const char* schedule;  // nullptr: none
    } cases[] = {
        {{"-h"}, true, "", nullptr},
        {{"now!", "-h"}, true, "", "now!"},
        {{"--headles", "now!"}, false, "unknown option --headles", "now!"},
        {{"--verbose"}, false, "unknown option --verbose", nullptr},
        {{"-headless"}, false, "unknown option -headless", nullptr},
        {{"--Headless", "03:00"}, false, "unknown option --Headless", "03:00"},
        {{"03:00", "--headless=1"}, false, "unknown option --headless=1", "03:00"},
        {{"-v", "--bogus"}, false, "unknown option -v", nullptr},
        {{"--"}, false, "unknown option --", nullptr},
        // Not options: "-" alone, or "-" and no letter.
        {{"-"}, false, "", "-"},
        {{"-7:45"}, false, "", "-7:45"},
        {{"*now"}, false, "", "*now"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        const std::string what = ::testing::PrintToString(c.args);
        EXPECT_EQ(line.help, c.help) << what;
        EXPECT_EQ(line.error, c.error) << what;
        EXPECT_EQ(line.scheduleText.value_or("(none)"), c.schedule ? c.schedule : "(none)") << what;
    }
}

TEST(CommandLineTest, HelpNamesEveryOptionAndExitCode) {
    const std::string help = helpText();
    for (const char* word :
         {"--headless", "--check", "--script PATH", "--version", "-h, --help",
          "doc/vintalo/vintalo_router.txt", "\n  0 ", "\n  1 ", "\n  2 ", "\n  64 ", "\n  66 "}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
}  // namespace vintalo
