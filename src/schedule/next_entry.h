#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "schedule/regional_time_format.h"

namespace vintalo {

// Milliseconds from `timeOfDay` to the next readable entry of the schedule text (0 when
// one is due at this very moment); empty when no entry can be read.
std::optional<std::int64_t> msUntilNextEntry(const std::string& scheduleText,
                                             const RegionalTimeFormat& format, double timeOfDay);

}  // namespace vintalo
