#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/notifier.h"
#include "common/trigger_kind.h"
#include "schedule/regional_time_format.h"
#include "schedule/schedule.h"
#include "schedule/schedule_watch.h"
#include "script/run_outcome.h"
#include "script/script_runs.h"
#include "session/connection_watch.h"
#include "session/run_events.h"
#include "session/run_recorder.h"
#include "session/schedule_trigger.h"
#include "session/session_view.h"
#include "session/trigger.h"

namespace vintalo {

struct SessionLinks {
    Clock& clock;
    ScriptRuns& runs;
    // Messages and the report of an error that stopped a run.
    Notifier& notifier;
    RegionalTimeFormat timeFormat;
    // Where each run is recorded; null records nothing.
    RunStore* records = nullptr;
    // The script the runs are recorded for.
    std::string scriptPath = std::string();
    // Watch mode (ConnectionWatch::forProbes), when probes were given; null without.
    Trigger* watch = nullptr;
    // A run the watch asks for starts at once (headless) rather than after the countdown.
    bool watchRunsAtOnce = false;
    // Told of runs, outages and probe rounds (notices, metrics, the journal); null for none.
    RunEvents* events = nullptr;
};

// The program's life between start-up and its end, the same on the desktop and headless:
// its triggers (the schedule, watch mode) asked at each tick, the countdown before a run,
// the "now" and "now!" start-up, runs that never nest, the one-shot end and the exit code.
// It shows itself through a SessionView, is woken by the front end's TickDriver and ends
// the program through the end handler.
class Session {
  public:
    // The tick while a countdown runs (one step each), and the soonest one otherwise.
    static constexpr int kTickMs = 600;
    // While no countdown runs, the next tick comes when a trigger asks for it (the next
    // entry, the next probe round), and at least this often (a clock set by hand is
    // noticed by then); the schedule test looks back to the previous tick, so no entry is
    // missed.
    static constexpr int kIdleTickMs = 60000;
    // Steps from the countdown's start to the full bar; the run comes one tick later.
    static constexpr int kCountdownSteps = 100;

    Session(SessionLinks links, const std::string& scheduleText);

    void setView(SessionView& view) { view_ = &view; }
    // Called with every end request.
    void setEndHandler(std::function<void()> onEnd) { onEnd_ = std::move(onEnd); }
    // Called when the next tick may be due sooner than the last msUntilNextTick() said: a
    // countdown began, the schedule changed, a run ended.
    void setWakeHandler(std::function<void()> onWake) { onWake_ = std::move(onWake); }

    // Start-up: the clock's first read, then "now!" runs the script at once and "now"
    // starts the countdown.
    void start();
    // The tick: each trigger is asked whether a run is due (the countdown starts, or a
    // run), then a running countdown takes one step; the step after the full bar runs the
    // script.
    void tick();
    // When the next tick is due: each step of a countdown, else the nearest wake-up a
    // trigger asks for, within kTickMs and kIdleTickMs.
    std::int64_t msUntilNextTick();

    // OK of the countdown: the script runs now.
    void confirmCountdown();
    // Cancel: the countdown goes back to 0; in the "now" mode the program ends.
    void cancelCountdown();
    // The countdown went out of sight without a reset (its window was closed).
    void countdownClosed() { countdownActive_ = false; }
    // "Vintalo agora" and the like.
    void runNow();
    // A run asked for from outside (a second start's "now!"), recorded with `trigger`.
    void runNowFor(TriggerKind trigger) { runFor(trigger); }
    // A signal: the countdown stops and the program ends; a run in progress is stopped
    // by the pump.
    void endForSignal(const std::string& why);

    void requestEnd();
    bool endRequested() const { return endRequested_; }
    // As programExitCode() gives it: in the "now" mode the last run's code; else 0, unless
    // a signal cut a run short.
    int exitCode() const;

    const Schedule& schedule() const { return schedule_.schedule(); }
    void setScheduleText(const std::string& text);
    const ClockReading& lastCheck() const { return schedule_.lastCheck(); }
    bool countdownActive() const { return countdownActive_; }
    int countdownValue() const { return countdownValue_; }
    bool running() const { return running_; }
    RunOutcome lastOutcome() const { return links_.runs.lastResult().outcome; }
    // The last run of this session, when there has been one.
    const std::optional<RunReport>& lastReport() const { return lastReport_; }
    // The next moment an entry comes due; empty when none can be read.
    std::optional<std::time_t> nextDue() const;
    // In watch mode while the connection is down and a run is held back: when ("HH:MM") the
    // next attempt may come (the first trigger's status that has one).
    std::optional<std::string> nextWatchAttempt() const;
    // The step of the script (0 for the first) that the countdown's run, or the run under
    // way, runs: the one watch mode chose for its own runs, the first for any other.
    std::size_t stepToRun() const {
        return countdownTrigger_ == TriggerKind::Watch ? watchStep_ : 0;
    }
    // The state of watch mode, when it watches.
    std::optional<WatchState> watchState() const;

    // An entry came due (or the connection is down): the countdown starts, or, while it
    // runs, only comes to the front. `trigger` names what starts the run it leads to.
    void startCountdown(TriggerKind trigger = TriggerKind::Schedule);

    // An event found outside the session's own course (a refused login, the day's budget
    // spent), told to the listener with `text` as what it is about.
    void raiseEvent(RunEventKind kind, const std::string& text);

  private:
    void countdownStep();
    // Does what `trigger` asked.
    void act(const Trigger& trigger, const TriggerCall& call);
    void resetCountdown();
    void wake();
    // Runs the script for `trigger`; a request during a run is remembered, and one more
    // run follows it unless the end has been requested by then.
    void runFor(TriggerKind trigger);

    // One run, from its record's start to the report of its end.
    void runOnce(TriggerKind trigger, std::string& error);

    SessionLinks links_;
    RunRecorder recorder_;
    std::optional<RunReport> lastReport_;
    ScheduleTrigger schedule_;
    // The schedule, then watch mode when there is one: asked in this order.
    std::vector<Trigger*> triggers_;
    SessionView* view_ = nullptr;
    std::function<void()> onEnd_;
    std::function<void()> onWake_;
    bool countdownActive_ = false;
    TriggerKind countdownTrigger_ = TriggerKind::Schedule;
    int countdownValue_ = 0;
    bool running_ = false;
    bool runPending_ = false;
    // The step watch mode's last runNow asked for.
    std::size_t watchStep_ = 0;
    bool runStopped_ = false;
    bool endedBySignal_ = false;
    bool endRequested_ = false;
};

}  // namespace vintalo
