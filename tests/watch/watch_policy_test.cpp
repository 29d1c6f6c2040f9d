/*
 * Drives WatchPolicy directly, with no probes or threads. The fixture builds each ProbeRound from
 * the test's passes and linkUp functions at the round's start time, advances a virtual clock, and
 * hands the round to roundDone(). Whenever a decision says runNow, it plays the script through
 * runStarted() and runEnded(), with onRun standing for whatever the run changes. nextRoundAtMs()
 * sets the pace, and each decision's log lines, verification and budget message are kept for the
 * assertions. The wall clock starts at 08:00, and that is where the times of day in the messages
 * come from.
 */
#include "watch/watch_policy.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/fakes.h"
#include "support/watch_fakes.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Milliseconds on the virtual clock. Rounds are charged kRoundMs and runs kRunMs, and the times
// asserted below are sums of these.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kRoundMs = 100;  // how long a round takes
constexpr std::int64_t kRunMs = 30 * kSecond;

// A world of probes on the virtual clock: the test says which probes pass at each moment
// and whether the link is up; the driver runs rounds when the policy says they are due and
// runs the script (a pause of kRunMs) whenever it says so.
class WatchPolicyTest : public ::testing::Test {
  protected:
    // The wall clock gives the times of day in messages such as "08:12", while the driver measures
    // with steadyMs.
    WatchPolicyTest() { clock.nowMs = 8 * kHour; }  // 08:00:00 on the wall clock

    // The probes are named probe1 to probeN, and that is how they appear in the log lines.
    void start(int probes, WatchSettings settings = {}) {
        std::vector<std::string> names;
        for (int i = 0; i < probes; ++i) {
            names.push_back("probe" + std::to_string(i + 1));
        }
        startNamed(names, settings);
    }
    // count is how many outcomes roundAt() makes, so it must match the number of names the policy
    // was given.
    void startNamed(const std::vector<std::string>& names, WatchSettings settings = {}) {
        count = static_cast<int>(names.size());
        policy = std::make_unique<WatchPolicy>(clock, names, settings, sink);
    }

    std::int64_t now() const { return clock.steadyMs; }

    void take(const WatchDecision& decision) {
        for (const std::string& line : decision.logLines) {
            log.push_back(line);
        }
        if (decision.verification) {
            verifications.push_back(*decision.verification);
        }
        // Kept separately so a test can count how often the budget's limit was announced.
        if (decision.budgetExhausted) {
            exhausted.push_back(*decision.budgetExhausted);
        }
    }

    // A round with the link down carries no outcomes, as if no probe were sent. Otherwise each
    // probe gets one outcome, with an error text only when it fails.
    ProbeRound roundAt(std::int64_t at) const {
        ProbeRound round;
        round.startedMs = at;
        round.link = linkUp(at) ? LinkReading{true, ""} : LinkReading{false, "eth0 has no carrier"};
        if (round.link.up) {
            for (int i = 0; i < count; ++i) {
                const bool passed = passes(i, at);
                round.outcomes.push_back({passed, passed ? "" : "no answer within 5 s", 5});
            }
        }
        return round;
    }

    // The clock moves kRunMs between runStarted() and runEnded(). onRun receives the time the run
    // ended, which tests use to decide when the line comes back.
    void runScript(TriggerKind trigger) {
        runs.push_back(now());
        take(policy->runStarted(trigger));
        clock.advance(kRunMs);
        if (onRun) {
            onRun(now());
        }
        take(policy->runEnded());
    }

