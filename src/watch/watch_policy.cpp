/*
 * Decides from each probe round when the connection counts as down, when to run the script, and
 * whether a run brought it back. The policy moves through phases: Watching, Confirming while
 * failures last less than --down-after, Down with an open outage, AwaitingRun once a run is asked
 * for, Running, and Verifying after a run. roundDone takes in rounds, runStarted, runCancelled and
 * runEnded report a run's life, and nextRoundAtMs paces the probing. Watch runs are limited by an
 * hourly budget, a daily cap and a doubling back-off. Outage events go to the sink, and log lines
 * come back in each decision.
 */
#include "watch/watch_policy.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "text/duration_text.h"
#include "watch/probe.h"

namespace vintalo {

namespace {

constexpr std::int64_t kSecondMs = 1000;
constexpr std::int64_t kDayMs = 86400000;

// Joins parts with "; ", so {"a", "b"} gives "a; b" and an empty list gives an empty string.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += (text.empty() ? "" : "; ") + part;
    }
    return text;
}

// Re-parses each probe name to learn whether it needs a name look-up; a name that does not parse
// counts as Unknown. The list keeps the names' order, matching the outcomes.
std::vector<ProbeReach> reachOf(const std::vector<std::string>& names) {
    std::vector<ProbeReach> reach;
    for (const std::string& name : names) {
        const ParsedProbe parsed = parseProbe(name);
        reach.push_back(!parsed.probe               ? ProbeReach::Unknown
                        : asksByName(*parsed.probe) ? ProbeReach::ByName
                                                    : ProbeReach::ByAddress);
    }
    return reach;
}

// "a dns outage", "an internet outage".
std::string outageOf(OutageCause cause) {
    const std::string_view word = causeWord(cause);
    const bool vowel =
        !word.empty() && std::string_view("aeiou").find(word[0]) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + std::string(word) + " outage";
}

}  // namespace

// The epoch starts at construction and moves at each run start and end; roundDone drops rounds
// stamped before it.
WatchPolicy::WatchPolicy(Clock& clock, std::vector<std::string> probeNames,
                         const WatchSettings& settings, OutageSink& sink)
    : clock_(clock),
      probeNames_(std::move(probeNames)),
      reach_(reachOf(probeNames_)),
      settings_(settings),
      sink_(sink),
      epochMs_(clock.elapsedMs()) {}

std::int64_t WatchPolicy::nowMs() const {
    return clock_.elapsedMs();
}

// The pace for confirming and verifying: kConfirmEverySeconds, or --probe-every when that is
// shorter.
std::int64_t WatchPolicy::confirmEveryMs() const {
    return std::min(kConfirmEverySeconds, settings_.probeEverySeconds) * kSecondMs;
}

// Nothing is due while a run is awaited or running. The first round of a phase comes at once, at
// the epoch, except in Verifying, where it waits one confirm interval.
std::optional<std::int64_t> WatchPolicy::nextRoundAtMs() const {
    const std::int64_t every = settings_.probeEverySeconds * kSecondMs;
    switch (phase_) {
        case Phase::AwaitingRun:
        case Phase::Running:
            return std::nullopt;
        case Phase::Verifying: {
            if (!lastRoundStartMs_) {
                return verifyStartMs_ + confirmEveryMs();
            }
            // One round is pulled in to land on the --recover-within deadline; after that the
            // plain interval holds. Example: verifying from 0 with a 10 s interval and a 25 s
            // limit gives rounds at 10, 20, 25 and 35 s.
            const std::int64_t deadline =
                verifyStartMs_ + settings_.recoverWithinSeconds * kSecondMs;
            const std::int64_t next = *lastRoundStartMs_ + confirmEveryMs();
            return *lastRoundStartMs_ < deadline ? std::min(next, deadline) : next;
        }
        case Phase::Confirming:
            return lastRoundStartMs_ ? *lastRoundStartMs_ + confirmEveryMs() : epochMs_;
        case Phase::Down: {
            if (!lastRoundStartMs_) {
                return epochMs_;
            }
            // A round at the moment the next attempt may come, or sooner for recovery.
            // The attempt only comes earlier as time passes (runs leave the budget's hour),
            // so the time said here never moves later.
            const std::int64_t next = *lastRoundStartMs_ + every;
            // With the link down, no step for the cause, or credentials refused, no watch run can
            // be asked for, so rounds keep the plain pace.
            if (linkDown_ || !stepApplies() || refusedHold_) {
                return next;
            }
            // Otherwise a round lands at the next attempt, no sooner than one confirm interval
            // after the last round and no later than the plain interval.
            return std::min(next,
                            std::max(nextAttemptAtMs(), *lastRoundStartMs_ + confirmEveryMs()));
        }
        case Phase::Watching:
        default:
            return lastRoundStartMs_ ? *lastRoundStartMs_ + every : epochMs_;
    }
}

