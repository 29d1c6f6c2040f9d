#include "cli/sub_commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vintalo {
namespace {

std::string partsText(const std::vector<HelpPart>& parts) {
    std::string text;
    for (const HelpPart& part : parts) {
        text += part.text;
    }
    return text;
}

// A line that is read without error asks for one sub-command: the printing ones before the
// run, --help and --version before all, and the run when none of the others is asked for.
TEST(SubCommandsTest, TheLineChoosesOneSubCommand) {
    const struct {
        std::vector<std::string> args;
        const char* chosen;
    } cases[] = {
        {{}, "run"},
        {{"07:45"}, "run"},
        {{"--headless", "--script", "/s.txt"}, "run"},
        {{"--watch", "dns://a", "--max-runs", "2"}, "run"},
        {{"now!", "-h"}, "help"},
        {{"--status", "--help"}, "help"},
        {{"--version", "--history"}, "version"},
        {{"--version", "-h"}, "help"},
        {{"--check", "now!"}, "check"},
        {{"--status", "--script", "/s.txt"}, "status"},
        {{"--history", "3", "--json"}, "history"},
        {{"--outages", "--csv"}, "outages"},
        {{"--pin", "ssh://127.0.0.1"}, "pin"},
        {{"--secret", "x"}, "secret"},
        {{"--autostart", "off"}, "autostart"},
        {{"--timer", "03:00", "--script", "/s.txt"}, "timer"},
    };
    for (const auto& c : cases) {
        const CommandLine line = parseCommandLine(c.args);
        ASSERT_EQ(line.error, "") << ::testing::PrintToString(c.args);
        EXPECT_STREQ(chosenSubCommand(line).name, c.chosen) << ::testing::PrintToString(c.args);
    }
}

// An option read by two rows would be read by the first alone, and a sub-command without
// an action or a question would crash the program that chose it.
TEST(SubCommandsTest, EveryRowIsWholeAndEveryOptionHasOneRow) {
    std::set<std::string> names;
    std::set<std::string> options;
    for (const SubCommand* command : subCommands()) {
        EXPECT_TRUE(names.insert(command->name).second) << command->name;
        EXPECT_NE(command->asked, nullptr) << command->name;
        EXPECT_NE(command->action, nullptr) << command->name;
        for (const OptionRow& row : command->options) {
            EXPECT_TRUE(looksLikeOption(row.name)) << row.name;
            EXPECT_NE(row.read, nullptr) << row.name;
            EXPECT_TRUE(options.insert(row.name).second) << row.name << " has two rows";
        }
    }
    // The run is what a line without any other option asks for: it comes last.
    EXPECT_STREQ(subCommands().back()->name, "run");
}

// --help is put together from the parts of every sub-command: each tells of its own
// options, and no two parts claim one place, whose order would then be the registry's.
TEST(SubCommandsTest, EachSubCommandDocumentsItsOptionsInItsOwnPartsOfHelp) {
    std::set<int> usagePlaces;
    std::set<int> optionPlaces;
    const std::string help = helpText();
    for (const SubCommand* command : subCommands()) {
        const std::string own = partsText(command->usage) + partsText(command->optionHelp);
        for (const OptionRow& row : command->options) {
            EXPECT_NE(own.find(row.name), std::string::npos)
                << command->name << " does not tell of " << row.name;
        }
        for (const HelpPart& part : command->usage) {
            EXPECT_TRUE(usagePlaces.insert(part.place).second) << part.text;
        }
        for (const HelpPart& part : command->optionHelp) {
            EXPECT_TRUE(optionPlaces.insert(part.place).second) << part.text;
            EXPECT_NE(help.find(part.text), std::string::npos) << part.text;
        }
    }
    EXPECT_EQ(help.rfind("Usage: vintalo_router [SCHEDULE] [--headless] [--script PATH] "
                         "[--set NAME=VALUE]...\n"
                         "       vintalo_router [SCHEDULE] --watch PROBE...",
                         0),
              0u);
}

}  // namespace
}  // namespace vintalo