    // Rounds, as they come due, until `until` on the steady clock.
    void runUntil(std::int64_t until) {
        for (;;) {
            const std::optional<std::int64_t> due = policy->nextRoundAtMs();
            ASSERT_TRUE(due) << "no round due in phase " << static_cast<int>(policy->phase());
            // A round that is overdue because the clock has already passed it starts now. A round
            // due exactly at `until` still runs.
            const std::int64_t at = std::max(*due, now());
            if (at > until) {
                clock.advance(until - now());
                return;
            }
            clock.advance(at - now());
            roundStarts.push_back(at);
            // The round is judged at its start time but handed over kRoundMs later, so a run it
            // triggers starts then. For example, a round begun at 3:00 starts its run at 3:00.1.
            const ProbeRound round = roundAt(at);
            clock.advance(kRoundMs);
            const WatchDecision decision = policy->roundDone(round);
            take(decision);
            if (decision.runNow) {
                // A run decided without a step is recorded as 99, so stepsRun stays in line with
                // runs.
                stepsRun.push_back(decision.step.value_or(99));
                runScript(TriggerKind::Watch);
            }
        }
    }

    // Both helpers match substrings of log lines, not whole lines.
    bool logged(const std::string& part) const {
        return std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }
    long loggedCount(const std::string& part) const {
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(part) != std::string::npos;
        });
    }

    test::VirtualClock clock;
    test::RecordingOutageSink sink;
    std::unique_ptr<WatchPolicy> policy;
    int count = 0;
    // By default every probe passes and the link is up, so nothing happens until a test changes
    // these.
    std::function<bool(int, std::int64_t)> passes = [](int, std::int64_t) { return true; };
    std::function<bool(std::int64_t)> linkUp = [](std::int64_t) { return true; };
    std::function<void(std::int64_t)> onRun;

    std::vector<std::string> log;
    std::vector<std::string> verifications;
    std::vector<std::string> exhausted;
    std::vector<std::int64_t> runs;
    std::vector<std::size_t> stepsRun;  // the step of each run decided
    std::vector<std::int64_t> roundStarts;
};

// Rounds come each minute: 10:00 passes, 11:00 fails, and 3 min of confirming every 10 s decide at
// 14:00.1. The run ends at 14:30.1 and the line is back at 15:05.1. The verifying rounds at
// 14:40.1, 14:50.1 and 15:00.1 fail, and 15:10.1 passes, 40 s after the run's end.
TEST_F(WatchPolicyTest, DownForThePeriodGivesOneRunThatIsVerified) {
    start(2);
    const std::int64_t failFrom = 10 * kMinute + 15 * kSecond;
    std::int64_t fixedAt = 0;
    passes = [&](int, std::int64_t at) { return at < failFrom || (fixedAt != 0 && at >= fixedAt); };
    onRun = [&](std::int64_t ended) { fixedAt = ended + 35 * kSecond; };
    runUntil(2 * kHour);

    ASSERT_EQ(runs.size(), 1u);
    // The time from failing probes to the run is --down-after within one probe interval.
    EXPECT_GE(runs[0] - failFrom, 180 * kSecond);
    // The first failing round comes at most one probe interval after failFrom, plus the round's
    // own 100 ms.
    EXPECT_LE(runs[0] - failFrom, 180 * kSecond + 60 * kSecond + kRoundMs);
    EXPECT_THAT(verifications, ElementsAre("recovered after 40 s"));
    ASSERT_EQ(sink.events.size(), 3u);
    EXPECT_EQ(sink.events[0],
              "started: probe1: no answer within 5 s; probe2: no answer within 5 s");
    EXPECT_EQ(sink.events[1], "run: watch, recovered after 40 s");
    // From the first failing round (11:00) to the first passing one (4 min 10 s later).
    EXPECT_EQ(sink.events[2], "ended: 4 min 10 s");
    EXPECT_EQ(sink.started[0].failingSinceMs, 11 * kMinute);
    // The outage is reported when the decision is made, 100 ms after the round at 14:00 began.
    EXPECT_EQ(sink.started[0].atMs, 14 * kMinute + kRoundMs);

    EXPECT_THAT(
        log, ElementsAre("watch: 2 of 2 probes fail (probe1: no answer within 5 s; probe2: no "
                         "answer within 5 s): confirming every 10 s for 3 min",
                         "watch: connection down: 2 of 2 probes fail (probe1: no answer within 5 "
                         "s; probe2: no answer within 5 s) for 3 min",
                         "watch: running the script",
                         "watch: verifying the run: probing every 10 s for up to 5 min",
                         "watch: recovered after 40 s", "watch: outage ended after 4 min 10 s"));
    EXPECT_EQ(policy->phase(), WatchPolicy::Phase::Watching);
}