// A down link counts as failing; otherwise more than half must fail, so 2 of 4 does not and 3 of 5
// does. No outcomes at all gives 0 > 0, which is false.
bool WatchPolicy::majorityFails(const ProbeRound& round) const {
    if (!round.link.up) {
        return true;
    }
    const auto failing = std::count_if(round.outcomes.begin(), round.outcomes.end(),
                                       [](const ProbeOutcome& o) { return !o.passed; });
    return failing * 2 > static_cast<std::ptrdiff_t>(round.outcomes.size());
}

// One "name: error" per failed probe, named by position; an outcome beyond the list of names is
// called "probe".
std::vector<std::string> WatchPolicy::errorsOf(const ProbeRound& round) const {
    if (!round.link.up) {
        return {"local link down (" + round.link.reason + ")"};
    }
    std::vector<std::string> errors;
    for (std::size_t i = 0; i < round.outcomes.size(); ++i) {
        if (!round.outcomes[i].passed) {
            const std::string name = i < probeNames_.size() ? probeNames_[i] : "probe";
            errors.push_back(name + ": " + round.outcomes[i].error);
        }
    }
    return errors;
}

std::string WatchPolicy::failureSummary(const ProbeRound& round) const {
    if (!round.link.up) {
        return "local link down (" + round.link.reason + ")";
    }
    const std::vector<std::string> errors = errorsOf(round);
    return std::to_string(errors.size()) + " of " + std::to_string(round.outcomes.size()) +
           " probes fail (" + joined(errors) + ")";
}

// The earliest start for a watch run: the latest of the hourly budget's reopening, the back-off
// and the daily cap, where 0 means no limit. Example: with maxRuns 2 and starts at 10 and 40
// minutes within the hour, the next may come at 70 minutes. A maxRuns below 1 counts as 1.
std::int64_t WatchPolicy::nextAttemptAtMs() const {
    const std::int64_t now = nowMs();
    const std::int64_t window = kBudgetWindowSeconds * kSecondMs;
    std::vector<std::int64_t> inWindow;
    for (const std::int64_t start : watchRunStartsMs_) {
        if (now - start < window) {
            inWindow.push_back(start);
        }
    }
    std::int64_t budgetAt = 0;
    const auto allowed = static_cast<std::size_t>(std::max(settings_.maxRuns, 1));
    if (inWindow.size() >= allowed) {
        budgetAt = inWindow[inWindow.size() - allowed] + window;
    }
    return std::max({budgetAt, backOffUntilMs_, dayCapAtMs()});
}

// The same rule over the day window with --max-per-day; 0 while the cap is not reached.
std::int64_t WatchPolicy::dayCapAtMs() const {
    const std::int64_t window = kDayCapWindowSeconds * kSecondMs;
    const auto allowed = static_cast<std::size_t>(std::max(settings_.maxPerDay, 1));
    std::vector<std::int64_t> inWindow;
    for (const std::int64_t start : dayRunStartsMs_) {
        if (nowMs() - start < window) {
            inWindow.push_back(start);
        }
    }
    return inWindow.size() >= allowed ? inWindow[inWindow.size() - allowed] + window : 0;
}

// Told once per watch run, and only when the daily cap sets the next attempt; a cap already past,
// or one that ends before the other limits do, says nothing.
void WatchPolicy::tellDayCap(WatchDecision& decision) {
    const std::int64_t at = dayCapAtMs();
    if (dayCapTold_ || at <= nowMs() || at < nextAttemptAtMs()) {
        return;
    }
    dayCapTold_ = true;
    decision.budgetExhausted = std::to_string(std::max(settings_.maxPerDay, 1)) +
                               " watch runs in the last 24 h, the most --max-per-day allows: "
                               "next attempt may come at " +
                               clockText(at);
}

// Stops watch runs until releaseHold, and lets the hold's log line be written again for this new
// hold.
void WatchPolicy::holdForRefusedCredentials() {
    refusedHold_ = true;
    refusedHoldLogged_ = false;
}

