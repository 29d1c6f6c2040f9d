#include "common/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace vintalo {

void SystemClock::sleepMs(std::int64_t ms) {
    if (ms > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

double SystemClock::timeOfDay() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    return timeOfDayFromParts(local.tm_hour, local.tm_min, local.tm_sec,
                              static_cast<int>(now.tv_nsec / 1000000));
}

std::int64_t SystemClock::elapsedMs() {
    // The boot-time clock goes on through a suspend, unlike the monotonic one.
    timespec now{};
    ::clock_gettime(CLOCK_BOOTTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

std::int64_t steadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double timeOfDayFromParts(int hours, int minutes, int seconds, int milliseconds) {
    const double ms = hours * 3600000.0 + minutes * 60000.0 + seconds * 1000.0 + milliseconds;
    return ms / 86400000.0;
}

}  // namespace vintalo