// The round at 5:00 fails, confirming rounds follow 10 s apart, and the one at 6:00 passes, so the
// pace returns to one a minute. Gaps are cut to whole seconds, so the rounds' 100 ms does not
// show.
TEST_F(WatchPolicyTest, RoundsComeEveryProbeIntervalAndEveryTenSecondsWhileConfirming) {
    start(1);
    const std::int64_t failFrom = 5 * kMinute;
    passes = [&](int, std::int64_t at) { return at < failFrom || at >= failFrom + kMinute; };
    runUntil(10 * kMinute);
    std::vector<std::int64_t> gaps;
    for (std::size_t i = 1; i < roundStarts.size(); ++i) {
        gaps.push_back((roundStarts[i] - roundStarts[i - 1]) / kSecond);
    }
    EXPECT_THAT(gaps, ElementsAre(60, 60, 60, 60, 60, 10, 10, 10, 10, 10, 10, 60, 60, 60, 60));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(logged("watch: the probes pass again after 1 min: no action"));
    EXPECT_THAT(sink.events, IsEmpty());
}

// With a 4 s interval, the confirming rounds are 4 s apart too. The round at 8 s is the first to
// fail; 20 s later the round at 28 s decides the run, which starts at 28.1 s.
TEST_F(WatchPolicyTest, AShortProbeIntervalIsAlsoTheConfirmingOne) {
    WatchSettings settings;
    settings.probeEverySeconds = 4;
    settings.downAfterSeconds = 20;
    start(1, settings);
    passes = [](int, std::int64_t at) { return at < 8 * kSecond; };
    runUntil(30 * kSecond);
    ASSERT_GE(roundStarts.size(), 3u);
    EXPECT_EQ(roundStarts[1] - roundStarts[0], 4 * kSecond);
    EXPECT_EQ(roundStarts[3] - roundStarts[2], 4 * kSecond);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], 28 * kSecond + kRoundMs);
}

TEST_F(WatchPolicyTest, OneProbeOfThreeFailingNeverRuns) {
    start(3);
    // Only probe index 2 fails, one of three, so in six hours no outage opens and nothing is
    // logged.
    passes = [](int probe, std::int64_t) { return probe != 2; };
    runUntil(6 * kHour);
    EXPECT_TRUE(runs.empty());
    EXPECT_THAT(sink.events, IsEmpty());
    EXPECT_THAT(log, IsEmpty());
    // Two of three failing is a majority.
    passes = [](int probe, std::int64_t) { return probe == 0; };
    runUntil(7 * kHour);
    ASSERT_FALSE(runs.empty());
    // The new majority fails from 6 h on, so a run needs the full 3 min of confirmation after
    // that.
    EXPECT_GE(runs[0], 6 * kHour + 180 * kSecond);
}

