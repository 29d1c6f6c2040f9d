// What a run writes to the run log, and the outcome it leaves for the exit code.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "common/run_stop.h"
#include "script/argument_mask.h"
#include "script/script_file.h"
#include "script/script_runner.h"
#include "support/fakes.h"
#include "support/recording_family.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

// Every keyword; "end" ends the run, "boom" throws, "http-fails" marks a failed request.
class ScriptedFamily final : public CommandFamily {
  public:
    bool handles(Keyword) const override { return true; }
    CommandOutcome execute(Keyword, const std::string& argument, RunState& run) override {
        if (argument == "boom") {
            throw std::runtime_error("falhou: boom");
        }
        run.httpFailed = run.httpFailed || argument == "http-fails";
        return argument == "end" ? CommandOutcome::EndRun : CommandOutcome::Continue;
    }
};

struct LogCase {
    const char* script;  // nullptr: no script file
    RunOutcome outcome;
    int exitCode;
    std::vector<const char*> expected;
};

TEST(ScriptRunnerLogTest, LogsEveryCommandLineAndTheRunsEndWithItsOutcome) {
    const LogCase cases[] = {
        {"exec a b\n\npausa 1\ndisconectar x\n",
         RunOutcome::Completed,
         0,
         {"run started (test): ", "line 1: exec \"a b\"\n", "line 3: pausa \"1\"\n",
          "line 4: disconectar\n", "run completed after "}},
        {"exec a\nconectar end\nexec never\n",
         RunOutcome::EndedEarly,
         2,
         {"line 2: conectar \"end\"", "run ended early at line 2 (conectar) after "}},
        {"\nenviar boom\n",
         RunOutcome::Error,
         2,
         {"run stopped by an error at line 2 after ", ": falhou: boom"}},
        {"httpget http-fails\nexec a\n",
         RunOutcome::HttpFailed,
         1,
         {"line 2: exec", "run completed after ", "an HTTP operation failed"}},
        {nullptr, RunOutcome::NoScript, 66, {"not started: no script file at "}},
    };
    for (const LogCase& c : cases) {
        const std::string name = c.script != nullptr ? c.script : "(no script)";
        test::TempDir dir;
        if (c.script != nullptr) {
            dir.write("vintalo_router.txt", c.script);
        }
        test::FakePump pump;
        test::RecordingNotifier notifier;
        ScriptedFamily family;
        ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
        runner.addFamily(family);
        test::RecordingRunLog log;
        EXPECT_EQ(runner.lastOutcome(), RunOutcome::None);
        try {
            runner.run("test");
        } catch (const std::runtime_error&) {
            EXPECT_EQ(c.outcome, RunOutcome::Error) << name;
        }
        EXPECT_EQ(runner.lastOutcome(), c.outcome) << name;
        EXPECT_EQ(exitCodeFor(runner.lastOutcome()), c.exitCode) << name;
        for (const char* expected : c.expected) {
            EXPECT_NE(log.all().find(expected), std::string::npos)
                << name << ": no \"" << expected << "\" in\n"
                << log.all();
        }
    }
}

// A word a letter away from a keyword is no command, so the run passes over it: the log
// says so at the run's start, as --check would.
TEST(ScriptRunnerLogTest, TheChecksWarningsComeAtTheRunsStart) {
    test::TempDir dir;
    dir.write("vintalo_router.txt", "conetar 10.0.0.1\nexec a\n");
    test::FakePump pump;
    test::RecordingNotifier notifier;
    ScriptedFamily family;
    ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
    runner.addFamily(family);
    test::RecordingRunLog log;
    runner.run("test");
    const std::string text = log.all();
    const std::size_t started = text.find("run started (test): ");
    const std::size_t warning =
        text.find("warning: line 1: \"conetar\" is one letter away from \"conectar\"");
    const std::size_t firstLine = text.find("line 2: exec");
    ASSERT_NE(warning, std::string::npos) << text;
    EXPECT_LT(started, warning);
    EXPECT_LT(warning, firstLine);
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::Completed);
}

