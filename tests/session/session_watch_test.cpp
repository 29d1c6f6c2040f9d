// Watch mode in the session: probes that fail for the period start one run, its
// verification and the outage reach the run records, and nothing runs while the
// machine's own link is down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "http/http_client.h"
#include "records/record_commands.h"
#include "records/run_store.h"
#include "script/http_commands.h"
#include "script/script_runner.h"
#include "session/connection_watch.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/recording_family.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"
#include "support/watch_fakes.h"

namespace vintalo {
namespace {

using ::testing::HasSubstr;

// A probe that passes or fails as the test says, at once.
class SwitchedCheck final : public ProbeCheck {
  public:
    // Both probes hold a reference to the fixture's one atomic flag, which the script's exec hook
    // also sets, so flipping it fails or passes every probe of a round together; it is atomic
    // because the probe rounds run on a separate thread.
    explicit SwitchedCheck(std::atomic<bool>& passing) : passing_(passing) {}
    ProbeOutcome run() override {
        // A failing outcome carries the error text "refused"; the last field is 1 in both
        // outcomes.
        return passing_.load() ? ProbeOutcome{true, "", 1} : ProbeOutcome{false, "refused", 1};
    }

  private:
    std::atomic<bool>& passing_;
};

// Forwards every run to the real ScriptRunner, so watch runs execute the script file; runStep
// passes a step index, which the ladder test relies on.
class RunnerRuns final : public ScriptRuns {
  public:
    explicit RunnerRuns(ScriptRunner& runner) : runner_(runner) {}
    RunResult run(const std::string& trigger) override { return runner_.run(trigger); }
    RunResult runStep(const std::string& trigger, std::size_t step) override {
        return runner_.run(trigger, step);
    }
    const RunResult& lastResult() const override { return runner_.lastResult(); }
    void abandon() override {}

