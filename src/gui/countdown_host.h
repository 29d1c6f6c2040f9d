#pragma once

#include "common/notifier.h"

namespace vintalo {

// What the countdown window's buttons act on: the session around it.
class CountdownHost {
  public:
    virtual ~CountdownHost() = default;
    // OK: the script runs now; returns when the run is over.
    virtual void confirmCountdown() = 0;
    // Cancel: back to 0; in the "now" mode the end of the program.
    virtual void cancelCountdown() = 0;
    // The window was closed before it became the main window: out of sight, no reset.
    virtual void countdownClosed() = 0;
    virtual void requestEnd() = 0;
    // The system's default beep.
    virtual void beep() = 0;
    virtual Notifier& notifier() = 0;
};

}  // namespace vintalo
