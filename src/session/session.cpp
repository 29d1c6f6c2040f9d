/*
 * Runs the session's cycle: each tick asks the triggers in order for a TriggerCall, act() logs,
 * records and either starts the countdown or runs at once, and the countdown's step after the full
 * bar leads to runFor. runFor keeps runs from nesting through running_ and runPending_, so a
 * request during a run becomes one follow-up run. runOnce frames each run with the recorder's
 * begin and end and tells every trigger of its start, its end and a refused login.
 */
#include "session/session.h"

#include <algorithm>

#include "common/free_memory.h"
#include "common/run_stop.h"
#include "log/run_log.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// Stands in until a front end gives the session its view.
class NoView final : public SessionView {
  public:
    void showCountdown() override {}
    void stepCountdown(int, bool) override {}
    void resetCountdown() override {}
    void statusChanged() override {}
};

NoView noView;

// Builds a run's event from its report; the outage fields (cause, steps, fixedBy, probeErrors)
// stay empty.
RunEvent runEventOf(const RunReport& report) {
    const RunRecord& record = report.record;
    RunEvent event;
    event.kind = report.failed ? RunEventKind::RunFailed : RunEventKind::RunSucceeded;
    event.scriptPath = record.scriptPath;
    event.trigger = record.trigger;
    event.startMs = record.startMs;
    event.endMs = record.endMs;
    event.durationMs = record.durationMs;
    event.outcome = std::string(outcomeWord(record.outcome));
    event.line = record.line;
    event.command = record.command;
    event.error = record.error;
    return event;
}

}  // namespace

// The schedule is always asked first; the watch is added only when given, and is told the events
// listener and script path here, before any tick.
Session::Session(SessionLinks links, const std::string& scheduleText)
    : links_(std::move(links)),
      recorder_(links_.records, links_.scriptPath),
      schedule_(links_.clock, scheduleText, links_.timeFormat),
      view_(&noView) {
    triggers_.push_back(&schedule_);
    if (links_.watch != nullptr) {
        triggers_.push_back(links_.watch);
        links_.watch->tellEventsTo(links_.events, links_.scriptPath);
    }
}

void Session::start() {
    schedule_.start();
    // Without the "now" mark start only reads the clock; runAtOnce runs straight away, plain "now"
    // shows the countdown.
    if (!schedule().now) {
        return;
    }
    if (schedule().runAtOnce) {
        runFor(TriggerKind::NowAtOnce);
    } else {
        startCountdown();
    }
}

void Session::tick() {
    try {
        for (Trigger* trigger : triggers_) {
            act(*trigger, trigger->dueNow());
        }
        view_->statusChanged();
        // Tested only now, so that the tick that started the countdown takes its first step.
        if (countdownActive_) {
            countdownStep();
        }
    } catch (const RunStopped&) {
        // A run stops inside runOnce; a stop that came anywhere else is no error either.
    } catch (...) {
        // Any other exception from a trigger or a run is reported, and the next tick goes on as
        // usual.
        links_.notifier.errorReport(currentErrorText());
    }
}

std::int64_t Session::msUntilNextTick() {
    // During a countdown each tick is one step, so it comes every kTickMs.
    if (countdownActive_) {
        return kTickMs;
    }
    std::int64_t untilMs = kIdleTickMs;
    for (Trigger* trigger : triggers_) {
        // A trigger with no wake-up counts as kIdleTickMs; a watch due in 200 ms gives 200, which
        // the clamp raises to 600.
        untilMs = std::min(untilMs, trigger->msUntilWake().value_or(kIdleTickMs));
    }
    return std::clamp<std::int64_t>(untilMs, kTickMs, kIdleTickMs);
}

void Session::wake() {
    if (onWake_) {
        onWake_();
    }
}

void Session::startCountdown(TriggerKind trigger) {
    if (!countdownActive_) {
        countdownActive_ = true;
        countdownTrigger_ = trigger;
        logEvent("countdown shown: the script runs in " +
                 std::to_string(kCountdownSteps * kTickMs / 1000) + " s");
    }
    view_->showCountdown();
    wake();
}

void Session::countdownStep() {
    // The step that finds the bar already full runs the script, one tick after the bar filled; in
    // the "now" mode the run is recorded as Now, else as the trigger that started the countdown.
    const bool full = countdownValue_ == kCountdownSteps;
    if (!full) {
        ++countdownValue_;
    }
    view_->stepCountdown(countdownValue_, !schedule().silent);
    if (full) {
        logEvent("countdown ran out");
        runFor(schedule().now ? TriggerKind::Now : countdownTrigger_);
    }
}

void Session::resetCountdown() {
    countdownActive_ = false;
    countdownValue_ = 0;
    view_->resetCountdown();
}

void Session::confirmCountdown() {
    logEvent("countdown confirmed");
    runFor(TriggerKind::Countdown);
}

void Session::cancelCountdown() {
    logEvent("countdown cancelled");
    // Read before the reset clears it: only a countdown that was actually running tells its
    // trigger of the cancel.
    const bool wasActive = countdownActive_;
    resetCountdown();
    // The trigger that asked for the run hears that it will not come.
    for (Trigger* trigger : triggers_) {
        if (wasActive && trigger->kind() == countdownTrigger_) {
            act(*trigger, trigger->runCancelled());
        }
    }
    if (schedule().now) {
        requestEnd();
    }
    wake();
}

void Session::runNow() {
    runFor(countdownActive_ ? TriggerKind::Countdown : TriggerKind::TrayMenu);
}

