/*
 * Drives a session through a real script runner whose command families are recorded fakes, on a
 * virtual clock with a recording view. The tests cover how runs requested during a run are
 * remembered and then run once, how the now mode ends and sets exit codes, how errors and stopped
 * runs are reported and recorded, and how a scheduled entry counts down through ticks before it
 * runs.
 */
#include "session/session.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "common/run_stop.h"
#include "headless/headless_app.h"
#include "records/run_store.h"
#include "script/script_runner.h"
#include "support/fakes.h"
#include "support/recording_family.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The runner as the session's runs, without the rest of the engine.
class RunnerRuns final : public ScriptRuns {
  public:
    // Forwards runs to the runner; abandon only counts, so a test can see that a stopped run was
    // abandoned exactly once.
    explicit RunnerRuns(ScriptRunner& runner) : runner_(runner) {}
    RunResult run(const std::string& trigger) override { return runner_.run(trigger); }
    RunResult runStep(const std::string& trigger, std::size_t step) override {
        return runner_.run(trigger, step);
    }
    const RunResult& lastResult() const override { return runner_.lastResult(); }
    void abandon() override { ++abandoned; }
    int abandoned = 0;

  private:
    ScriptRunner& runner_;
};

class RecordingView final : public SessionView {
  public:
    void showCountdown() override { ++shows; }
    // Records each countdown value in order and counts the audible steps separately.
    void stepCountdown(int value, bool audible) override {
        steps.push_back(value);
        beeps += audible ? 1 : 0;
    }
    void resetCountdown() override { ++resets; }
    void statusChanged() override {}

    int shows = 0;
    int resets = 0;
    int beeps = 0;
    std::vector<int> steps;
};

class SessionTest : public ::testing::Test {
  protected:
    // The families are registered before any run: telnet takes conectar, enviar and disconectar,
    // and local takes exec and pausa.
    SessionTest() {
        runner.addFamily(telnet);
        runner.addFamily(local);
    }
    Session& startSession(const std::string& schedule) {
        session = std::make_unique<Session>(
            SessionLinks{clock, runs, notifier, RegionalTimeFormat{}}, schedule);
        session->setView(view);
        session->setEndHandler([this] { ++endRequests; });
        session->start();
        return *session;
    }
    void writeScript(const std::string& bytes) { dir.write("vintalo_router.txt", bytes); }

    test::TempDir dir;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily telnet{{Keyword::Conectar, Keyword::Enviar, Keyword::Disconectar}};
    test::RecordingFamily local{{Keyword::Exec, Keyword::Pausa}};
    // Declared after dir so the script path lies inside the temporary folder.
    ScriptRunner runner{scriptPathInDirectory(dir.path()), pump, notifier};
    RunnerRuns runs{runner};
    RecordingView view;
    int endRequests = 0;
    // Held by pointer so that startSession can replace the session for each case.
    std::unique_ptr<Session> session;
};

TEST_F(SessionTest, ARunResetsTheCountdownOnceAndEndsNothingOutsideTheNowMode) {
    writeScript("exec a b\nenviar Ola\n");
    startSession("07:45").runNow();
    EXPECT_EQ(local.calls.size(), 1u);
    EXPECT_EQ(view.resets, 1);
    EXPECT_EQ(endRequests, 0);
    EXPECT_EQ(session->exitCode(), 0);
}

TEST_F(SessionTest, TheNowModeEndsAfterAnyRunEvenOfAnEmptyOrMissingScript) {
    struct Case {
        const char* script;  // nullptr: no script file
        const char* schedule;
        int exitCode;
    } cases[] = {
        {"", "07:45;now", 0},
        {"exec 1\nexec 2\nconectar nowhere\nexec 4\n", "now", 2},
        {nullptr, "now!", 66},
    };
    telnet.endRunOn = "nowhere";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.schedule);
        // The script is removed for every case, so the row with no script leaves no file and gives
        // exit 66.
        std::filesystem::remove(runner.scriptPath());
        if (c.script != nullptr) {
            writeScript(c.script);
        }
        endRequests = 0;
        telnet.events.clear();
        Session& s = startSession(c.schedule);
        // A schedule whose session does not run at start is run here by hand.
        if (!s.schedule().runAtOnce) {
            s.runNow();
        }
        EXPECT_EQ(endRequests, 1);
        EXPECT_EQ(s.exitCode(), c.exitCode);
        // The telnet family sees run start and end events even for an empty script; they are
        // missing only when there is no file.
        EXPECT_EQ(telnet.events.empty(), c.script == nullptr);
    }
}

