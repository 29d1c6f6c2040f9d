#pragma once

namespace vintalo {

// Processes every message pending for the user-interface thread, then returns.
// A script run calls it at fixed points so that ticks, clicks and menus stay alive.
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void pump() = 0;
    // Throws RunStopped (common/run_stop.h) when the program has been asked to stop a
    // run, without processing messages: the runner asks after each command line, so a
    // stop that came during a line ends the run at that line. Never throws by default.
    virtual void stopIfRequested() {}
};

}  // namespace vintalo
