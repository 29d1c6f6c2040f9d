#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "schedule/regional_time_format.h"

namespace vintalo {

// The schedule text without its marks: every "*", then every "now", then every "!"
// removed, each pass over the result of the one before.
std::string stripScheduleFlags(std::string_view text);

// Reads one schedule entry as a time of day (fraction of a day since midnight).
// Accepts "h", "h:m", "h:m:s" and "h:m:s.ms", with blanks between the parts and an AM
// or PM designator before or after; empty when the entry is no valid time.
std::optional<double> parseTimeOfDay(std::string_view entry, const RegionalTimeFormat& format);

}  // namespace vintalo