  private:
    ScriptRunner& runner_;
};

class SessionWatchTest : public ::testing::Test {
  protected:
    SessionWatchTest() {
        // The default script is a single exec line, handled by the recording Exec family, so
        // nothing outside the test runs.
        dir.write("vintalo_router.txt", "exec reconnect\n");
        runner.addFamily(local);
        runner.addFamily(http);
        // Any exec sets `passing`, so running the script brings the probes back; this is how a run
        // ends an outage in these tests.
        local.onExecute = [this](Keyword, const std::string&) { passing = true; };
        std::vector<std::unique_ptr<ProbeCheck>> checks;
        checks.push_back(std::make_unique<SwitchedCheck>(passing));
        checks.push_back(std::make_unique<SwitchedCheck>(passing));
        WatchSettings settings;
        // With probe rounds every 20 s and the line judged down after 60 s of failures, each test
        // keeps the probes failing for at least 300 s of virtual time so the outage, the run and
        // the check after it all fall within the stretch.
        settings.probeEverySeconds = 20;
        settings.downAfterSeconds = 60;
        settings.recoverWithinSeconds = 120;
        watch = std::make_unique<ConnectionWatch>(
            clock, std::move(checks), std::vector<std::string>{"a", "b"}, settings, link, &store);
        session =
            std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{},
                                                   &store, runner.scriptPath(), watch.get(), true},
                                      "");
        session->start();
    }
    // Ticks as the headless program does for `seconds` of virtual time; each round of the
    // probing thread is let finish before the next tick.
    // Returns the number of ticks.
    int runFor(std::int64_t seconds) {
        // The end point in virtual steady milliseconds; for example, runFor(120) starting at 0
        // keeps ticking until the clock reaches 120000.
        const std::int64_t until = clock.steadyMs + seconds * 1000;
        int ticks = 0;
        while (clock.steadyMs < until) {
            // Jumps the clock straight to the session's next wake, so an idle stretch costs one
            // tick rather than hundreds; the returned count therefore measures how often the
            // session asked to be woken.
            clock.advance(session->msUntilNextTick());
            session->tick();
            ++ticks;
            // This real sleep lets the probing thread finish its round before the next tick reads
            // the result.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ticks;
    }

    test::TempDir dir;
    test::TempDir state;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingRunLog log;
    test::RecordingFamily local{{Keyword::Exec}};
    HttpClient client;
    HttpCommands http{client, clock, pump};
    ScriptRunner runner{scriptPathInDirectory(dir.path()), pump, notifier};
    RunnerRuns runs{runner};
    RunStore store{state.path()};
    test::FakeLinkState link;
    std::atomic<bool> passing{true};
    std::unique_ptr<ConnectionWatch> watch;
    std::unique_ptr<Session> session;
};

TEST_F(SessionWatchTest, AnOutageForThePeriodRunsTheScriptOnceAndRecordsItsRecovery) {
    // Two minutes of passing probes: no outage is declared and nothing runs.
    runFor(120);
    EXPECT_TRUE(local.calls.empty());
    passing = false;
    runFor(300);
    // On failure the run log is printed, showing what watch mode decided.
    ASSERT_EQ(local.calls.size(), 1u) << log.all();

    std::string error;
    const auto records = store.read(error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->runs.size(), 1u);
    EXPECT_EQ(records->runs[0].trigger, "watch");
    // The verification text is written once the probes pass again after the run.
    EXPECT_THAT(records->runs[0].verification, HasSubstr("recovered after"));
    ASSERT_EQ(records->outages.size(), 1u) << log.all();
    EXPECT_EQ(records->outages[0].state, OutageState::Ended);
    ASSERT_EQ(records->outages[0].runs.size(), 1u);
    EXPECT_TRUE(records->outages[0].runs[0].recovered);
}

// The ledger as --outages --csv prints it: the cause, and what started the run after
// which the line came back.
TEST_F(SessionWatchTest, TheOutagesCsvNamesTheCauseAndTheRunThatFixedIt) {
    runFor(60);
    passing = false;
    runFor(300);
    ASSERT_EQ(local.calls.size(), 1u) << log.all();
    std::ostringstream out;
    std::ostringstream err;
    // Exit code 0 means the ledger printed; error text goes to `err` and is shown if the call
    // fails.
    ASSERT_EQ(printOutagesCommand(state.path(), std::nullopt, true, out, err), 0) << err.str();
    std::istringstream lines(out.str());
    std::string header;
    std::string row;
    std::getline(lines, header);
    std::getline(lines, row);
    EXPECT_EQ(header,
              "start,end,state,duration_s,runs,recovered,run_starts,probe_errors,cause,fixed_by");
    // The last two columns are the cause and fixed_by: here an internet outage ended by a run that
    // watch mode started.
    EXPECT_THAT(row, ::testing::EndsWith(",internet,watch")) << row;
    // The runs column is 1 and the recovered column is yes.
    EXPECT_THAT(row, HasSubstr(",1,yes,")) << row;
}

// Watch mode climbs the script's steps, read from the file: the second brings the line
// back, the third never runs, and the ledger keeps the steps tried.
TEST_F(SessionWatchTest, TheLadderRunsTheStepsInTurnUntilOneBringsTheLineBack) {
    // "exec login" comes before the first etapa line and, as the expected calls show, runs ahead
    // of every step; the steps are reconectar (wan), reiniciar (reboot) and tomada (plug).
    dir.write("vintalo_router.txt",
              "exec login\netapa reconectar\nexec wan\netapa reiniciar\nexec reboot\n"
              "etapa tomada\nexec plug\n");
    // After the file is rewritten, the watch must read its steps again; without this it would keep
    // the fixture's one-line script.
    watch->readStepsFrom(runner.scriptPath());
    local.onExecute = [this](Keyword, const std::string& argument) {
        // Only "reboot" restores the probes; login and wan leave `passing` as it is, so the first
        // step's run does not end the outage.
        passing = passing || argument == "reboot";
    };
    runFor(60);
    passing = false;
    // 900 s gives the first step time to fail and the second step time to run and be verified.
    runFor(900);
    std::vector<std::string> ran;
    for (const auto& call : local.calls) {
        ran.push_back(call.argument);
    }
    EXPECT_THAT(ran, ::testing::ElementsAre("login", "wan", "login", "reboot")) << log.all();
    // The log numbers steps from 1 out of the script's three.
    EXPECT_THAT(log.all(), HasSubstr("watch: running step reiniciar (2 of 3)"));

    std::string error;
    const auto records = store.read(error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->runs.size(), 2u);
    EXPECT_EQ(records->runs[0].step, "reconectar");
    EXPECT_EQ(records->runs[1].step, "reiniciar");
    ASSERT_EQ(records->outages.size(), 1u);
    ASSERT_EQ(records->outages[0].runs.size(), 2u);
    EXPECT_EQ(records->outages[0].runs[0].step, "reconectar");
    EXPECT_FALSE(records->outages[0].runs[0].recovered);
    EXPECT_EQ(records->outages[0].runs[1].step, "reiniciar");
    EXPECT_TRUE(records->outages[0].runs[1].recovered);

    std::ostringstream out;
    std::ostringstream err;
    ASSERT_EQ(printOutagesCommand(state.path(), std::nullopt, true, out, err), 0) << err.str();
    // fixed_by names the step that brought the line back and, in parentheses, what started its
    // run.
    EXPECT_THAT(out.str(), HasSubstr(",internet,reiniciar (watch)\n")) << out.str();
}

// A script whose steps apply to none of the outage's causes runs nothing; the outage is
// still recorded.
TEST_F(SessionWatchTest, AnOutageThatNoStepAppliesToIsRecordedAndNothingRuns) {
    // The only step listed applies to DNS, while this outage is classed as internet (checked
    // below), so no step matches.
    watch->setStepCauses(StepCauses{{CauseSet{OutageCause::Dns}}});
    runFor(60);
    passing = false;
    runFor(600);
    EXPECT_TRUE(local.calls.empty());
    EXPECT_THAT(
        log.all(),
        HasSubstr("watch: no step of the script applies to an internet outage: nothing runs"));
    std::string error;
    const auto records = store.read(error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->outages.size(), 1u);
    EXPECT_EQ(records->outages[0].cause, "internet");
    EXPECT_TRUE(records->outages[0].runs.empty());
}

TEST_F(SessionWatchTest, NothingRunsWhileTheMachinesOwnLinkIsDown) {
    // The machine's own link is reported down before any probing begins.
    link.set(false);
    passing = false;
    const int ticks = runFor(900);
    EXPECT_TRUE(local.calls.empty());
    EXPECT_THAT(log.all(), HasSubstr("local link down"));
    // The idle program wakes for the probes (a round every 20 s), not every 600 ms.
    EXPECT_LT(ticks, 300);
}

// What a listener (notices, metrics, the journal) hears of an outage healed by a run: the
// outage's start, the run, the rounds, and the end with its length and what fixed it.
class RecordingEvents final : public RunEvents {
  public:
    void runEvent(const RunEvent& event) override { events.push_back(event); }
    void probeRoundJudged(bool lineUp) override { rounds.push_back(lineUp); }
    std::vector<RunEvent> events;
    std::vector<bool> rounds;
};

TEST_F(SessionWatchTest, TheListenerHearsTheOutageTheRunAndTheRounds) {
    RecordingEvents heard;
    // The listener can be linked only when the session is built, so the fixture's session is
    // replaced, with the same watch, and started again.
    session =
        std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{}, &store,
                                               runner.scriptPath(), watch.get(), true, &heard},
                                  "");
    session->start();
    runFor(60);
    passing = false;
    runFor(300);
    ASSERT_EQ(heard.events.size(), 3u) << log.all();
    EXPECT_EQ(heard.events[0].kind, RunEventKind::OutageBegan);
    // One probe error for each of the two probes.
    EXPECT_EQ(heard.events[0].probeErrors.size(), 2u);
    EXPECT_EQ(heard.events[1].kind, RunEventKind::RunSucceeded);
    EXPECT_EQ(heard.events[1].trigger, "watch");
    EXPECT_EQ(heard.events[1].outcome, "completed");
    EXPECT_EQ(heard.events[2].kind, RunEventKind::OutageEnded);
    // The outage lasts at least the 60 s down period.
    EXPECT_GE(heard.events[2].durationMs, 60000);
    EXPECT_THAT(heard.events[2].fixedBy, HasSubstr("recovered after"));
    EXPECT_EQ(heard.events[2].scriptPath, runner.scriptPath());
    ASSERT_FALSE(heard.rounds.empty());
    // The rounds begin and end with the line up, with at least one round judged down between them.
    EXPECT_TRUE(heard.rounds.front());
    EXPECT_TRUE(heard.rounds.back());
    EXPECT_NE(std::find(heard.rounds.begin(), heard.rounds.end(), false), heard.rounds.end());

    // raiseEvent reaches the listener directly, even when no run is in progress.
    session->raiseEvent(RunEventKind::CredentialsRefused, "HTTP 401 to a request with credentials");
    ASSERT_EQ(heard.events.size(), 4u);
    EXPECT_EQ(heard.events[3].kind, RunEventKind::CredentialsRefused);
    EXPECT_EQ(heard.events[3].error, "HTTP 401 to a request with credentials");
}

