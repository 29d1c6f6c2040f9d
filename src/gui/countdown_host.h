#pragma once

#include <functional>
#include <string>

#include "common/notifier.h"

namespace vintalo {

// What the countdown window needs from the application around it.
class CountdownHost {
  public:
    virtual ~CountdownHost() = default;
    // Runs the script; returns when the run is over.
    virtual void runScript() = 0;
    virtual const std::string& scheduleText() = 0;
    virtual void requestEnd() = 0;
    // The tick's schedule test: calls `showWindow` for every entry that came due since
    // the previous test.
    virtual void testSchedule(const std::function<void()>& showWindow) = 0;
    virtual void refreshTrayHint() = 0;
    // The system's default beep.
    virtual void beep() = 0;
    virtual Notifier& notifier() = 0;
};

}  // namespace vintalo
