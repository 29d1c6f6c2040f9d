#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// Times in the run records are milliseconds since the Unix epoch (UTC); they are shown in
// the local time zone of whoever reads them.

// The latest time a record may hold: 9999-12-31T23:59:59.999Z. A line with a time outside
// 0..kLatestRecordMs is damaged.
inline constexpr std::int64_t kLatestRecordMs = 253402300799999;

std::int64_t currentEpochMs();

// 2026-12-15T03:00:00.123+01:00
std::string isoLocalTime(std::int64_t epochMs);

// 2026-12-15 03:00:00
std::string localDateTime(std::int64_t epochMs);

// 03:00:00
std::string localTimeOfDay(std::int64_t epochMs);

// 03:00
std::string localHourMinute(std::int64_t epochMs);

// 2026-12-15
std::string localDate(std::int64_t epochMs);

// The local midnight that begins the day of `epochMs`, and the one that ends it (23 or 25
// hours later on a day the clocks change).
std::int64_t localDayStart(std::int64_t epochMs);
std::int64_t nextLocalDayStart(std::int64_t epochMs);

// "0 s", "47 s", "2 min 05 s", "1 h 02 min"; whole seconds, rounded down.
std::string durationColumnText(std::int64_t ms);

// A local date "YYYY-MM-DD" (its midnight) or date and time "YYYY-MM-DDTHH:MM", as
// milliseconds since the epoch; nullopt for anything else or a day the calendar lacks.
std::optional<std::int64_t> parseLocalDate(std::string_view text);

}  // namespace vintalo