TEST_F(WatchPolicyTest, APermanentOutageRunsWithinTheBudgetAndWaitsLongerEachTime) {
    start(2);
    // Every probe fails from the round at 08:00, so the first run starts at 08:03:00.1.
    passes = [](int, std::int64_t) { return false; };
    runUntil(6 * kHour);

    ASSERT_GE(runs.size(), 5u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto inHour = std::count_if(runs.begin(), runs.end(), [&](std::int64_t run) {
            return run >= runs[i] && run < runs[i] + kHour;
        });
        EXPECT_LE(inHour, 3) << "from run " << i;
    }
    // After each run that failed (30 s of run, 5 min of verification) the wait doubles:
    // 3, 6, 12 min, ... up to an hour; the budget may make it longer still.
    std::int64_t wait = 3 * kMinute;
    for (std::size_t i = 1; i < runs.size(); ++i) {
        EXPECT_GE(runs[i] - runs[i - 1], kRunMs + 5 * kMinute + wait) << "run " << i;
        wait = std::min(2 * wait, kHour);
    }
    // Each gap is made of the run, the 5 min of verification, the back-off and one round's 100 ms.
    EXPECT_EQ(runs[1] - runs[0], kRunMs + 5 * kMinute + 3 * kMinute + kRoundMs);
    EXPECT_EQ(runs[2] - runs[1], kRunMs + 5 * kMinute + 6 * kMinute + kRoundMs);
    // The fourth waits for the budget: an hour after the first.
    EXPECT_EQ(runs[3] - runs[0], kHour + kRoundMs);

    // The first run ends at 08:03:30.1, its verification at 08:08:30.1, and 3 min more gives
    // 08:11:30.1, which the message rounds up to 08:12.
    EXPECT_TRUE(
        logged("next attempt may come at 08:12 (back-off after 1 run that did not bring "
               "it back)"));
    EXPECT_TRUE(logged("(back-off after 2 runs that did not bring it back)"));
    // After the third run, the back-off would end before the budget allows. The first run leaves
    // the hour at 09:03:00.1, which is rounded up to 09:04.
    EXPECT_TRUE(
        logged("next attempt may come at 09:04 (3 watch runs in the last hour, the most "
               "--max-runs allows)"));
    // Each failed verification ends in one still-down line, and the whole series stays a single
    // outage with one started event.
    EXPECT_EQ(loggedCount("watch: still down 5 min"), static_cast<long>(runs.size()));
    EXPECT_EQ(sink.events.front(),
              "started: probe1: no answer within 5 s; probe2: no answer within 5 s");
    EXPECT_EQ(std::count(sink.events.begin(), sink.events.end(), "run: watch, still down"),
              static_cast<long>(runs.size()));
    EXPECT_EQ(std::count_if(sink.events.begin(), sink.events.end(),
                            [](const std::string& e) { return e.rfind("started", 0) == 0; }),
              1);
    EXPECT_EQ(policy->nextAttemptText().rfind("next attempt may come at ", 0), 0u);
}

// With the budget lifted, the waits double from 3 min until they hold at an hour. The last gap,
// less the run and its verification, is that hour within a second.
TEST_F(WatchPolicyTest, TheWaitStopsGrowingAtAnHour) {
    WatchSettings settings;
    settings.maxRuns = 100;
    settings.maxPerDay = 100;
    start(1, settings);
    passes = [](int, std::int64_t) { return false; };
    runUntil(12 * kHour);
    ASSERT_GE(runs.size(), 8u);
    const std::int64_t verifyAndRun = kRunMs + 5 * kMinute;
    const std::int64_t last = runs.back() - runs[runs.size() - 2] - verifyAndRun;
    EXPECT_GE(last, kHour);
    EXPECT_LE(last, kHour + kSecond);
}

TEST_F(WatchPolicyTest, NothingIsDoneWhileTheLocalLinkIsDown) {
    start(2);
    // The link stays down until 2 h. Rounds carry no outcomes, so no outage opens and the
    // link-down line is logged once.
    const std::int64_t linkBack = 2 * kHour;
    passes = [](int, std::int64_t) { return false; };
    linkUp = [&](std::int64_t at) { return at >= linkBack; };
    runUntil(linkBack - kSecond);
    EXPECT_TRUE(runs.empty());
    EXPECT_THAT(sink.events, IsEmpty());
    EXPECT_THAT(log, ElementsAre("watch: local link down (eth0 has no carrier): no action while "
                                 "it lasts"));
    EXPECT_TRUE(policy->localLinkDown());

    runUntil(3 * kHour);
    ASSERT_FALSE(runs.empty());
    // Failures count only from the link's return, so the run needs the full 3 min after it.
    EXPECT_GE(runs[0], linkBack + 180 * kSecond);
    EXPECT_EQ(log[1], "watch: local link up again");
}

