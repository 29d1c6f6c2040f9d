#include "script/capture_commands.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "script/bounded_regex.h"
#include "secrets/masked_values.h"
#include "support/fakes.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

class CaptureCommandsTest : public ::testing::Test {
  protected:
    CaptureCommandsTest() { forgetMaskedValues(); }
    ~CaptureCommandsTest() override { forgetMaskedValues(); }

    CommandOutcome capture(const std::string& argument) {
        run.lineNumber = 7;
        return commands.execute(Keyword::Capturar, argument, run);
    }

    std::string body = R"(<form><input type="hidden" name="csrf" value="0a1b2c"></form>)";
    std::string console = "Welcome, admin.\r\nSession: s-77\r\nrouter>";
    test::RecordingNotifier notifier;
    test::RecordingRunLog log;
    CaptureCommands commands{{[this] { return body; }, [this] { return console; }}, notifier};
    RunState run;
};

TEST_F(CaptureCommandsTest, HandlesCapturarAlone) {
    for (const KeywordFacts& facts : keywordTable()) {
        EXPECT_EQ(commands.handles(facts.keyword), facts.keyword == Keyword::Capturar);
    }
}

TEST_F(CaptureCommandsTest, LooksAtWhatAnsweredLast) {
    run.lastAnswer = CaptureSource::Http;
    EXPECT_EQ(capture(R"x(csrf name="csrf" value="([0-9a-f]+)")x"), CommandOutcome::Continue);
    EXPECT_EQ(run.variables.value("csrf"), "0a1b2c");

    run.lastAnswer = CaptureSource::Console;
    EXPECT_EQ(capture(R"(utilizador Welcome, (\w+))"), CommandOutcome::Continue);
    EXPECT_EQ(run.variables.value("utilizador"), "admin");
    EXPECT_EQ(capture("tudo s-\\d+"), CommandOutcome::Continue);  // no group: the match
    EXPECT_EQ(run.variables.value("tudo"), "s-77");
    EXPECT_TRUE(notifier.scriptMessages.empty());

    // A name like a secret is masked in the log; another is shown.
    EXPECT_NE(log.all().find("captured csrf from the last HTTP answer: **** (6 bytes)"),
              std::string::npos)
        << log.all();
    EXPECT_NE(log.all().find("captured utilizador from the console text up to the last "
                             "esperar: \"admin\" (5 bytes)"),
              std::string::npos)
        << log.all();
    EXPECT_EQ(log.all().find("0a1b2c"), std::string::npos);
}

TEST_F(CaptureCommandsTest, NoMatchEndsTheRunWithTheLineTheNameAndTheStartOfTheText) {
    body = "<p>" + std::string(300, 'z') + "</p>";
    run.lastAnswer = CaptureSource::Http;
    EXPECT_EQ(capture(R"x(token value="(\w+)")x"), CommandOutcome::EndRun);
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    const std::string& message = notifier.scriptMessages[0];
    EXPECT_EQ(message, "capturar token (line: 7): nothing found in the text that begins \"<p>" +
                           std::string(197, 'z') + "\", script aborted.");
    EXPECT_FALSE(run.variables.captured("token"));
}

TEST_F(CaptureCommandsTest, TheTextShownOfANoMatchHasItsSecretsMasked) {
    run.variables.capture("senha", "S3nh@-do-router");
    body = "user=admin&pass=S3nh@-do-router\nAuthorization: Basic YWRtaW4=\r\nhttp://a:pw@h/";
    run.lastAnswer = CaptureSource::Http;
    EXPECT_EQ(capture("x nada(\\d)"), CommandOutcome::EndRun);
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    const std::string& message = notifier.scriptMessages[0];
    EXPECT_NE(message.find("user=admin&pass=**** Authorization: ****  http://a:****@h/"),
              std::string::npos)
        << message;
    EXPECT_EQ(log.all().find("S3nh@"), std::string::npos);
    EXPECT_EQ(log.all().find("YWRtaW4"), std::string::npos);
    // Never half a character, however the cut falls.
    EXPECT_EQ(shownExcerpt("ab\xc3\xa9", 3), "ab");
}

TEST_F(CaptureCommandsTest, BeforeAnyAnswerThereIsNothingToLookAt) {
    EXPECT_EQ(capture("x (.*)"), CommandOutcome::EndRun);
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    EXPECT_NE(notifier.scriptMessages[0].find("(line: 7): nothing to search"), std::string::npos);
}

TEST_F(CaptureCommandsTest, ALineThatCannotWorkStopsTheRunWithAnError) {
    run.lastAnswer = CaptureSource::Http;
    for (const char* argument : {"1x (.*)", "a-b (.*)", "x", "x ", "x (unclosed", ""}) {
        EXPECT_THROW(capture(argument), std::exception) << argument;
    }
    body = std::string(1u << 20, 'a') + "!c";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(capture("x (a|aa)*c"), RegexError);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    body = std::string(ScriptVariables::kMaxValueBytes + 1, 'v');
    EXPECT_THROW(capture("x (v+)"), VariableError);
    EXPECT_FALSE(run.variables.captured("x"));
    EXPECT_TRUE(notifier.scriptMessages.empty());
}

TEST_F(CaptureCommandsTest, LooksAtTheLastFourMegabytesAtMost) {
    body = "early=1 " + std::string(CaptureCommands::kMaxLookedAt, '-') + " late=2";
    run.lastAnswer = CaptureSource::Http;
    EXPECT_EQ(capture(R"(v (?:early|late)=(\d))"), CommandOutcome::Continue);
    EXPECT_EQ(run.variables.value("v"), "2");
}

}  // namespace
}  // namespace vintalo