bool WatchPolicy::releaseHold() {
    return std::exchange(refusedHold_, false);
}

// While held, the phase stays Down and the hold is logged once instead of a run being asked for.
bool WatchPolicy::holdsRefusedRun(WatchDecision& decision) {
    if (!refusedHold_) {
        return false;
    }
    phase_ = Phase::Down;
    if (!refusedHoldLogged_) {
        refusedHoldLogged_ = true;
        decision.logLines.push_back(
            "watch: connection still down: nothing runs: the last run's credentials were "
            "refused; the next comes when the script file changes or a run is asked for");
    }
    return true;
}

// Why no run comes during an open outage, or empty when a run may come now or the phase is not
// Down. The checks run in order: a refused hold, then no applicable step, then the attempt limits.
std::string WatchPolicy::holdReason() const {
    if (phase_ != Phase::Down || !outageOpen_) {
        return {};
    }
    if (refusedHold_) {
        return "credentials refused: waiting for a change of the script or a run asked for";
    }
    if (!stepApplies()) {
        return "no step of the script applies to " + outageOf(cause_);
    }
    if (nextAttemptAtMs() <= nowMs()) {
        return {};
    }
    return nextAttemptReason();
}

// Names the limit that sets the next attempt: the daily cap when it is the latest, then a full
// hourly budget that outlasts the back-off, and otherwise the back-off.
std::string WatchPolicy::nextAttemptReason() const {
    const std::int64_t now = nowMs();
    const std::int64_t dayAt = dayCapAtMs();
    if (dayAt > now && dayAt >= nextAttemptAtMs()) {
        return std::to_string(std::max(settings_.maxPerDay, 1)) +
               " watch runs in the last 24 h, the most --max-per-day allows";
    }
    const auto inHour = std::count_if(
        watchRunStartsMs_.begin(), watchRunStartsMs_.end(),
        [&](std::int64_t start) { return now - start < kBudgetWindowSeconds * kSecondMs; });
    if (inHour >= settings_.maxRuns && nextAttemptAtMs() > backOffUntilMs_) {
        return std::to_string(inHour) + " watch runs in the last hour, the most --max-runs allows";
    }
    return "back-off after " + std::to_string(failedWatchRuns_) + " run" +
           (failedWatchRuns_ == 1 ? "" : "s") + " that did not bring it back";
}

// The wait starts at --down-after and doubles with each failed watch run, capped at
// kLongestWaitSeconds. Example: with 60 s, one failed run waits 60 s, two wait 120 s and three
// wait 240 s. The loop stops at the cap, so the doubling cannot overflow.
std::int64_t WatchPolicy::backOffWaitMs(int failedRuns) const {
    const std::int64_t longest = kLongestWaitSeconds * kSecondMs;
    std::int64_t wait = settings_.downAfterSeconds * kSecondMs;
    for (int i = 1; i < failedRuns && wait < longest; ++i) {
        wait *= 2;
    }
    return std::min(wait, longest);
}

// Adds how far ahead the moment lies to the time of day in ms, where timeOfDay is a fraction of a
// day. Example: 0.5 and a moment 90 s ahead give 43,200,000 + 90,000 ms.
std::string WatchPolicy::clockText(std::int64_t atMs) const {
    const auto todayMs = static_cast<std::int64_t>(std::llround(clock_.timeOfDay() * kDayMs));
    return clockTextRoundedUp(todayMs + (atMs - nowMs()));
}

// Gives a time only when a watch run is still to come while Down and is not yet allowed; otherwise
// it gives nothing.
std::optional<std::string> WatchPolicy::nextAttemptClock() const {
    if (phase_ != Phase::Down || !stepApplies() || refusedHold_) {
        return std::nullopt;
    }
    const std::int64_t at = nextAttemptAtMs();
    return at > nowMs() ? std::optional(clockText(at)) : std::nullopt;
}

std::string WatchPolicy::nextAttemptText() const {
    const std::optional<std::string> at = nextAttemptClock();
    return at ? "next attempt may come at " + *at : std::string();
}

