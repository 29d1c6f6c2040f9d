#include "script/script_steps.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "script/script_lint.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST(StepHeadingTest, ReadsTheNameAndTheCauses) {
    struct Case {
        std::string argument;
        std::string name;
        bool namesCauses;
        std::vector<OutageCause> causes;
        std::vector<std::string> unknown;
    };
    const Case cases[] = {
        {"reconectar", "reconectar", false, {}, {}},
        {"  reiniciar   se internet", "reiniciar", true, {OutageCause::Internet}, {}},
        {"dns se DNS, portal,dns", "dns", true, {OutageCause::Dns, OutageCause::Portal}, {}},
        {"x se gateway,wifi", "x", true, {OutageCause::Gateway}, {"wifi"}},
        {"x internet", "x", false, {}, {"internet"}},
        {"x se", "x", true, {}, {}},
        {"", "", false, {}, {}},
    };
    for (const Case& c : cases) {
        const StepHeading heading = readStepHeading(c.argument);
        EXPECT_EQ(heading.name, c.name) << c.argument;
        EXPECT_EQ(heading.namesCauses, c.namesCauses) << c.argument;
        EXPECT_EQ(heading.causes, c.causes) << c.argument;
        EXPECT_EQ(heading.unknownWords, c.unknown) << c.argument;
    }
}

TEST(ScriptStepsTest, SplitsTheLinesAfterThePreamble) {
    const ScriptSteps steps = readScriptSteps(
        {"httpuser admin", "# pins", "etapa reconectar", "httpget http://r/wan",
         "etapa reiniciar se internet", "enviar reboot", "", "etapa tomada", "exec plug"});
    ASSERT_EQ(steps.count(), 3u);
    EXPECT_EQ(steps.namesText(), "reconectar, reiniciar, tomada");
    EXPECT_EQ(steps.steps[1].headingLine, 5);
    EXPECT_EQ(steps.steps[1].lastLine, 7);
    EXPECT_EQ(steps.steps[2].lastLine, 9);
    EXPECT_THAT(steps.warnings, IsEmpty());
    // The preamble runs in every step, each step's lines in its own only.
    for (int line : {1, 2}) {
        EXPECT_TRUE(steps.runsInStep(line, 0) && steps.runsInStep(line, 2)) << line;
    }
    EXPECT_TRUE(steps.runsInStep(4, 0));
    EXPECT_FALSE(steps.runsInStep(4, 1));
    EXPECT_TRUE(steps.runsInStep(6, 1));
    EXPECT_FALSE(steps.runsInStep(9, 1));
    EXPECT_TRUE(steps.runsInStep(9, 2));

    const ScriptSteps plain = readScriptSteps({"exec a", "etapas x", "exec b"});
    EXPECT_EQ(plain.count(), 1u);
    EXPECT_TRUE(plain.runsInStep(3, 0));
    EXPECT_EQ(plain.name(0), "");
}

TEST(ScriptStepsTest, WarnsOfTwoStepsOfOneNameAndOfAnEmptyStep) {
    const ScriptSteps steps = readScriptSteps(
        {"etapa a", "exec x", "etapa a", "# nothing", "etapa b", "exec y", "etapa c"});
    EXPECT_THAT(steps.warnings,
                ElementsAre("line 3: the step a has no command line: it does nothing",
                            "line 3: a second step named a (the first is on line 1)",
                            "line 7: the step c has no command line: it does nothing"));
}

TEST(ScriptStepsTest, TheCheckWarnsOfAHeadingsOwnFaults) {
    std::ostringstream out;
    ScriptLint lint(out);
    const char* lines[] = {"etapa ", "etapa a se wifi", "etapa b c", "etapa d se", "exec x"};
    int number = 0;
    for (const char* line : lines) {
        lint.line(++number, line);
    }
    EXPECT_THAT(lint.warnings(),
                ElementsAre("line 1: etapa without an argument",
                            "line 2: etapa: \"wifi\" is no cause (link, gateway, dns, portal, "
                            "internet): it is ignored",
                            "line 2: etapa a se without a cause: watch mode never runs it",
                            "line 3: etapa: \"c\" after the step's name: causes follow \"se\": "
                            "it is ignored",
                            "line 4: etapa d se without a cause: watch mode never runs it"));
    EXPECT_THAT(out.str(), HasSubstr("line 2: etapa \"a se wifi\""));
}

}  // namespace
}  // namespace vintalo
