#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/trigger_kind.h"
#include "watch/outage_cause.h"
#include "watch/outage_sink.h"
#include "watch/probe_round.h"
#include "watch/watch_settings.h"

namespace vintalo {

// What watch mode asks of its caller after an event.
struct WatchDecision {
    // The connection is down and the budget allows a run: run the script now (the
    // countdown on the desktop). Answer with runStarted(TriggerKind::Watch), or runCancelled().
    bool runNow = false;
    // With runNow: the step of the script to run (an index into StepCauses::steps).
    std::optional<std::size_t> step;
    // For the run log, in order.
    std::vector<std::string> logLines;
    // Set when the verification of a run ended: "recovered after 47 s" or "still down".
    std::optional<std::string> verification;
    // Set when a round was judged: whether most probes passed (and the link was up).
    std::optional<bool> lineUp;
    // Set once when --max-per-day holds the next run back: what to tell of it.
    std::optional<std::string> budgetExhausted;
};

// The decisions of watch mode, with no waiting and no threads of its own: it is told of
// finished probe rounds and of runs, reads the time from `clock`, and says when the next
// round is due and what to do.
//
// The connection counts as down once a majority of the probes has failed in every round
// for --down-after (rounds every --probe-every, every 10 s while a failure is being
// confirmed). Nothing counts while the machine's own link is down. A run decided here
// counts against the budget (--max-runs in any hour) and the day's cap (--max-per-day in
// any 24 h, across outages); after one that did not bring the
// connection back, the next waits --down-after, then twice as long after each further
// one, up to an hour. After every run, scheduled or not, rounds every 10 s verify it
// until a majority passes ("recovered after N s") or --recover-within ends ("still down").
//
// The script's steps form a ladder: one outage runs the first step that applies to its
// cause, and after each step that did not bring the line back the next that applies,
// never past the last (then it waits for the line, probing). The budget and the back-off
// count steps.
//
// Each outage has a cause (classifyOutage), told at its confirmation and again whenever a
// later round tells another one. A run is decided only for a cause that a step of the
// script applies to (StepCauses); an outage of any other cause is recorded, logged once
// for each cause, and waited out.
class WatchPolicy {
  public:
    enum class Phase {
        Watching,     // the probes pass (or only a minority fails)
        Confirming,   // a majority fails, not yet for --down-after
        Down,         // an outage is open; waiting for the next attempt or for recovery
        AwaitingRun,  // runNow was said; waiting for runStarted or runCancelled
        Running,      // a run is under way: no rounds
        Verifying,    // after a run, until it is known whether the connection came back
    };

    // `probeNames` name the probes in the order of a round's outcomes, for the log; those
    // written as parseProbe reads them also tell whether a probe asks by name or by
    // address (for the cause dns). `clock` and `sink` must outlive the policy.
    WatchPolicy(Clock& clock, std::vector<std::string> probeNames, const WatchSettings& settings,
                OutageSink& sink);

    // When the next round is due, on the clock's elapsedMs(); nothing while a run is
    // decided or under way. A round is due at once when this is not later than now.
    std::optional<std::int64_t> nextRoundAtMs() const;

    // A round has finished (now). Rounds begun before the latest run started or ended
    // are stale and ignored.
    WatchDecision roundDone(const ProbeRound& round);
    // A run has started, by this policy's decision (TriggerKind::Watch) or by any other
    // trigger (a schedule, by hand); only its own count against the budget and the
    // back-off. A verification still under way is dropped.
    WatchDecision runStarted(TriggerKind trigger);
    // The run decided by runNow did not happen (the countdown was cancelled). It does not
    // count against the budget; the next attempt waits as after a failed run.
    WatchDecision runCancelled();
    // The run has ended: verification begins.
    WatchDecision runEnded();

    // "next attempt may come at HH:MM" while the connection is down and the budget or
    // the back-off holds the next run back; empty otherwise.
    std::string nextAttemptText() const;
    // The "HH:MM" of that text alone.
    std::optional<std::string> nextAttemptClock() const;

    Phase phase() const { return phase_; }
    bool localLinkDown() const { return linkDown_; }

    // A run ended with its credentials refused: no watch run comes until releaseHold (the
    // script changed, or the user asked for a run), so that a retry never locks the
    // device's account.
    void holdForRefusedCredentials();
    // Ends that hold; true when there was one.
    bool releaseHold();
    bool heldForRefusedCredentials() const { return refusedHold_; }
    // Why the next watch run is held back ("back-off after 1 run that did not bring it
    // back", "credentials refused", ...), while the connection is down and one is; empty
    // otherwise.
    std::string holdReason() const;
    // When the open outage began, on the clock's elapsedMs(); nothing while none is open.
    std::optional<std::int64_t> outageSinceMs() const {
        return outageOpen_ ? std::optional(outageSinceMs_) : std::nullopt;
    }