// Drops rounds begun before the latest run start or end, and any round that arrives while a run is
// awaited or running. Every other round becomes the last round, so nextRoundAtMs paces from it.
WatchDecision WatchPolicy::roundDone(const ProbeRound& round) {
    WatchDecision decision;
    if (round.startedMs < epochMs_ || phase_ == Phase::AwaitingRun || phase_ == Phase::Running) {
        return decision;
    }
    lastRoundStartMs_ = round.startedMs;
    decision.lineUp = !majorityFails(round);
    if (phase_ == Phase::Verifying) {
        verifyRound(round, decision);
        return decision;
    }
    // A down local link stops all action. Confirming falls back to Watching and the failure streak
    // restarts, so lost-link time never counts towards --down-after. An open outage only has its
    // cause changed to Link.
    if (!round.link.up) {
        if (!linkDown_) {
            linkDown_ = true;
            decision.logLines.push_back("watch: local link down (" + round.link.reason +
                                        "): no action while it lasts");
        }
        if (phase_ == Phase::Confirming) {
            phase_ = Phase::Watching;
        }
        if (outageOpen_) {
            updateCause(OutageCause::Link, decision);
        }
        failingSinceMs_.reset();
        return decision;
    }
    if (linkDown_) {
        linkDown_ = false;
        decision.logLines.push_back("watch: local link up again");
    }
    if (phase_ == Phase::Down) {
        downRound(round, decision);
    } else {
        watchRound(round, decision);
    }
    return decision;
}

// A passing round ends any streak. The first failing round starts one and moves to Confirming, and
// the outage opens once the streak reaches --down-after, measured between round stamps. Example:
// with 30 s and a 10 s pace, failures at 0, 10, 20 and 30 s open it on the fourth round, dated
// from 0.
void WatchPolicy::watchRound(const ProbeRound& round, WatchDecision& decision) {
    const std::int64_t downAfterMs = settings_.downAfterSeconds * kSecondMs;
    if (!majorityFails(round)) {
        if (failingSinceMs_) {
            decision.logLines.push_back("watch: the probes pass again after " +
                                        durationText(round.startedMs - *failingSinceMs_) +
                                        ": no action");
        }
        failingSinceMs_.reset();
        phase_ = Phase::Watching;
        return;
    }
    if (!failingSinceMs_) {
        failingSinceMs_ = round.startedMs;
        phase_ = Phase::Confirming;
        decision.logLines.push_back("watch: " + failureSummary(round) + ": confirming every " +
                                    durationText(confirmEveryMs()) + " for " +
                                    durationText(downAfterMs));
    }
    // Also checked on the streak's first round, so a --down-after of 0 opens the outage at once.
    if (round.startedMs - *failingSinceMs_ >= downAfterMs) {
        decision.logLines.push_back("watch: connection down: " + failureSummary(round) + " for " +
                                    durationText(round.startedMs - *failingSinceMs_));
        openOutage(*failingSinceMs_, errorsOf(round), classifyOutage(round, reach_));
        actOnOutage(decision);
    }
}

// During an outage, a passing round closes it with no run credited, and a failing round may change
// the cause before trying a run again.
void WatchPolicy::downRound(const ProbeRound& round, WatchDecision& decision) {
    if (!majorityFails(round)) {
        decision.logLines.push_back("watch: the connection is back without a run");
        closeOutage(round.startedMs, decision);
        return;
    }
    updateCause(classifyOutage(round, reach_), decision);
    actOnOutage(decision);
}

