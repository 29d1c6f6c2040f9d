#pragma once

#include <cstdint>

namespace vintalo {

// SIGINT, SIGTERM and SIGHUP as the end request of the program, headless or on the
// desktop. The first signal sets a flag and makes a pipe readable (which wakes the event
// loop and any sleep below); a second one ends the process at once with exit code 2.
// SIGHUP that the program was started with ignored (nohup) stays ignored. One object a
// process.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool requested() const;
    // The signal that came first, 0 before one came.
    int signalNumber() const;
    // "SIGINT", "SIGTERM" or "SIGHUP" for the signal that came first.
    const char* signalName() const;
    // Readable once a signal has come; read it empty with drain().
    int wakeFd() const;
    void drain();
    // Sleeps `ms` milliseconds, or less when a signal comes.
    void sleepMs(std::int64_t ms);
};

}  // namespace vintalo
