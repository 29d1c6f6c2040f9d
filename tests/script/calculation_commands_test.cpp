// "calcular NAME EXPRESSION" as a command: the value kept for later lines, the log, the
// masks of a value computed from a secret, and the errors that name the line.

#include "script/calculation_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "script/substitution.h"
#include "secrets/file_secret_store.h"
#include "secrets/masked_values.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class CalculationCommandsTest : public ::testing::Test {
  protected:
    CalculationCommandsTest() {
        forgetMaskedValues();
        secrets.store("box", "S3nh@ x");
        run.variables.setSecretStore(&secrets, [] {});
        run.lineNumber = 7;
    }
    ~CalculationCommandsTest() override { forgetMaskedValues(); }

    void calcular(const std::string& argument) {
        EXPECT_EQ(commands.execute(Keyword::Calcular, argument, run), CommandOutcome::Continue);
    }

    std::string errorOf(const std::string& argument) {
        try {
            commands.execute(Keyword::Calcular, argument, run);
        } catch (const std::exception& e) {
            return e.what();
        }
        return "no error";
    }

    test::TempDir dir;
    FileSecretStore secrets{dir.file("secrets")};
    test::RecordingRunLog log;
    CalculationCommands commands;
    RunState run;
};

TEST_F(CalculationCommandsTest, HandlesCalcularAlone) {
    for (const KeywordFacts& facts : keywordTable()) {
        EXPECT_EQ(commands.handles(facts.keyword), facts.keyword == Keyword::Calcular);
    }
}

TEST_F(CalculationCommandsTest, KeepsTheValueForLaterLinesAndLogsIt) {
    calcular("ch \"1234567z\"");
    calcular("grito upper(${ch}) + \"!\"");
    EXPECT_EQ(run.variables.value("grito"), "1234567Z!");
    EXPECT_FALSE(run.variables.masked("grito"));
    EXPECT_EQ(maskKnownValues("1234567Z!"), "1234567Z!");
    EXPECT_NE(log.all().find("  calculated grito: \"1234567Z!\" (9 bytes)\n"), std::string::npos)
        << log.all();
    // A later calculation of the same NAME takes its place.
    calcular("grito \"\"");
    EXPECT_EQ(run.variables.value("grito"), "");
}

TEST_F(CalculationCommandsTest, AValueFromASecretIsMaskedEverywhereAndSoIsWhatFollowsFromIt) {
    calcular("resp ${secret:box} + \"/\"");
    EXPECT_EQ(run.variables.value("resp"), "S3nh@ x/");
    EXPECT_TRUE(run.variables.masked("resp"));
    // As it stands and in each encoding a request may carry it.
    EXPECT_EQ(maskKnownValues("a S3nh@ x/ b"), "a **** b");
    EXPECT_EQ(maskKnownValues("?r=" + percentEncodeComponent("S3nh@ x/")), "?r=****");
    calcular("hash hex(sha256(${resp}))");
    const std::optional<std::string> hash = run.variables.value("hash");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->size(), 64u);
    EXPECT_EQ(maskKnownValues(*hash), "****");
    // Named like a secret: masked though computed from nothing secret.
    calcular("token \"t0k3n-calculado\"");
    EXPECT_EQ(maskKnownValues("t0k3n-calculado"), "****");
    calcular("aberto lower(\"ABC\")");
    EXPECT_EQ(maskKnownValues("abc"), "abc");

    const std::string text = log.all();
    EXPECT_NE(text.find("  calculated resp: **** (8 bytes, from a secret)"), std::string::npos)
        << text;
    EXPECT_NE(text.find("  calculated hash: **** (64 bytes, from a secret)"), std::string::npos);
    EXPECT_NE(text.find("  calculated token: **** (15 bytes)"), std::string::npos);
    EXPECT_EQ(text.find(*hash), std::string::npos);
    EXPECT_EQ(text.find("S3nh"), std::string::npos);
}

TEST_F(CalculationCommandsTest, ErrorsNameTheLineAndWhatIsWrongButNoValue) {
    struct Case {
        std::string argument;
        std::string error;
    };
    const Case cases[] = {
        {"",
         "calcular on line 7: \"\" is no name for a value: a letter or _, then up to 63 "
         "letters, digits and _"},
        {"9x \"a\"",
         "calcular on line 7: \"9x\" is no name for a value: a letter or _, then up "
         "to 63 letters, digits and _"},
        {"r", "calcular r on line 7: no expression"},
        {"r md4(\"x\")",
         "calcular r on line 7: unknown function \"md4\" at character 1 of the expression"},
        {"r \"a\" + unhex(${secret:box})",
         "calcular r on line 7: unhex: an odd number of hexadecimal digits at character 7 of "
         "the expression"},
        {"r hex(\"" + std::string(40000, 'a') + "\")",
         "calcular r on line 7: the value has 80000 bytes, more than the 64 KiB a value may "
         "have"},
        {"r ${nada}",
         "calcular r on line 7: ${nada} names no value at character 1 of the "
         "expression"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument.substr(0, 60));
        EXPECT_EQ(errorOf(c.argument), c.error);
        EXPECT_FALSE(run.variables.captured("r"));
    }
}

}  // namespace
}  // namespace vintalo
