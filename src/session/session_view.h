#pragma once

#include "session/run_recorder.h"

namespace vintalo {

// How a session shows itself: the countdown window and the tray icon on the desktop, the
// run log headless. Messages go through the Notifier (boxes on the desktop, the log
// headless); the desktop asks for a schedule itself, before the session starts.
class SessionView {
  public:
    virtual ~SessionView() = default;
    // The countdown starts, or, while it runs, comes to the front; it goes on untouched.
    virtual void showCountdown() = 0;
    // One step of the countdown: `value` of Session::kCountdownSteps (the full bar again
    // on the step that runs the script); `audible` unless the schedule is silent.
    virtual void stepCountdown(int value, bool audible) = 0;
    // Back to 0 and out of sight: every run starts with it, and so does Cancel.
    virtual void resetCountdown() = 0;
    // The schedule, the next due time or the last outcome may have changed.
    virtual void statusChanged() = 0;
    // A run begins, and ends with what it came to.
    virtual void runStarted() {}
    virtual void runEnded(const RunReport& /*report*/) {}
};

}  // namespace vintalo