// A login the device refuses (a 401 to httpuser/httppass) ends the run as refused
// credentials; watch mode then tries no further run while the outage lasts, says why,
// and runs again once the script file changes.
TEST_F(SessionWatchTest, ARefusedLoginIsNeverRetriedUntilTheScriptChanges) {
    // Every request is answered with 401 and a Basic challenge; the handler ignores both the
    // request and its index.
    test::HttpTestServer router([](const test::HttpTestRequest&, std::size_t) {
        return test::answer("401 Unauthorized", "WWW-Authenticate: Basic realm=\"router\"\r\n");
    });
    dir.write("vintalo_router.txt", "httpuser admin\nhttppass wrong\nhttpget " +
                                        router.url("/login") + "\nexec reconnect\n");
    RecordingEvents heard;
    session =
        std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{}, &store,
                                               runner.scriptPath(), watch.get(), true, &heard},
                                  "");
    session->start();
    runFor(60);
    passing = false;
    // Six hours of failing probes, yet only one request reaches the device: the hold lasts past
    // every retry.
    runFor(6 * 3600);
    EXPECT_EQ(router.requests().size(), 1u) << log.all();
    EXPECT_TRUE(local.calls.empty());
    EXPECT_THAT(log.all(), HasSubstr("watch: the device refused the credentials"));
    EXPECT_THAT(log.all(), HasSubstr("nothing runs: the last run's credentials were refused"));
    // The session's exit code stays 0, while the last run's own outcome maps to kExitEndedEarly.
    EXPECT_EQ(session->exitCode(), 0);
    EXPECT_EQ(exitCodeFor(session->lastOutcome()), kExitEndedEarly);
    const bool toldRefused =
        std::any_of(heard.events.begin(), heard.events.end(),
                    [](const RunEvent& e) { return e.kind == RunEventKind::CredentialsRefused; });
    EXPECT_TRUE(toldRefused);

    // What --status shows of the watch.
    const std::optional<WatchState> shown = session->watchState();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->probes, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(shown->phase, "down");
    EXPECT_EQ(shown->cause, "internet");
    EXPECT_TRUE(shown->outageSinceMs);
    EXPECT_TRUE(shown->credentialsRefused);
    EXPECT_THAT(shown->heldBy, HasSubstr("credentials refused"));
    // While the hold lasts, no next attempt is shown.
    EXPECT_EQ(shown->nextAttempt, std::nullopt);

    std::string error;
    auto records = store.read(error);
    ASSERT_TRUE(records) << error;
    ASSERT_EQ(records->runs.size(), 1u);
    EXPECT_EQ(records->runs[0].outcome, RecordedOutcome::CredentialsRefused);
    ASSERT_EQ(records->outages.size(), 1u);
    ASSERT_EQ(records->outages[0].runs.size(), 1u);
    EXPECT_EQ(records->outages[0].runs[0].ended, "credentials-refused");

    // Rewriting the script ends the hold; the new script only execs, which brings the probes back,
    // so exactly one run follows.
    dir.write("vintalo_router.txt", "exec reconnect\n");
    runFor(300);
    EXPECT_EQ(local.calls.size(), 1u) << log.all();
    EXPECT_THAT(log.all(), HasSubstr("watch: the script file changed: watch runs may come again"));
}

// A run asked for by the user ends the hold as well.
TEST_F(SessionWatchTest, ARunAskedForEndsTheHoldOfRefusedCredentials) {
    // A 403 ends the run as refused credentials too, not only a 401.
    test::HttpTestServer router(
        [](const test::HttpTestRequest&, std::size_t) { return test::answer("403 Forbidden"); });
    dir.write("vintalo_router.txt",
              "httpuser admin\nhttppass wrong\nhttpget " + router.url("/login") + "\n");
    runFor(60);
    passing = false;
    runFor(2 * 3600);
    ASSERT_EQ(router.requests().size(), 1u) << log.all();
    // runNow runs before it returns: the second request is already counted on the next line.
    session->runNow();
    EXPECT_EQ(router.requests().size(), 2u);
    EXPECT_THAT(log.all(), HasSubstr("watch: a run was asked for: watch runs may come again"));
}

}  // namespace
}  // namespace vintalo
