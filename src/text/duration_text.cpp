/*
 * Formats milliseconds for the log: a duration in its one or two largest whole units, and a time
 * of day rounded up to the minute.
 */
#include "text/duration_text.h"

#include <cstdio>

namespace vintalo {

namespace {

constexpr std::int64_t kDayMs = 86400000;

}  // namespace

std::string durationText(std::int64_t ms) {
    if (ms < 0) {
        ms = 0;
    }
    // Only 1 to 999 ms stay in milliseconds. A negative or zero value gives "0 s", and each unit
    // below is rounded down, so 1500 ms gives "1 s".
    if (ms < 1000 && ms % 1000 != 0) {
        return std::to_string(ms) + " ms";
    }
    const std::int64_t seconds = ms / 1000;
    if (seconds < 60) {
        return std::to_string(seconds) + " s";
    }
    const std::int64_t minutes = seconds / 60;
    if (minutes < 60) {
        const std::int64_t rest = seconds % 60;
        return std::to_string(minutes) + " min" +
               (rest != 0 ? " " + std::to_string(rest) + " s" : "");
    }
    const std::int64_t rest = minutes % 60;
    return std::to_string(minutes / 60) + " h" +
           (rest != 0 ? " " + std::to_string(rest) + " min" : "");
}

std::string clockTextRoundedUp(std::int64_t ms) {
    ms %= kDayMs;
    if (ms < 0) {
        ms += kDayMs;
    }
    // Adding 59999 rounds up, and the modulo wraps a day's last minute to midnight: 61000 gives
    // "00:02", and 86399001 gives 1440 minutes, so "00:00".
    const std::int64_t minutes = (ms + 59999) / 60000 % (24 * 60);
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60),
                  static_cast<int>(minutes % 60));
    return text;
}

}  // namespace vintalo
