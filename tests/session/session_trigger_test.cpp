// The session through the Trigger seam: a trigger of the tests' own is asked at every
// tick, told of every run, heard when its countdown is cancelled, and its wake-up and
// status reach the driver and the views.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "session/session.h"
#include "support/fakes.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

// A ScriptRuns that only writes down the trigger name of each run; every run returns the same
// RunResult, which the tests never set, and abandon does nothing.
class CountingRuns final : public ScriptRuns {
  public:
    RunResult run(const std::string& trigger) override {
        triggers.push_back(trigger);
        return result_;
    }
    const RunResult& lastResult() const override { return result_; }
    void abandon() override {}
    // The trigger names passed to run, in order; comparing it with a one-element vector proves
    // that exactly one run happened and which name the session gave it.
    std::vector<std::string> triggers;

  private:
    RunResult result_;
};

// Says what the test sets and writes down what it is told.
class ScriptedTrigger final : public Trigger {
  public:
    TriggerKind kind() const override { return TriggerKind::Watch; }
    std::optional<std::int64_t> msUntilWake() override { return wakeInMs; }
    // Counts each question but answers due only once, because std::exchange clears `due`; a later
    // tick runs nothing unless the test sets `due` again.
    TriggerCall dueNow() override {
        ++asked;
        TriggerCall call;
        call.runNow = std::exchange(due, false);
        return call;
    }
    // In the first test this reads "countdown" when the run came through a confirmed countdown and
    // "watch" when it started at once.
    TriggerCall runStarted(TriggerKind by, const RunId&) override {
        told.push_back(std::string("started by ") + std::string(triggerName(by)));
        return {};
    }
    // The returned log line lets the test check that lines a trigger hands back reach the run log.
    TriggerCall runEnded() override {
        told.push_back("ended");
        TriggerCall call;
        call.logLines.push_back("scripted: run ended");
        return call;
    }
    TriggerCall runCancelled() override {
        told.push_back("cancelled");
        return {};
    }
    std::optional<std::string> statusText() const override { return status; }

    std::optional<std::int64_t> wakeInMs;
    bool due = false;
    int asked = 0;
    std::vector<std::string> told;
    std::optional<std::string> status;
};

class SessionTriggerTest : public ::testing::Test {
  protected:
    // Replaces any earlier session with one linked to this fixture's clock, runs, notifier and
    // trigger, with no run store and an empty script path; the last argument decides, as the first
    // test checks, whether a run the trigger asks for waits for a countdown or starts at once.
    Session& startSession(const std::string& schedule, bool atOnce) {
        session =
            std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{},
                                                   nullptr, "", &trigger, atOnce},
                                      schedule);
        session->start();
        return *session;
    }

    test::VirtualClock clock;
    test::RecordingNotifier notifier;
    test::RecordingRunLog log;
    CountingRuns runs;
    ScriptedTrigger trigger;
    std::unique_ptr<Session> session;
};

TEST_F(SessionTriggerTest, ARunItAsksForComesAfterTheCountdownOrAtOnce) {
    // Both passes share one fixture, so the recorded names and told lines are cleared first;
    // `asked` is not cleared, which is why only `asked > 0` is checked.
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at once" : "after the countdown");
        runs.triggers.clear();
        trigger.told.clear();
        Session& s = startSession("", atOnce);
        trigger.due = true;
        clock.advance(Session::kTickMs);
        s.tick();
        EXPECT_GT(trigger.asked, 0);
        EXPECT_EQ(s.countdownActive(), !atOnce);
        if (!atOnce) {
            // Confirming runs the script at once, and the run is credited to the countdown, not to
            // the trigger that asked for it.
            s.confirmCountdown();
        }
        EXPECT_EQ(runs.triggers, std::vector<std::string>{atOnce ? "watch" : "countdown"});
        EXPECT_EQ(trigger.told,
                  (std::vector<std::string>{
                      std::string("started by ") + (atOnce ? "watch" : "countdown"), "ended"}));
        EXPECT_NE(log.all().find("scripted: run ended"), std::string::npos);
    }
}

TEST_F(SessionTriggerTest, OnlyTheTriggerThatAskedHearsOfTheCancel) {
    Session& s = startSession("", false);
    // This countdown was started for Schedule, not by this trigger, so cancelling it tells the
    // trigger nothing.
    s.startCountdown(TriggerKind::Schedule);
    s.cancelCountdown();
    EXPECT_TRUE(trigger.told.empty());
    trigger.due = true;
    // The tick finds the trigger due and, since atOnce is false, opens a countdown on its behalf;
    // cancelling that one is heard, and nothing runs.
    s.tick();
    s.cancelCountdown();
    EXPECT_EQ(trigger.told, std::vector<std::string>{"cancelled"});
    EXPECT_TRUE(runs.triggers.empty());
}

TEST_F(SessionTriggerTest, ItsWakeUpAndStatusReachTheDriverAndTheViews) {
    Session& s = startSession("", false);
    // With no schedule and no wake from the trigger, the session sleeps the idle period; a wake of
    // 20000 ms is used as given, while a wake of 0 is raised to kTickMs, the countdown's pace.
    EXPECT_EQ(s.msUntilNextTick(), Session::kIdleTickMs);
    trigger.wakeInMs = 20000;
    EXPECT_EQ(s.msUntilNextTick(), 20000);
    trigger.wakeInMs = 0;
    EXPECT_EQ(s.msUntilNextTick(), Session::kTickMs);
    // nextWatchAttempt passes on the trigger's statusText unchanged: nullopt while it has none.
    EXPECT_EQ(s.nextWatchAttempt(), std::nullopt);
    trigger.status = "14:05";
    EXPECT_EQ(s.nextWatchAttempt(), "14:05");
}

}  // namespace
}  // namespace vintalo