// The scheduled run at 10:00.1 is verified even though no outage was open. It ends at 10:30.1, the
// line is back at 10:55.1, and the verifying round at 11:00.1 passes, 30 s after the run. No
// outage event is recorded.
TEST_F(WatchPolicyTest, AScheduledRunIsVerifiedWithoutAnOutage) {
    start(2);
    runUntil(10 * kMinute);
    std::int64_t fixedAt = 0;
    passes = [&](int, std::int64_t at) { return fixedAt != 0 && at >= fixedAt; };
    onRun = [&](std::int64_t ended) { fixedAt = ended + 25 * kSecond; };
    runScript(TriggerKind::Schedule);
    runUntil(kHour);
    EXPECT_THAT(verifications, ElementsAre("recovered after 30 s"));
    EXPECT_THAT(sink.events, IsEmpty());
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(WatchPolicyTest, AScheduledRunThatLeavesTheConnectionDownOpensAnOutage) {
    start(1);
    runUntil(10 * kMinute);
    passes = [](int, std::int64_t) { return false; };
    runScript(TriggerKind::Schedule);
    runUntil(10 * kMinute + kRunMs + 5 * kMinute + kSecond);
    // The run is recorded as "other" because watch mode did not start it. Its 5 min of failed
    // verification already exceed --down-after, so the outage opens and a watch run follows at the
    // next round.
    EXPECT_THAT(verifications, ElementsAre("still down"));
    ASSERT_GE(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0], "started: probe1: no answer within 5 s");
    EXPECT_EQ(sink.events[1], "run: other, still down");
    // Down since the run ended, for longer than --down-after: watch mode runs at once.
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], runs[0] + kRunMs + 5 * kMinute + kRoundMs);
}

// Rounds are driven by hand until a run is asked for, and that run is never played.
TEST_F(WatchPolicyTest, ACancelledRunWaitsAndSaysUntilWhen) {
    start(1);
    passes = [](int, std::int64_t) { return false; };
    WatchDecision decision;
    while (!decision.runNow) {
        const std::int64_t at = std::max(*policy->nextRoundAtMs(), now());
        clock.advance(at - now());
        const ProbeRound round = roundAt(at);
        clock.advance(kRoundMs);
        decision = policy->roundDone(round);
    }
    EXPECT_EQ(policy->phase(), WatchPolicy::Phase::AwaitingRun);
    EXPECT_FALSE(policy->nextRoundAtMs());
    // At 08:03:00.1, so 3 min later is 08:06:00.1: "at 08:07", never too early.
    const WatchDecision cancelled = policy->runCancelled();
    EXPECT_THAT(cancelled.logLines,
                ElementsAre("watch: run cancelled: next attempt may come at 08:07"));
    EXPECT_EQ(policy->nextAttemptText(), "next attempt may come at 08:07");
    take(cancelled);
    // After the cancel at 08:03:00.1, no run comes before 6 min.
    runUntil(now() + 3 * kMinute + kSecond);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(runs[0], 6 * kMinute);
}

// Rounds begun before a run or during it must not feed the run's verification.
TEST_F(WatchPolicyTest, RoundsThatBeganBeforeARunOrDuringItAreIgnored) {
    start(1);
    runUntil(5 * kMinute);
    // Taken before the run starts and handed in only after it ends.
    const ProbeRound before = roundAt(now());
    take(policy->runStarted(TriggerKind::Schedule));
    EXPECT_FALSE(policy->nextRoundAtMs());
    ProbeRound failing = roundAt(now());
    // A failing round handed in during the run yields no log line at all.
    failing.outcomes[0] = {false, "refused", 1};
    EXPECT_THAT(policy->roundDone(failing).logLines, IsEmpty());
    clock.advance(kRunMs);
    take(policy->runEnded());
    // Verification rounds begin 10 s after the run ends.
    EXPECT_EQ(*policy->nextRoundAtMs(), now() + 10 * kSecond);
    const WatchDecision stale = policy->roundDone(before);
    EXPECT_FALSE(stale.verification);
    EXPECT_EQ(policy->phase(), WatchPolicy::Phase::Verifying);
}

