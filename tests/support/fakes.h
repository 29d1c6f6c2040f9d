#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"

namespace vintalo::test {

// A clock that never blocks: sleeping only moves virtual time on.
class VirtualClock final : public Clock {
  public:
    void sleepMs(std::int64_t ms) override {
        sleeps.push_back(ms);
        nowMs += ms;
        steadyMs += ms;
        if (onSleep) {
            onSleep(ms);
        }
    }
    double timeOfDay() override { return static_cast<double>(nowMs % 86400000) / 86400000.0; }
    std::int64_t elapsedMs() override { return steadyMs; }
    // Time passing without a sleep, as between two timer ticks.
    void advance(std::int64_t ms) {
        nowMs += ms;
        steadyMs += ms;
    }
    std::int64_t totalSleptMs() const {
        std::int64_t sum = 0;
        for (auto ms : sleeps) {
            sum += ms;
        }
        return sum;
    }

    std::int64_t nowMs =
        0;  // milliseconds since midnight; a test may set it, as a user sets the clock
    std::int64_t steadyMs = 0;
    std::vector<std::int64_t> sleeps;
    std::function<void(std::int64_t)> onSleep;
};

// Counts pumps and lets a test act inside them, as a tick or a click would.
class FakePump final : public MessagePump {
  public:
    void pump() override {
        ++count;
        if (onPump) {
            onPump();
        }
    }
    void stopIfRequested() override {
        if (onStopCheck) {
            onStopCheck();
        }
    }
    int count = 0;
    std::function<void()> onPump;
    // Called where the runner asks whether to stop; may throw RunStopped.
    std::function<void()> onStopCheck;
};

class RecordingNotifier final : public Notifier {
  public:
    void scriptMessage(const std::string& text) override {
        scriptMessages.push_back(text);
        if (onMessage) {
            onMessage();
        }
    }
    void errorReport(const std::string& text) override { errorReports.push_back(text); }

    std::vector<std::string> scriptMessages;
    std::vector<std::string> errorReports;
    std::function<void()> onMessage;
};

}  // namespace vintalo::test