// The first passing round counts as recovery, credited to the run when an outage is open. Failures
// before the --recover-within deadline just wait for more rounds.
void WatchPolicy::verifyRound(const ProbeRound& round, WatchDecision& decision) {
    if (!majorityFails(round)) {
        // Whole seconds, rounded down: 12.9 s reads as "12 s".
        const std::string text = "recovered after " +
                                 std::to_string((round.startedMs - verifyStartMs_) / kSecondMs) +
                                 " s";
        decision.verification = text;
        decision.logLines.push_back("watch: " + text);
        if (outageOpen_) {
            sink_.runMade({nowMs(), runTrigger_, true, text, stepOfRun(runTrigger_)});
            closeOutage(round.startedMs, decision);
        }
        linkDown_ = false;
        failingSinceMs_.reset();
        phase_ = Phase::Watching;
        return;
    }
    const std::int64_t now = nowMs();
    if (now < verifyStartMs_ + settings_.recoverWithinSeconds * kSecondMs) {
        return;
    }
    decision.verification = "still down";
    decision.logLines.push_back("watch: still down " + durationText(now - verifyStartMs_) +
                                " after the run: " + failureSummary(round));
    // Only runs the watch started grow the back-off; a scheduled run or one by hand leaves it
    // unchanged.
    if (runTrigger_ == TriggerKind::Watch) {
        ++failedWatchRuns_;
        backOffUntilMs_ = now + backOffWaitMs(failedWatchRuns_);
    }
    if (!round.link.up) {
        // The run may have taken the machine's own link down with it: nothing to act on.
        linkDown_ = true;
        decision.logLines.push_back("watch: local link down (" + round.link.reason +
                                    "): no action while it lasts");
        if (outageOpen_) {
            sink_.runMade({now, runTrigger_, false, "still down", stepOfRun(runTrigger_)});
            updateCause(OutageCause::Link, decision);
        }
        phase_ = outageOpen_ ? Phase::Down : Phase::Watching;
        failingSinceMs_.reset();
        return;
    }
    if (outageOpen_) {
        sink_.runMade({now, runTrigger_, false, "still down", stepOfRun(runTrigger_)});
        updateCause(classifyOutage(round, reach_), decision);
        actOnOutage(decision);
        return;
    }
    // A run made while the connection was up, or before it was confirmed down: every
    // round since it ended has failed, which counts towards --down-after as any failure.
    failingSinceMs_ = verifyStartMs_;
    phase_ = Phase::Confirming;
    // The streak is dated from the run's end, so a long verification can open the outage on this
    // very round.
    if (round.startedMs - verifyStartMs_ >= settings_.downAfterSeconds * kSecondMs) {
        decision.logLines.push_back("watch: connection down: " + failureSummary(round) + " for " +
                                    durationText(round.startedMs - verifyStartMs_));
        openOutage(verifyStartMs_, errorsOf(round), classifyOutage(round, reach_));
        sink_.runMade({now, runTrigger_, false, "still down", stepOfRun(runTrigger_)});
        actOnOutage(decision);
    }
}

// Moves to Down and clears the streak and the no-step flag. The sink gets the time now, the time
// failures began, the errors and the cause.
void WatchPolicy::openOutage(std::int64_t since, std::vector<std::string> errors,
                             OutageCause cause) {
    outageOpen_ = true;
    outageSinceMs_ = since;
    cause_ = cause;
    loggedNoStep_ = false;
    failingSinceMs_.reset();
    phase_ = Phase::Down;
    sink_.outageStarted({nowMs(), since, std::move(errors), cause});
}

// A changed cause may change which steps apply, so the no-step line may be logged again.
void WatchPolicy::updateCause(OutageCause cause, WatchDecision& decision) {
    if (cause == cause_) {
        return;
    }
    decision.logLines.push_back("watch: the outage is now " + outageOf(cause) + " (it was " +
                                outageOf(cause_) + ")");
    cause_ = cause;
    loggedNoStep_ = false;
    sink_.causeChanged({nowMs(), cause});
}

// A Link cause is never logged as lacking a step, yet it is still marked as logged.
void WatchPolicy::actOnOutage(WatchDecision& decision) {
    if (stepApplies()) {
        attemptRun(decision);
        return;
    }
    phase_ = Phase::Down;
    if (!loggedNoStep_ && cause_ != OutageCause::Link) {
        decision.logLines.push_back(noStepText());
    }
    loggedNoStep_ = true;
}

// When a watch run has taken a step and the script has steps for this cause, the text says all
// were tried; otherwise it says none applies.
std::string WatchPolicy::noStepText() const {
    if (lastStep_ && steps_.anyFor(cause_)) {
        return "watch: every step of the script for " + outageOf(cause_) +
               " was tried: waiting for the line, probing every " +
               durationText(settings_.probeEverySeconds * kSecondMs);
    }
    return "watch: no step of the script applies to " + outageOf(cause_) + ": nothing runs";
}

// Step indexes count from 1 in the text, so index 0 reads "1 of N"; a script without named steps
// gets the plain line.
std::string WatchPolicy::runningText(std::size_t step) const {
    if (steps_.names.empty()) {
        return "watch: running the script";
    }
    return "watch: running step " + steps_.name(step) + " (" + std::to_string(step + 1) + " of " +
           std::to_string(steps_.steps.size()) + ") for " + outageOf(cause_);
}

// A watch run reports the step it chose; any other run reports the first step.
std::string WatchPolicy::stepOfRun(TriggerKind trigger) const {
    if (trigger == TriggerKind::Watch) {
        return lastStep_ ? steps_.name(*lastStep_) : std::string();
    }
    return steps_.name(0);
}

