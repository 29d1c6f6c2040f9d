#include "script/json_capture_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "secrets/masked_values.h"
#include "support/fakes.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

class JsonCaptureCommandsTest : public ::testing::Test {
  protected:
    JsonCaptureCommandsTest() {
        forgetMaskedValues();
        run.lineNumber = 7;
        // Without this the command ends the run before it reads the body, as
        // BeforeAnyHttpAnswerThereIsNothingToLookAt checks.
        run.httpAnswered = true;
    }
    ~JsonCaptureCommandsTest() override { forgetMaskedValues(); }

    CommandOutcome capture(const std::string& argument) {
        return commands.execute(Keyword::CapturarJson, argument, run);
    }

    std::string body =
        R"({"jsonrpc": "2.0", "id": 1, "result": [0, {"ubus_rpc_session": "5e1d0c7b", )"
        R"("timeout": 300, "expires": 299.5, "acls": {}}], "data": {"ok": false}})";
    test::RecordingNotifier notifier;
    test::RecordingRunLog log;
    // The lambda reads `body` at each call, not at construction, so assigning body inside a test
    // changes what the next capture parses.
    JsonCaptureCommands commands{[this] { return body; }, notifier};
    RunState run;
};

TEST_F(JsonCaptureCommandsTest, HandlesCapturarjsonAlone) {
    // Walks every row of the keyword table, so a keyword added to the table is checked too:
    // CapturarJson must be the only keyword this family claims.
    for (const KeywordFacts& facts : keywordTable()) {
        EXPECT_EQ(commands.handles(facts.keyword), facts.keyword == Keyword::CapturarJson);
    }
}

TEST_F(JsonCaptureCommandsTest, KeepsStringsAsTheirTextAndNumbersAndBooleansAsWritten) {
    const struct {
        const char* argument;
        const char* name;
        const char* value;
    } cases[] = {
        {"rpc result[1].ubus_rpc_session", "rpc", "5e1d0c7b"},
        {"validade result[1].expires", "validade", "299.5"},
        {"ok data.ok", "ok", "false"},
        {"versao  jsonrpc ", "versao", "2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(capture(c.argument), CommandOutcome::Continue);
        // Numbers keep their written text, so 299.5 stays "299.5". The double blank and the
        // trailing blank in "versao  jsonrpc " do not become part of the name or the path.
        EXPECT_EQ(run.variables.value(c.name), c.value);
    }
    // A successful capture sends no script message; only a failure reaches the notifier.
    EXPECT_TRUE(notifier.scriptMessages.empty());
    // The log quotes the value and gives its length: "5e1d0c7b" is 8 bytes.
    EXPECT_NE(log.all().find("captured rpc from the JSON of the last HTTP answer: "
                             "\"5e1d0c7b\" (8 bytes)"),
              std::string::npos)
        << log.all();
}

TEST_F(JsonCaptureCommandsTest, AValueNamedLikeASecretIsMaskedEverywhere) {
    EXPECT_EQ(capture("token result[1].ubus_rpc_session"), CommandOutcome::Continue);
    EXPECT_EQ(run.variables.value("token"), "5e1d0c7b");
    // The name alone makes the value masked. From then on, maskKnownValues replaces that value
    // with **** in any text, even text that has nothing to do with the variable.
    EXPECT_TRUE(run.variables.masked("token"));
    EXPECT_EQ(maskKnownValues("sid=5e1d0c7b"), "sid=****");
    EXPECT_NE(log.all().find("captured token from the JSON of the last HTTP answer: **** "
                             "(8 bytes)"),
              std::string::npos)
        << log.all();
    // The byte count still shows in the log, but the raw value must appear nowhere in it.
    EXPECT_EQ(log.all().find("5e1d0c7b"), std::string::npos) << log.all();
}

TEST_F(JsonCaptureCommandsTest, NothingThereEndsTheRunWithTheLineThePathAndWhatWasThere) {
    const struct {
        std::string body;
        const char* argument;
        std::string message;
    } cases[] = {
        {R"({"jsonrpc": "2.0", "result": [6]})", "sessao result[1].ubus_rpc_session",
         "capturarjson sessao (line: 7): result[1] is missing: result holds 1 element, script "
         "aborted."},
        {body, "t data.token",
         "capturarjson t (line: 7): data.token is missing: data holds the member \"ok\", "
         "script aborted."},
        {body, "a result[1].acls",
         "capturarjson a (line: 7): result[1].acls is an object of 0 members, not a string, "
         "number or boolean, script aborted."},
        {"<html><title>Login</title></html>", "t data.token",
         "capturarjson t (line: 7): the answer is not JSON: not a JSON value at byte 0, it "
         "begins \"<html><title>Login</title></html>\", script aborted."},
        {"", "t data.token", "capturarjson t (line: 7): the answer is empty, script aborted."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // Cases that reuse the fixture body copy it in here. Clearing the notifier and the failure
        // each time lets every case be checked for exactly one message.
        body = c.body;
        notifier.scriptMessages.clear();
        run.failure.clear();
        EXPECT_EQ(capture(c.argument), CommandOutcome::EndRun);
        ASSERT_EQ(notifier.scriptMessages.size(), 1u);
        EXPECT_EQ(notifier.scriptMessages[0], c.message);
        // The same text goes to the notifier and becomes run.failure.
        EXPECT_EQ(run.failure, c.message);
    }
    // None of the failed cases may leave its variable behind.
    EXPECT_FALSE(run.variables.captured("sessao"));
    EXPECT_FALSE(run.variables.captured("t"));
}

TEST_F(JsonCaptureCommandsTest, BeforeAnyHttpAnswerThereIsNothingToLookAt) {
    run.httpAnswered = false;
    EXPECT_EQ(capture("t data.ok"), CommandOutcome::EndRun);
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    EXPECT_EQ(notifier.scriptMessages[0],
              "capturarjson t (line: 7): no HTTP answer before it in this run, script "
              "aborted.");
}

TEST_F(JsonCaptureCommandsTest, ALineThatCannotWorkStopsTheRunWithAnErrorNamingTheLine) {
    const struct {
        const char* argument;
        const char* error;
    } cases[] = {
        {"9x data.ok", "capturarjson on line 7: \"9x\" is no name for a value"},
        {"t", "capturarjson t on line 7: the path \"\" cannot be read: no path at character 1"},
        {"t data..ok",
         "capturarjson t on line 7: the path \"data..ok\" cannot be read: a member name "
         "expected at character 6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        // A line that cannot be read throws instead of ending the run through the notifier. Only
        // the start of the message is compared, through rfind at position 0.
        try {
            capture(c.argument);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    // This string is one byte over ScriptVariables::kMaxValueBytes. It parses as JSON, but storing
    // it fails with a VariableError, and neither a variable nor a script message is left.
    body = "{\"big\": \"" + std::string(ScriptVariables::kMaxValueBytes + 1, 'v') + "\"}";
    EXPECT_THROW(capture("big big"), VariableError);
    EXPECT_FALSE(run.variables.captured("big"));
    EXPECT_TRUE(notifier.scriptMessages.empty());
}

}  // namespace
}  // namespace vintalo
