#pragma once

#include <string>

#include "schedule/schedule_watch.h"

namespace vintalo {

// The state that several parts of the program share, alive for the whole process.
struct AppState {
    // Schedule entries separated by ";" and the flag marks; the first command-line argument.
    std::string scheduleText;
    // The closing clock read of the previous schedule test.
    ClockReading lastCheckTime;
};

}  // namespace vintalo