    // The causes the script's steps apply to; one step for gateway and internet until set.
    void setStepCauses(StepCauses steps) { steps_ = std::move(steps); }
    // The cause of the open outage; nothing while none is open.
    std::optional<OutageCause> outageCause() const {
        return outageOpen_ ? std::optional(cause_) : std::nullopt;
    }

  private:
    std::int64_t nowMs() const;
    std::int64_t confirmEveryMs() const;
    bool majorityFails(const ProbeRound& round) const;
    std::vector<std::string> errorsOf(const ProbeRound& round) const;
    std::string failureSummary(const ProbeRound& round) const;
    // The earliest time the next watch run may start (budget and back-off); now or
    // earlier when one may start at once.
    std::int64_t nextAttemptAtMs() const;
    std::string nextAttemptReason() const;
    std::string clockText(std::int64_t atMs) const;

    void watchRound(const ProbeRound& round, WatchDecision& decision);
    void downRound(const ProbeRound& round, WatchDecision& decision);
    void verifyRound(const ProbeRound& round, WatchDecision& decision);
    void openOutage(std::int64_t since, std::vector<std::string> errors, OutageCause cause);
    // Records and logs a cause other than the outage's.
    void updateCause(OutageCause cause, WatchDecision& decision);
    // Tries a run when a step applies to the outage's cause; else says, once, that none does.
    void actOnOutage(WatchDecision& decision);
    // The next step of the ladder for the outage's cause: after the last one this outage ran.
    // A script without steps runs whole each time, as the budget and back-off allow.
    std::optional<std::size_t> nextStep() const {
        return steps_.nextFor(cause_, steps_.names.empty() ? std::nullopt : lastStep_);
    }
    bool stepApplies() const { return nextStep().has_value(); }
    // Why nothing runs: no step names the cause, or every step that does has run.
    std::string noStepText() const;
    // "watch: running the script", or the step it runs.
    std::string runningText(std::size_t step) const;
    // The name of the step a run by `trigger` ran: the ladder's for the watch's own, the
    // first for any other.
    std::string stepOfRun(TriggerKind trigger) const;
    void closeOutage(std::int64_t at, WatchDecision& decision);
    // Says runNow when the budget and back-off allow; else logs when it may come, once.
    void attemptRun(WatchDecision& decision);
    // Logs, once, that refused credentials hold the run back; true while they do.
    bool holdsRefusedRun(WatchDecision& decision);
    // When --max-per-day lets the next watch run start (0: now); and the event, once.
    std::int64_t dayCapAtMs() const;
    void tellDayCap(WatchDecision& decision);
    // The wait before the next attempt after `failedRuns` runs in a row that did not
    // bring the connection back: --down-after, doubled for each further one, an hour at most.
    std::int64_t backOffWaitMs(int failedRuns) const;

    Clock& clock_;
    std::vector<std::string> probeNames_;
    std::vector<ProbeReach> reach_;
    StepCauses steps_;
    WatchSettings settings_;
    OutageSink& sink_;

    Phase phase_ = Phase::Watching;
    // Rounds that began before this are stale.
    std::int64_t epochMs_ = 0;
    std::optional<std::int64_t> lastRoundStartMs_;
    bool linkDown_ = false;
    std::optional<std::int64_t> failingSinceMs_;

    bool outageOpen_ = false;
    std::int64_t outageSinceMs_ = 0;
    OutageCause cause_ = OutageCause::Internet;
    bool loggedNoStep_ = false;  // for this cause of this outage
    // The ladder of the open outage: the last step the watch ran, and the one it decided.
    std::optional<std::size_t> lastStep_;
    std::size_t chosenStep_ = 0;

    TriggerKind runTrigger_ = TriggerKind::Schedule;
    std::int64_t verifyStartMs_ = 0;

    std::deque<std::int64_t> watchRunStartsMs_;  // within the budget window
    int failedWatchRuns_ = 0;                    // in a row, this outage
    std::int64_t backOffUntilMs_ = 0;
    std::optional<std::int64_t> loggedAttemptAtMs_;

    std::deque<std::int64_t> dayRunStartsMs_;  // watch runs within the last 24 h
    bool dayCapTold_ = false;                  // since the last watch run
    bool refusedHold_ = false;
    bool refusedHoldLogged_ = false;
};

}  // namespace vintalo
