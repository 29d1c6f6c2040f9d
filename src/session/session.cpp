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

Session::Session(SessionLinks links, const std::string& scheduleText)
    : links_(std::move(links)),
      recorder_(links_.records, links_.scriptPath),
      schedule_(parseSchedule(scheduleText, links_.timeFormat)),
      view_(&noView) {
    if (links_.watch != nullptr) {
        links_.watch->setEvents(links_.events, links_.scriptPath);
    }
}

void Session::start() {
    lastCheck_ = readClock(links_.clock);
    if (!schedule_.now) {
        return;
    }
    if (schedule_.runAtOnce) {
        runFor("now!");
    } else {
        startCountdown();
    }
}

void Session::tick() {
    try {
        testSchedule(schedule_, links_.clock, lastCheck_, [this] { startCountdown(); });
        if (links_.watch != nullptr) {
            act(links_.watch->tick());
        }
        view_->statusChanged();
        // Tested only now, so that the tick that started the countdown takes its first step.
        if (countdownActive_) {
            countdownStep();
        }
    } catch (const RunStopped&) {
        // A run stops inside runOnce; a stop that came anywhere else is no error either.
    } catch (...) {
        links_.notifier.errorReport(currentErrorText());
    }
}

std::int64_t Session::msUntilNextTick() {
    if (countdownActive_) {
        return kTickMs;
    }
    std::int64_t untilMs =
        msUntilNextDue(schedule_, links_.clock.timeOfDay()).value_or(kIdleTickMs);
    if (links_.watch != nullptr) {
        untilMs = std::min(untilMs, links_.watch->msUntilNextTick().value_or(kIdleTickMs));
    }
    return std::clamp<std::int64_t>(untilMs, kTickMs, kIdleTickMs);
}

void Session::startCountdown(const std::string& trigger) {
    if (!countdownActive_) {
        countdownActive_ = true;
        countdownTrigger_ = trigger;
        logEvent("countdown shown: the script runs in " +
                 std::to_string(kCountdownSteps * kTickMs / 1000) + " s");
    }
    view_->showCountdown();
}

void Session::countdownStep() {
    const bool full = countdownValue_ == kCountdownSteps;
    if (!full) {
        ++countdownValue_;
    }
    view_->stepCountdown(countdownValue_, !schedule_.silent);
    if (full) {
        logEvent("countdown ran out");
        runFor(schedule_.now ? "now" : countdownTrigger_);
    }
}

void Session::resetCountdown() {
    countdownActive_ = false;
    countdownValue_ = 0;
    view_->resetCountdown();
}

void Session::confirmCountdown() {
    logEvent("countdown confirmed");
    runFor("countdown");
}

void Session::cancelCountdown() {
    logEvent("countdown cancelled");
    const bool watchRun = countdownActive_ && countdownTrigger_ == "watch";
    resetCountdown();
    if (watchRun && links_.watch != nullptr) {
        act(links_.watch->runCancelled());
    }
    if (schedule_.now) {
        requestEnd();
    }
}

void Session::runNow() {
    runFor(countdownActive_ ? "countdown" : "tray menu");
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
    return programExitCode(schedule_.now, lastOutcome(), endedBySignal_, runStopped_);
}

void Session::setScheduleText(const std::string& text) {
    schedule_ = parseSchedule(text, links_.timeFormat);
    view_->statusChanged();
}

void Session::runOnce(const std::string& trigger, std::string& error) {
    error.clear();
    recorder_.begin(trigger);
    if (links_.watch != nullptr) {
        act(links_.watch->runStarted(trigger == "watch", recorder_.lastRun()));
    }
    view_->runStarted();
    try {
        links_.runs.run(trigger);
    } catch (const RunStopped&) {
        // The end was requested during the run: nothing more runs.
        runStopped_ = true;
        links_.runs.abandon();
    } catch (...) {
        error = currentErrorText();
    }
    lastReport_ = recorder_.end(links_.runs.lastResult());
    view_->runEnded(*lastReport_);
    if (links_.events != nullptr) {
        links_.events->runEvent(runEventOf(*lastReport_));
    }
    if (links_.watch != nullptr) {
        act(links_.watch->runEnded());
    }
}

void Session::act(const WatchDecision& decision) {
    for (const std::string& line : decision.logLines) {
        logEvent(line);
    }
    if (decision.verification) {
        recorder_.addVerification(*decision.verification);
    }
    if (decision.lineUp && links_.events != nullptr) {
        links_.events->probeRoundJudged(*decision.lineUp);
    }
    if (decision.runNow) {
        if (links_.watchRunsAtOnce) {
            runFor("watch");
        } else {
            startCountdown("watch");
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
    return links_.watch != nullptr ? links_.watch->nextAttemptClock() : std::nullopt;
}

std::optional<std::time_t> Session::nextDue() const {
    return nextDueTime(schedule_, std::time(nullptr));
}

void Session::runFor(const std::string& trigger) {
    if (running_) {
        // Runs never nest: reset the countdown as a run's start would, and run again later.
        logEvent("run requested (" + trigger + ") while one is going on: it follows this one");
        resetCountdown();
        runPending_ = true;
        return;
    }
    struct Idle {
        Session& session;
        ~Idle() { session.running_ = session.runPending_ = false; }
    } idle{*this};
    running_ = true;

    std::string reason = trigger;
    std::string lastError;
    for (;;) {
        runPending_ = false;
        resetCountdown();
        runOnce(reason, lastError);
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
        reason = "requested during the previous run";
    }
    view_->statusChanged();
    // What the run freed goes back before the program waits again.
    returnFreeMemory();
    // "now" runs once and ends, whichever way the run ended; its message still shows, as
    // the end request swallows no box.
    if (schedule_.now) {
        requestEnd();
    }
    if (!lastError.empty()) {
        links_.notifier.errorReport(lastError);
    }
}

}  // namespace vintalo
