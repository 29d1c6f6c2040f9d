#pragma once

#include <string>

namespace vintalo {

// The user's regional conventions for reading a time of day.
struct RegionalTimeFormat {
    std::string timeSeparator = ":";
    std::string decimalSeparator = ".";
    std::string amDesignator = "am";
    std::string pmDesignator = "pm";
};

// The conventions of the user's locale; a convention the locale lacks keeps its default.
RegionalTimeFormat systemTimeFormat();

}  // namespace vintalo