TEST_F(SessionTest, AnUnhandledErrorIsReportedAfterTheEndOfTheNowMode) {
    writeScript("exec 1\nenviar boom\nexec 3\n");
    telnet.throwOn = "boom";
    int endRequestsAtReport = -1;
    notifier.onMessage = nullptr;
    Session& s = startSession("now");
    // The handler replaces the one set by startSession and records the count at its call, which
    // must be exactly one end request.
    s.setEndHandler([&] { endRequestsAtReport = ++endRequests; });
    s.runNow();
    EXPECT_EQ(notifier.errorReports, (std::vector<std::string>{"falhou: boom"}));
    EXPECT_EQ(endRequestsAtReport, 1);
    EXPECT_EQ(s.exitCode(), 2);
    EXPECT_FALSE(s.running());

    // The session runs again afterwards.
    telnet.throwOn = "<none>";
    s.runNow();
    EXPECT_EQ(s.exitCode(), 0);
}

TEST_F(SessionTest, RequestsDuringARunMakeOneRunAfterIt) {
    writeScript("exec a\nexec b\n");
    Session& s = startSession("07:45");
    int runsRequestedInside = 0;
    local.onExecute = [&](Keyword, const std::string& arg) {
        // On the first exec "a", both requests are made from inside the run; the check right after
        // them shows that neither started a nested run.
        if (arg == "a" && local.calls.size() == 1) {
            s.confirmCountdown();  // e.g. OK pressed during the run
            s.runNow();            // and the tray's run-now item
            runsRequestedInside = 2;
            EXPECT_EQ(local.calls.size(), 1u) << "a request must not nest a run";
        }
    };
    s.runNow();
    EXPECT_EQ(runsRequestedInside, 2);
    // a, b of the first run, then a, b of the one remembered run.
    ASSERT_EQ(local.calls.size(), 4u);
    EXPECT_EQ(local.calls[2].line, 1);
    // Two run starts and two requests, each resetting the countdown window.
    EXPECT_EQ(view.resets, 4);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end", "start", "end"}));
}

TEST_F(SessionTest, RememberedRunIsDroppedOnceTheEndIsRequested) {
    writeScript("exec a\n");
    Session& s = startSession("now");
    local.onExecute = [&](Keyword, const std::string&) {
        if (local.calls.size() == 1) {
            s.runNow();
            // requestEnd drops the run that the runNow just before it remembered, so only one exec
            // happens.
            s.requestEnd();
        }
    };
    s.runNow();
    EXPECT_EQ(local.calls.size(), 1u);
}

TEST_F(SessionTest, ErrorOfARunWithARememberedRunIsReportedAndTheNextRunGoesOn) {
    writeScript("enviar x\n");
    Session& s = startSession("07:45");
    telnet.onExecute = [&](Keyword, const std::string&) {
        if (telnet.calls.size() == 1) {
            s.runNow();
            // The first run fails on "x" after it has remembered a run, and the second run clears
            // throwOn, so exactly one error is reported.
            telnet.throwOn = "x";
        } else {
            telnet.throwOn = "<none>";
        }
    };
    s.runNow();
    EXPECT_EQ(telnet.calls.size(), 2u);
    EXPECT_EQ(notifier.errorReports, (std::vector<std::string>{"falhou: x"}));
}

TEST_F(SessionTest, ARunStoppedByTheEndLeavesNothingOpenAndCountsInTheExitCode) {
    writeScript("exec a\nexec b\n");
    Session& s = startSession("07:45");
    // Every exec throws RunStopped, so the run is abandoned once, exit code 2 is set, and no error
    // report is made.
    local.onExecute = [&](Keyword, const std::string&) { throw RunStopped(); };
    s.runNow();
    EXPECT_EQ(runs.abandoned, 1);
    EXPECT_EQ(s.exitCode(), 2);
    EXPECT_TRUE(notifier.errorReports.empty());
}