// Clears everything the outage built up, including the back-off, the failed-run count and the last
// step, so the next outage starts afresh.
void WatchPolicy::closeOutage(std::int64_t at, WatchDecision& decision) {
    const std::int64_t duration = at - outageSinceMs_;
    decision.logLines.push_back("watch: outage ended after " + durationText(duration));
    sink_.outageEnded({nowMs(), duration});
    outageOpen_ = false;
    loggedNoStep_ = false;
    lastStep_.reset();
    failedWatchRuns_ = 0;
    backOffUntilMs_ = 0;
    loggedAttemptAtMs_.reset();
    failingSinceMs_.reset();
    phase_ = Phase::Watching;
}

// Asks for a run when the limits allow one now, using the next step or step 0 when there is none.
// Otherwise it stays Down and logs the next attempt once for each distinct time.
void WatchPolicy::attemptRun(WatchDecision& decision) {
    if (holdsRefusedRun(decision)) {
        return;
    }
    const std::int64_t at = nextAttemptAtMs();
    if (at <= nowMs()) {
        phase_ = Phase::AwaitingRun;
        loggedAttemptAtMs_.reset();
        decision.runNow = true;
        chosenStep_ = nextStep().value_or(0);
        decision.step = chosenStep_;
        decision.logLines.push_back(runningText(chosenStep_));
        return;
    }
    phase_ = Phase::Down;
    if (loggedAttemptAtMs_ != at) {
        loggedAttemptAtMs_ = at;
        decision.logLines.push_back("watch: connection still down: next attempt may come at " +
                                    clockText(at) + " (" + nextAttemptReason() + ")");
    }
    tellDayCap(decision);
}

// Any run start, from the watch or not, moves to Running and resets the epoch, so rounds begun
// before it are dropped.
WatchDecision WatchPolicy::runStarted(TriggerKind trigger) {
    WatchDecision decision;
    const std::int64_t now = nowMs();
    if (phase_ == Phase::Verifying) {
        decision.logLines.push_back(
            "watch: the verification of the previous run is dropped: another run started");
    }
    // Only watch runs are charged to the hourly and daily windows, which drop entries that have
    // left them, oldest first. The cap may then be told again.
    if (trigger == TriggerKind::Watch) {
        lastStep_ = chosenStep_;
        watchRunStartsMs_.push_back(now);
        while (!watchRunStartsMs_.empty() &&
               now - watchRunStartsMs_.front() >= kBudgetWindowSeconds * kSecondMs) {
            watchRunStartsMs_.pop_front();
        }
        dayRunStartsMs_.push_back(now);
        while (!dayRunStartsMs_.empty() &&
               now - dayRunStartsMs_.front() >= kDayCapWindowSeconds * kSecondMs) {
            dayRunStartsMs_.pop_front();
        }
        dayCapTold_ = false;
    }
    runTrigger_ = trigger;
    phase_ = Phase::Running;
    epochMs_ = now;
    lastRoundStartMs_.reset();
    failingSinceMs_.reset();
    return decision;
}

// Only a run the policy asked for and has not seen start can be cancelled. It waits as if one more
// run had failed, without counting it, and marks that time as logged so attemptRun does not repeat
// the line.
WatchDecision WatchPolicy::runCancelled() {
    WatchDecision decision;
    if (phase_ != Phase::AwaitingRun) {
        return decision;
    }
    backOffUntilMs_ = nowMs() + backOffWaitMs(failedWatchRuns_ + 1);
    phase_ = Phase::Down;
    loggedAttemptAtMs_ = backOffUntilMs_;
    decision.logLines.push_back("watch: run cancelled: next attempt may come at " +
                                clockText(backOffUntilMs_));
    return decision;
}

// The epoch moves to the run's end, so only rounds begun after it verify, and the first comes one
// confirm interval later.
WatchDecision WatchPolicy::runEnded() {
    WatchDecision decision;
    phase_ = Phase::Verifying;
    verifyStartMs_ = nowMs();
    epochMs_ = verifyStartMs_;
    lastRoundStartMs_.reset();
    decision.logLines.push_back("watch: verifying the run: probing every " +
                                durationText(confirmEveryMs()) + " for up to " +
                                durationText(settings_.recoverWithinSeconds * kSecondMs));
    return decision;
}

}  // namespace vintalo
