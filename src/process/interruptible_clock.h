#pragma once

#include "common/clock.h"
#include "process/stop_signal.h"

namespace vintalo {

// The system clock whose sleeps end early at a stop signal, so that the fixed pauses
// of a run (after connecting, before closing, after a request) never hold up the end.
class InterruptibleClock final : public Clock {
  public:
    explicit InterruptibleClock(StopSignal& stop) : stop_(stop) {}

    void sleepMs(std::int64_t ms) override { stop_.sleepMs(ms); }
    double timeOfDay() override { return system_.timeOfDay(); }
    std::int64_t elapsedMs() override { return system_.elapsedMs(); }

  private:
    StopSignal& stop_;
    SystemClock system_;
};

}  // namespace vintalo
