#pragma once

#include <cstdint>
#include <string>

namespace vintalo {

// A duration for the log, in whole units: "250 ms", "47 s", "3 min", "6 min 30 s",
// "1 h", "2 h 5 min" (seconds are dropped from an hour on, rounded down).
std::string durationText(std::int64_t ms);

// A time of day, `ms` after midnight (any value, taken modulo a day), as "HH:MM",
// rounded up to the next whole minute: "may come at" never names a time too early.
std::string clockTextRoundedUp(std::int64_t ms);

}  // namespace vintalo
