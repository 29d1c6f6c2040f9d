#pragma once

#include <string>

namespace vintalo {

// The state that several parts of the program share, alive for the whole process.
struct AppState {
    // Schedule entries separated by ";" and the flag marks; the first command-line argument.
    std::string scheduleText;
    // Time of day (fraction of a day) of the previous schedule test.
    double lastCheckTime = 0.0;
};

}  // namespace vintalo