// A second run started while the first is being verified replaces that verification, and the drop
// is logged.
TEST_F(WatchPolicyTest, ANewRunDropsTheVerificationUnderWay) {
    start(1);
    take(policy->runStarted(TriggerKind::Schedule));
    take(policy->runEnded());
    const WatchDecision again = policy->runStarted(TriggerKind::Schedule);
    EXPECT_THAT(again.logLines, ElementsAre(HasSubstr("verification of the previous run is "
                                                      "dropped")));
    EXPECT_FALSE(again.verification);
}

// A run whose credentials were refused holds every further watch run, in this outage and
// the next, until the hold is released (the script changed, or a run was asked for).
TEST_F(WatchPolicyTest, RefusedCredentialsHoldEveryWatchRunUntilReleased) {
    WatchSettings settings;
    settings.maxRuns = 100;
    settings.maxPerDay = 100;
    start(2, settings);
    // Probes fail from 10 min. The one run holds every later watch run, so for 10 h the policy
    // stays Down with no next attempt.
    passes = [](int, std::int64_t at) { return at < 10 * kMinute; };
    onRun = [&](std::int64_t) { policy->holdForRefusedCredentials(); };
    runUntil(10 * kHour);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(loggedCount("nothing runs: the last run's credentials were refused"), 1);
    EXPECT_EQ(policy->phase(), WatchPolicy::Phase::Down);
    EXPECT_EQ(policy->nextAttemptClock(), std::nullopt);
    EXPECT_THAT(policy->holdReason(), HasSubstr("credentials refused"));

    onRun = nullptr;
    // The first release lifts the hold and reports it; the second finds no hold to lift.
    EXPECT_TRUE(policy->releaseHold());
    EXPECT_FALSE(policy->releaseHold());
    // The next round after the release runs (the back-off of the failed run has passed).
    runUntil(10 * kHour + kMinute + kRoundMs);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_GT(runs[1], 10 * kHour);
}

// --max-per-day counts watch runs in any 24 h across outages: outages every two hours,
// each healed by its run, run three times; the rest wait for the oldest run to leave the
// window, told once.
TEST_F(WatchPolicyTest, TheDaysCapHoldsRunsAcrossOutagesAndIsToldOnce) {
    // Outages begin at 1 h, 3 h and so on, each failing for 30 min unless its run heals it 5 s
    // after ending. That makes 12 outages before 24 h.
    WatchSettings settings;
    settings.downAfterSeconds = 60;
    settings.maxPerDay = 3;
    start(1, settings);
    std::int64_t healedAt = 0;
    // Rounds a time down to the last odd hour; for example, 4 h 10 min gives 3 h.
    const auto outageStart = [](std::int64_t at) {
        return kHour + ((at - kHour) / (2 * kHour)) * 2 * kHour;
    };
    passes = [&](int, std::int64_t at) {
        if (at < kHour || at - outageStart(at) >= 30 * kMinute) {
            return true;
        }
        return healedAt >= outageStart(at) && at >= healedAt;
    };
    onRun = [&](std::int64_t ended) { healedAt = ended + 5 * kSecond; };
    runUntil(24 * kHour);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(sink.started.size(), 12u);
    // The three runs heal the first three outages. The later outages pass by themselves after 30
    // min, and the limit is announced once.
    ASSERT_EQ(exhausted.size(), 1u);
    EXPECT_THAT(exhausted[0],
                HasSubstr("3 watch runs in the last 24 h, the most --max-per-day allows: next "
                          "attempt may come at "));
    EXPECT_TRUE(logged("(3 watch runs in the last 24 h, the most --max-per-day allows)"));

    runUntil(27 * kHour);
    ASSERT_EQ(runs.size(), 4u);
    // The fourth run waits until the first has left the 24 h window, in the outage that begins at
    // 25 h.
    EXPECT_GE(runs[3], runs[0] + 24 * kHour);
}

}  // namespace
}  // namespace vintalo