TEST_F(SessionTest, EachRunIsRecordedAndReportedWithItsFailingLine) {
    writeScript("exec a\nconectar nowhere\nexec never\n");
    telnet.endRunOn = "nowhere";
    test::TempDir state;
    RunStore store(state.path());
    session = std::make_unique<Session>(
        SessionLinks{clock, runs, notifier, RegionalTimeFormat{}, &store, runner.scriptPath()},
        "07:45");
    session->setView(view);
    session->start();
    session->runNow();

    ASSERT_TRUE(session->lastReport());
    EXPECT_TRUE(session->lastReport()->failed);
    EXPECT_THAT(session->lastReport()->summary, HasSubstr("failed at line 2 (conectar)"));
    EXPECT_EQ(session->lastReport()->trigger, "tray menu");
    std::string error;
    const auto records = store.read(error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->runs.size(), 1u);
    EXPECT_EQ(records->runs[0].outcome, RecordedOutcome::EndedEarly);
    EXPECT_EQ(records->runs[0].line, 2);
    EXPECT_EQ(records->runs[0].command, "conectar");
    EXPECT_EQ(records->runs[0].trigger, "tray menu");

    writeScript("exec a\n");
    session->runNow();
    EXPECT_FALSE(session->lastReport()->failed);
    EXPECT_THAT(session->lastReport()->summary, HasSubstr("completed"));
    // The second run appends a record, which makes two.
    EXPECT_EQ(store.read(error)->runs.size(), 2u);
}

// The headless program's scheduled path, on the virtual clock: an entry comes due, the
// countdown is told in the log, the script runs, and the outcome is logged.
TEST_F(SessionTest, ARunByScheduleByHandOrNowRunsTheFirstStepOfAScriptWithSteps) {
    // etapa lines split the script into steps, and each run executes only login and wan, the
    // commands before the second etapa.
    writeScript(
        "exec login\netapa reconectar\nexec wan\netapa reiniciar\nexec reboot\n"
        "etapa tomada\nexec plug\n");
    test::RecordingRunLog log;
    // (2 × 60 + 59) × 60000 + 59500 is 10,799,500 ms, which is 500 ms before the 03:00 entry.
    clock.nowMs = (2 * 60 + 59) * 60000 + 59500;  // 02:59:59.5
    startSession("03:00");
    while (local.calls.empty()) {
        clock.advance(session->msUntilNextTick());
        session->tick();
    }
    session->runNow();
    // These three runs (schedule, by hand and now at once) each produce login and wan.
    session->runNowFor(TriggerKind::NowAtOnce);
    std::vector<std::string> ran;
    for (const auto& call : local.calls) {
        ran.push_back(call.argument);
    }
    EXPECT_THAT(ran, ElementsAre("login", "wan", "login", "wan", "login", "wan"));
    EXPECT_EQ(session->lastReport()->result.step, "reconectar");
    EXPECT_THAT(log.all(), HasSubstr("run started (schedule): " + runner.scriptPath() +
                                     ", step reconectar (1 of 3)"));
}

TEST_F(SessionTest, HeadlessScheduledEntryCountsDownInTheLogThenRuns) {
    writeScript("exec done\n");
    test::RecordingRunLog log;
    LoggedCountdown logged;
    // 07:44:59.5 is 500 ms before the 07:45 entry.
    clock.nowMs = (7 * 60 + 44) * 60000 + 59500;  // 07:44:59.5
    session = std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{}},
                                        "07:45");
    session->setView(logged);
    session->start();
    EXPECT_EQ(session->msUntilNextTick(), Session::kTickMs);  // due within the shortest tick

    int ticks = 0;
    while (local.calls.empty() && ticks < 200) {
        clock.advance(session->msUntilNextTick());
        session->tick();
        ++ticks;
    }
    // One tick for the entry coming due, plus one per countdown step.
    EXPECT_EQ(ticks, 1 + Session::kCountdownSteps);  // the due tick steps too
    EXPECT_THAT(local.calls.front().argument, "done");
    const std::string text = log.all();
    std::size_t at = 0;
    for (const char* expected :
         {"schedule entry \"07:45\" came due", "countdown shown: the script runs in 60 s",
          "the script runs in 50 s", "the script runs in 10 s", "countdown ran out",
          "run started (schedule)", "run completed after "}) {
        // Each search starts where the previous one matched, so the log lines must appear in this
        // order.
        at = text.find(expected, at);
        ASSERT_NE(at, std::string::npos) << expected << " in order, in:\n" << text;
    }
    EXPECT_FALSE(session->countdownActive());
    EXPECT_EQ(session->exitCode(), 0);
    // Idle again: the next tick comes at the latest a minute later, not every 600 ms.
    EXPECT_EQ(session->msUntilNextTick(), Session::kIdleTickMs);
}

}  // namespace
}  // namespace vintalo
