#pragma once

#include "common/message_pump.h"
#include "process/stop_signal.h"

namespace vintalo {

// The Qt message pump of the program: after the pending events it stops the run
// (RunStopped) once a stop signal has come, so a run ends before its next line and a
// wait within one pass of 100 ms.
class StoppingPump final : public MessagePump {
  public:
    explicit StoppingPump(StopSignal& stop) : stop_(stop) {}
    void pump() override;
    void stopIfRequested() override;

  private:
    StopSignal& stop_;
};

}  // namespace vintalo