void Session::endForSignal(const std::string& why) {
    logEvent(why + ": ending");
    endedBySignal_ = true;
    if (countdownActive_) {
        countdownActive_ = false;
        logEvent("countdown cancelled");
    }
    requestEnd();
}

void Session::requestEnd() {
    endRequested_ = true;
    if (onEnd_) {
        onEnd_();
    }
}

int Session::exitCode() const {
    return programExitCode(schedule().now, lastOutcome(), endedBySignal_, runStopped_);
}

void Session::setScheduleText(const std::string& text) {
    schedule_.setText(text);
    view_->statusChanged();
    wake();
}

void Session::runOnce(TriggerKind trigger, std::string& error) {
    // Cleared first so that runFor sees only this run's error text.
    error.clear();
    recorder_.begin(trigger);
    for (Trigger* each : triggers_) {
        // Each trigger gets the id the recorder just began, so the watch can tie its ledger to
        // this run.
        act(*each, each->runStarted(trigger, recorder_.lastRun()));
    }
    view_->runStarted();
    try {
        // Only watch mode climbs the steps; any other run takes the first.
        links_.runs.runStep(std::string(triggerName(trigger)),
                            trigger == TriggerKind::Watch ? watchStep_ : 0);
    } catch (const RunStopped&) {
        // The end was requested during the run: nothing more runs.
        runStopped_ = true;
        links_.runs.abandon();
    } catch (...) {
        error = currentErrorText();
    }
    // Reached after a normal end, a stop or an exception alike, so every record begun above is
    // ended.
    lastReport_ = recorder_.end(links_.runs.lastResult());
    view_->runEnded(*lastReport_);
    if (links_.events != nullptr) {
        links_.events->runEvent(runEventOf(*lastReport_));
    }
    for (Trigger* each : triggers_) {
        act(*each, each->runEnded());
    }
    // credentialsRefused reaches every trigger after runEnded, so the ended run is handled before
    // the hold begins.
    if (lastReport_->result.outcome == RunOutcome::CredentialsRefused) {
        for (Trigger* each : triggers_) {
            act(*each, each->credentialsRefused());
        }
    }
}

void Session::act(const Trigger& trigger, const TriggerCall& call) {
    for (const std::string& line : call.logLines) {
        logEvent(line);
    }
    if (call.verification) {
        recorder_.addVerification(*call.verification);
    }
    if (call.lineUp && links_.events != nullptr) {
        links_.events->probeRoundJudged(*call.lineUp);
    }
    if (call.runNow) {
        if (trigger.kind() == TriggerKind::Watch) {
            // Taken before the countdown starts, so stepToRun and the later run use the step the
            // watch asked for; a call without a step means the first.
            watchStep_ = call.step.value_or(0);
        }
        // Headless, watch mode's runs skip the countdown: nobody is there to cancel it.
        if (links_.watchRunsAtOnce && trigger.kind() == TriggerKind::Watch) {
            runFor(trigger.kind());
        } else {
            startCountdown(trigger.kind());
        }
    }
}

void Session::raiseEvent(RunEventKind kind, const std::string& text) {
    if (links_.events == nullptr) {
        return;
    }
    RunEvent event;
    event.kind = kind;
    event.scriptPath = links_.scriptPath;
    event.startMs = event.endMs = currentEpochMs();
    event.error = text;
    links_.events->runEvent(event);
}

std::optional<std::string> Session::nextWatchAttempt() const {
    for (const Trigger* trigger : triggers_) {
        // The first trigger with a status wins; the schedule's is always empty, so this is the
        // watch's.
        if (std::optional<std::string> status = trigger->statusText()) {
            return status;
        }
    }
    return std::nullopt;
}

std::optional<WatchState> Session::watchState() const {
    for (const Trigger* trigger : triggers_) {
        if (std::optional<WatchState> state = trigger->watchState()) {
            return state;
        }
    }
    return std::nullopt;
}

std::optional<std::time_t> Session::nextDue() const {
    return schedule_.nextDue();
}

void Session::runFor(TriggerKind trigger) {
    if (running_) {
        // Runs never nest: reset the countdown as a run's start would, and run again later.
        logEvent("run requested (" + std::string(triggerName(trigger)) +
                 ") while one is going on: it follows this one");
        resetCountdown();
        runPending_ = true;
        return;
    }
    // Idle clears running_ and runPending_ on every exit from runFor, an exception included, so a
    // failure cannot leave the session believing a run is going on.
    struct Idle {
        Session& session;
        ~Idle() { session.running_ = session.runPending_ = false; }
    } idle{*this};
    running_ = true;

    TriggerKind reason = trigger;
    std::string lastError;
    for (;;) {
        // Cleared before each run so that only requests made during that run lead to another.
        runPending_ = false;
        resetCountdown();
        runOnce(reason, lastError);
        // A stopped run ends the loop even with a request pending; Idle then drops that request.
        if (runStopped_) {
            break;
        }
        if (!runPending_ || endRequested_) {
            break;
        }
        // Only the last run's error waits for the end of the runs; this one is told now.
        if (!lastError.empty()) {
            links_.notifier.errorReport(lastError);
        }
        // Follow-up runs are recorded as FollowUp, not with the kind of the request that asked for
        // them.
        reason = TriggerKind::FollowUp;
    }
    view_->statusChanged();
    wake();
    // What the run freed goes back before the program waits again.
    returnFreeMemory();
    // "now" runs once and ends, whichever way the run ended; its message still shows, as
    // the end request swallows no box.
    if (schedule().now) {
        requestEnd();
    }
    if (!lastError.empty()) {
        links_.notifier.errorReport(lastError);
    }
}

}  // namespace vintalo