TEST(ScriptRunnerLogTest, MasksSecretsByKeywordAndThePromptBeforeAnEnviar) {
    test::TempDir dir;
    dir.write("vintalo_router.txt",
              "httppass hunter2\n"
              "httpget http://admin:hunter3@127.0.0.1/\n"
              "postvar Password=hunter4\n"
              "postvar user=admin\n"
              "esperar login:\n"
              "enviar admin\n"
              "esperar Senha:\n"
              "enviar hunter5\n"
              "esperar PIN\n"
              "enviar hunter6\n"
              "esperar >\n"
              "enviar reconnect\n");
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily family{
        {Keyword::HttpPass, Keyword::HttpGet, Keyword::PostVar, Keyword::Esperar, Keyword::Enviar}};
    ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
    runner.addFamily(family);
    test::RecordingRunLog log;
    runner.run("test");

    const std::string text = log.all();
    EXPECT_EQ(text.find("hunter"), std::string::npos) << text;
    for (const char* expected :
         {"line 1: httppass \"****\"", "line 2: httpget \"http://admin:****@127.0.0.1/\"",
          "line 3: postvar \"Password=****\"", "line 4: postvar \"user=admin\"",
          "line 6: enviar \"admin\"", "line 8: enviar \"****\"", "line 10: enviar \"****\"",
          "line 12: enviar \"reconnect\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
}

TEST(ScriptRunnerLogTest, AStopFromThePumpEndsTheRunEarlyAndReachesTheCaller) {
    test::TempDir dir;
    dir.write("vintalo_router.txt", "exec a\nexec b\nexec c\n");
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily family{{Keyword::Exec}};
    ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
    runner.addFamily(family);
    pump.onPump = [&] {
        if (family.calls.size() == 1) {
            throw RunStopped();
        }
    };
    test::RecordingRunLog log;
    EXPECT_THROW(runner.run("test"), RunStopped);
    EXPECT_EQ(family.calls.size(), 1u);
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::EndedEarly);
    EXPECT_NE(log.all().find("run ended early at line 2 after "), std::string::npos) << log.all();
    EXPECT_TRUE(family.events == std::vector<std::string>{"start"}) << "no end-of-run duty";
}

// A script that is there but cannot be read stops the run before its first line: the log
// said "at line 0", a line no script has. It now names no line, and neither does the result.
TEST(ScriptRunnerLogTest, AScriptThatCannotBeReadStopsTheRunAtNoLine) {
    test::TempDir dir;
    const std::string closed = dir.write("closed.txt", "exec a\n");
    ::chmod(closed.c_str(), 0);
    const struct {
        std::string path;
        bool skip;
        const char* why;
    } cases[] = {
        // Regular, opened, and every read of it fails (EIO).
        {"/proc/self/mem", false, "Cannot read file \"/proc/self/mem\""},
        // Root reads it all the same.
        {closed, ::geteuid() == 0, "Cannot open file"},
    };
    for (const auto& c : cases) {
        if (c.skip) {
            continue;
        }
        SCOPED_TRACE(c.path);
        test::FakePump pump;
        test::RecordingNotifier notifier;
        ScriptedFamily family;
        ScriptRunner runner(c.path, pump, notifier);
        runner.addFamily(family);
        test::RecordingRunLog log;
        EXPECT_THROW(runner.run("test"), std::runtime_error);
        EXPECT_EQ(runner.lastOutcome(), RunOutcome::Error);
        EXPECT_EQ(runner.lastResult().line, 0);
        EXPECT_NE(runner.lastResult().errorText.find(c.why), std::string::npos)
            << runner.lastResult().errorText;
        EXPECT_NE(log.all().find("run stopped by an error after "), std::string::npos) << log.all();
        EXPECT_EQ(log.all().find("line 0"), std::string::npos) << log.all();
    }
}

TEST(ScriptRunnerLogTest, AStopDuringALineEndsTheRunAtThatLineTheLastOneIncluded) {
    // script | the line the run ends at
    const std::pair<const char*, const char*> cases[] = {
        {"exec a\nhttpget slow\nexec c\n", "run ended early at line 2 after "},
        {"exec a\nhttpget slow\n", "run ended early at line 2 after "},
    };
    for (const auto& [script, expected] : cases) {
        test::TempDir dir;
        dir.write("vintalo_router.txt", script);
        test::FakePump pump;
        test::RecordingNotifier notifier;
        test::RecordingFamily family{{Keyword::Exec, Keyword::HttpGet}};
        ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
        runner.addFamily(family);
        bool stopped = false;
        family.onExecute = [&](Keyword, const std::string& argument) {
            stopped = stopped || argument == "slow";
        };
        pump.onStopCheck = [&] {
            if (stopped) {
                throw RunStopped();
            }
        };
        test::RecordingRunLog log;
        EXPECT_THROW(runner.run("test"), RunStopped) << script;
        EXPECT_EQ(family.calls.size(), 2u) << script;
        EXPECT_EQ(runner.lastOutcome(), RunOutcome::EndedEarly) << script;
        EXPECT_NE(log.all().find(expected), std::string::npos) << script << log.all();
    }
}

TEST(ScriptRunnerLogTest, MasksWhatAnswersThePeersPasswordPromptWithoutAnEsperar) {
    test::TempDir dir;
    dir.write("vintalo_router.txt", "enviar admin\nenviar hunter7\nenviar reconnect\n");
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily family{{Keyword::Enviar}};
    ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
    runner.addFamily(family);
    // The peer's prompt after each line sent.
    const std::vector<std::string> prompts = {"login:", "Password: ", "router>"};
    runner.setPeerLastLine([&] { return prompts.at(family.calls.size()); });
    test::RecordingRunLog log;
    runner.run("test");

    const std::string text = log.all();
    EXPECT_EQ(text.find("hunter"), std::string::npos) << text;
    for (const char* expected :
         {"line 1: enviar \"admin\"", "line 2: enviar \"****\"", "line 3: enviar \"reconnect\""}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << " not in\n" << text;
    }
}

TEST(ScriptRunnerLogTest, LogsTheFrontOfAHugeArgumentWithItsSize) {
    test::TempDir dir;
    // As long as a line may be.
    const std::size_t size = kMaxScriptLineBytes - std::string_view("enviar ").size();
    dir.write("vintalo_router.txt", "enviar " + std::string(size, 'x') + "\nexec a\n");
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily family{{Keyword::Enviar, Keyword::Exec}};
    ScriptRunner runner(scriptPathInDirectory(dir.path()), pump, notifier);
    runner.addFamily(family);
    test::RecordingRunLog log;
    runner.run("test");

    ASSERT_EQ(family.calls.size(), 2u);
    EXPECT_EQ(family.calls[0].argument.size(), size) << "the command still gets it whole";
    const std::string expected = "line 1: enviar \"" + std::string(kShownArgumentBytes, 'x') +
                                 "\xE2\x80\xA6 (" + std::to_string(size) + " bytes)\"";
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), expected), log.lines.end())
        << log.all().substr(0, 500);
}

}  // namespace
}  // namespace vintalo