namespace vintalo {
namespace {

// Three steps, cheapest first, each for the default causes unless given.
StepCauses ladder(std::vector<CauseSet> causes = {defaultStepCauses(), defaultStepCauses(),
                                                  defaultStepCauses()}) {
    // The names are what the log and sink.runSteps show, while stepsRun counts steps from 0.
    StepCauses steps;
    steps.steps = std::move(causes);
    steps.names = {"reconectar", "reiniciar", "tomada"};
    return steps;
}

TEST_F(WatchPolicyTest, TheLadderStopsAtTheStepAfterWhichTheLineIsBack) {
    // Step 0 does not heal. Step 1 brings the line back 20 s after it ends, which the verifying
    // round 20 s later sees, so no third step runs.
    start(2);
    policy->setStepCauses(ladder());
    const std::int64_t failFrom = 10 * kMinute;
    std::int64_t fixedAt = 0;
    passes = [&](int, std::int64_t at) { return at < failFrom || (fixedAt != 0 && at >= fixedAt); };
    onRun = [&](std::int64_t ended) {
        if (stepsRun.back() == 1) {
            fixedAt = ended + 20 * kSecond;
        }
    };
    runUntil(4 * kHour);

    EXPECT_THAT(stepsRun, ElementsAre(0u, 1u));
    EXPECT_THAT(sink.runSteps, ElementsAre("reconectar", "reiniciar"));
    EXPECT_THAT(verifications, ElementsAre("still down", "recovered after 20 s"));
    EXPECT_TRUE(logged("watch: running step reconectar (1 of 3) for an internet outage"));
    EXPECT_TRUE(logged("watch: running step reiniciar (2 of 3) for an internet outage"));
    // The second step waits out the back-off of the first, as any further run did.
    EXPECT_EQ(runs[1] - runs[0], kRunMs + 5 * kMinute + 3 * kMinute + kRoundMs);
    EXPECT_EQ(sink.events.back().rfind("ended: ", 0), 0u);
}

TEST_F(WatchPolicyTest, ALadderWithoutAHealingStepRunsEachOnceWithinTheBudget) {
    // Nothing heals. With two runs an hour allowed, each step runs once, and then the policy only
    // waits, Down, with no next attempt.
    WatchSettings settings;
    settings.maxRuns = 2;
    start(2, settings);
    policy->setStepCauses(ladder());
    passes = [](int, std::int64_t) { return false; };
    runUntil(8 * kHour);

    EXPECT_THAT(stepsRun, ElementsAre(0u, 1u, 2u));
    EXPECT_EQ(runs[1] - runs[0], kRunMs + 5 * kMinute + 3 * kMinute + kRoundMs);
    // Two steps in an hour at most: the third waits for the first to leave the hour.
    EXPECT_EQ(runs[2] - runs[0], kHour + kRoundMs);
    EXPECT_TRUE(logged("(2 watch runs in the last hour, the most --max-runs allows)"));
    EXPECT_EQ(loggedCount("watch: every step of the script for an internet outage was tried: "
                          "waiting for the line, probing every 1 min"),
              1);
    EXPECT_EQ(policy->phase(), WatchPolicy::Phase::Down);
    EXPECT_EQ(policy->nextAttemptText(), "");
}

TEST_F(WatchPolicyTest, ADnsOutageRunsOnlyTheStepThatNamesDns) {
    // Names fail while the address passes: the outage's cause is dns.
    startNamed({"dns://one.example", "dns://two.example", "tcp://127.0.0.1:80"});
    policy->setStepCauses(
        ladder({defaultStepCauses(), CauseSet{OutageCause::Dns}, defaultStepCauses()}));
    // Probe index 2, the tcp one, always passes, while both names fail from 10 min on. Only step 1
    // is for dns outages, so it alone runs.
    passes = [](int probe, std::int64_t at) { return probe == 2 || at < 10 * kMinute; };
    runUntil(4 * kHour);

    EXPECT_THAT(stepsRun, ElementsAre(1u));
    EXPECT_THAT(sink.runSteps, ElementsAre("reiniciar"));
    EXPECT_TRUE(logged("watch: running step reiniciar (2 of 3) for a dns outage"));
    EXPECT_EQ(loggedCount("every step of the script for a dns outage was tried"), 1);
}

}  // namespace
}  // namespace vintalo
