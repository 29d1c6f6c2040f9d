#pragma once

#include <string_view>

namespace vintalo {

// Marks that may stand anywhere in the schedule text, tested case-sensitively as
// substrings at the moment they matter.
inline constexpr std::string_view kNowMark = "now";      // act at start-up, end after a run
inline constexpr std::string_view kRunAtOnceMark = "!";  // with "now": run without countdown
inline constexpr std::string_view kSilentMark = "*";     // no beeps in the countdown

inline bool hasMark(std::string_view scheduleText, std::string_view mark) {
    return scheduleText.find(mark) != std::string_view::npos;
}

}  // namespace vintalo
