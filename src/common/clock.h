#pragma once

#include <cstdint>

namespace vintalo {

// Sleeping and reading the time of day. The program uses the system clock;
// tests use a virtual one so that long waits pass at once.
class Clock {
  public:
    virtual ~Clock() = default;
    // Blocks the calling thread for `ms` milliseconds. Pumps no messages.
    virtual void sleepMs(std::int64_t ms) = 0;
    // The local time of day as a fraction of a day since midnight, in whole milliseconds.
    virtual double timeOfDay() = 0;
    // Milliseconds on a steady clock that also runs while the machine sleeps; only
    // differences between two reads mean anything.
    virtual std::int64_t elapsedMs() = 0;
};

class SystemClock final : public Clock {
  public:
    void sleepMs(std::int64_t ms) override;
    double timeOfDay() override;
    std::int64_t elapsedMs() override;
};

// Milliseconds on the process's steady clock, never the virtual one: for rate limits and
// hand-shake deadlines that run on real time in tests too.
std::int64_t steadyMs();

// Fraction of a day for a time given in its parts; midnight is 0, no value reaches 1.
double timeOfDayFromParts(int hours, int minutes, int seconds, int milliseconds);

}  // namespace vintalo
