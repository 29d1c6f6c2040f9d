#pragma once

namespace vintalo {

// Processes every message pending for the user-interface thread, then returns.
// A script run calls it at fixed points so that ticks, clicks and menus stay alive.
class MessagePump {
  public:
    virtual ~MessagePump() = default;
    virtual void pump() = 0;
};

}  // namespace vintalo
