#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/trigger_kind.h"
#include "records/run_store.h"
#include "session/run_events.h"

namespace vintalo {

// What a trigger asks of the session after it was asked or told something.
struct TriggerCall {
    // For the run log, in order.
    std::vector<std::string> logLines;
    // The verification of the last run, for its record ("recovered after 47 s").
    std::optional<std::string> verification;
    // A run is due: the countdown starts (or the run, where the trigger's runs skip it).
    bool runNow = false;
    // With runNow: the step of the script to run; the first without it.
    std::optional<std::size_t> step;
    // A round of probes judged the line up (true) or down: for heartbeats and notices
    // waiting for the line.
    std::optional<bool> lineUp;
};

// What a watch tells of itself, for --status and the tip.
struct WatchState {
    std::vector<std::string> probes;
    // "watching", "confirming", "down", "awaiting the run", "running", "verifying".
    std::string phase;
    // The open outage: its start (ms since the Unix epoch) and cause; empty while none is.
    std::optional<std::int64_t> outageSinceMs;
    std::string cause;
    // When ("HH:MM") the next run may come, and why it is held back; empty when nothing
    // holds it back.
    std::optional<std::string> nextAttempt;
    std::string heldBy;
    // The last run's credentials were refused: nothing runs until the script changes or a
    // run is asked for.
    bool credentialsRefused = false;
};

// Something that starts runs on its own: the schedule and watch mode. The session asks
// each trigger at every wake-up whether a run is due, tells it of every run, and the tick
// driver sleeps until the nearest wake-up any trigger asks for. All on the session's
// thread.
class Trigger {
  public:
    virtual ~Trigger() = default;

    // The kind its runs are recorded with.
    virtual TriggerKind kind() const = 0;
    // Milliseconds from now until the trigger wants to be asked again (0: at once); empty
    // while nothing of its own can come due.
    virtual std::optional<std::int64_t> msUntilWake() = 0;
    // Asked at every wake-up: whether a run is due now, and what to log.
    virtual TriggerCall dueNow() = 0;
    // A run begins (started by `by`, recorded as `run`), ends, or the countdown of a run
    // this trigger asked for is cancelled.
    virtual TriggerCall runStarted(TriggerKind by, const RunId& run) = 0;
    virtual TriggerCall runEnded() = 0;
    virtual TriggerCall runCancelled() = 0;
    // What the views add for this trigger: when ("HH:MM") a run it holds back may come;
    // empty when there is nothing to tell.
    virtual std::optional<std::string> statusText() const = 0;
    // A watch's state; empty for any other trigger.
    virtual std::optional<WatchState> watchState() const { return std::nullopt; }
    // The run that just ended had its credentials refused.
    virtual TriggerCall credentialsRefused() { return {}; }
    // Where the trigger tells the events of its own besides the run records (outages, probe
    // rounds), for the script `scriptPath`; `events` may be null.
    virtual void tellEventsTo(RunEvents* /*events*/, const std::string& /*scriptPath*/) {}
};

}  // namespace vintalo
