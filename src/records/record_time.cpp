/*
 * Converts between epoch milliseconds and local calendar text through localtime_r, strftime and
 * mktime. The formatters return "?" when the zone cannot place a time or the text does not fit its
 * buffer. The day-boundary functions fall back to nominal 24-hour days in that case.
 * parseLocalDate checks the text and the calendar itself before handing the fields to mktime with
 * tm_isdst = -1, so the zone's own rule picks the offset.
 */
#include "records/record_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace vintalo {

namespace {

// A day without a change of the clocks; only a fallback where the zone cannot place a time.
constexpr std::int64_t kNominalDayMs = 86400000;

// The local calendar time of `epochMs`; false when the system cannot place it.
bool localParts(std::int64_t epochMs, std::tm& parts) {
    // Floors instead of truncating for times before the epoch: -1 ms gives (-1 - 999) / 1000 = -1
    // s, that is 23:59:59 of the previous day, where truncation would give second 0.
    const std::int64_t seconds = epochMs >= 0 ? epochMs / 1000 : (epochMs - 999) / 1000;
    const auto time = static_cast<std::time_t>(seconds);
    return ::localtime_r(&time, &parts) != nullptr;
}

std::string formatLocal(std::int64_t epochMs, const char* pattern) {
    std::tm parts{};
    if (!localParts(epochMs, parts)) {
        return "?";
    }
    char text[64];
    // strftime returns 0 when the text does not fit the 64 bytes, and that case is shown as "?".
    const std::size_t length = std::strftime(text, sizeof text, pattern, &parts);
    return length == 0 ? std::string("?") : std::string(text, length);
}

// Pads only values 0..9 with a leading zero; callers pass minutes or seconds in 0..59.
std::string twoDigits(std::int64_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Does no bounds check: callers must ensure at + count is within text. parseLocalDate fixes the
// length to 10 or 16 before any call. Digits accumulate in decimal, so "07" gives 7, and any
// non-digit fails.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// Gregorian rule: 2024 and 2000 are leap years, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must be 1..12; parseLocalDate checks the month range before this is reached, thanks to the
// short-circuit order of its condition.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::int64_t currentEpochMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string isoLocalTime(std::int64_t epochMs) {
    std::tm parts{};
    if (!localParts(epochMs, parts)) {
        return "?";
    }
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    if (length == 0) {
        return "?";
    }
    // Keeps the milliseconds in 0..999 for negative times too: -1 ms gives ((-1 % 1000) + 1000) %
    // 1000 = 999, which matches the floored second from localParts.
    const std::int64_t millis = ((epochMs % 1000) + 1000) % 1000;
    // tm_gmtoff is seconds east of UTC: 3600 gives 60 minutes and "+01:00"; -16200 gives 270
    // minutes and "-04:30".
    const long offset = parts.tm_gmtoff;
    const long minutes = (offset < 0 ? -offset : offset) / 60;
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%03lld%c%02ld:%02ld", static_cast<long long>(millis),
                  offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(text, length) + tail;
}

std::string localDateTime(std::int64_t epochMs) {
    return formatLocal(epochMs, "%Y-%m-%d %H:%M:%S");
}

std::string localTimeOfDay(std::int64_t epochMs) {
    return formatLocal(epochMs, "%H:%M:%S");
}

std::string localHourMinute(std::int64_t epochMs) {
    return formatLocal(epochMs, "%H:%M");
}

std::string localDate(std::int64_t epochMs) {
    return formatLocal(epochMs, "%Y-%m-%d");
}

namespace {

// Local midnight of the day of `epochMs` moved by `days`; the zone's own rule decides
// the offset of that midnight.
std::int64_t localMidnight(std::int64_t epochMs, int days) {
    std::tm parts{};
    if (!localParts(epochMs, parts)) {
        return epochMs + days * kNominalDayMs;
    }
    parts.tm_hour = 0;
    parts.tm_min = 0;
    parts.tm_sec = 0;
    // mktime normalises an out-of-range day: the 31st plus one day becomes the 1st of the next
    // month. tm_isdst = -1 makes it pick the offset in force at that midnight.
    parts.tm_mday += days;
    parts.tm_isdst = -1;
    const std::time_t time = std::mktime(&parts);
    // mktime's error value is (time_t)-1; that case falls back to nominal days.
    if (time == static_cast<std::time_t>(-1)) {
        return epochMs + days * kNominalDayMs;
    }
    return static_cast<std::int64_t>(time) * 1000;
}

}  // namespace

std::int64_t localDayStart(std::int64_t epochMs) {
    return localMidnight(epochMs, 0);
}

std::int64_t nextLocalDayStart(std::int64_t epochMs) {
    const std::int64_t next = localMidnight(epochMs, 1);
    // A zone whose clocks skip midnight itself: mktime may give back the same instant.
    return next > epochMs ? next : epochMs + kNominalDayMs;
}

std::string durationColumnText(std::int64_t ms) {
    // Negative durations show as "0 s". For example, 3725000 ms is 3725 s, which gives 3725 / 3600
    // = 1 h and 3725 / 60 % 60 = 2, shown as "1 h 02 min".
    const std::int64_t seconds = ms > 0 ? ms / 1000 : 0;
    if (seconds < 60) {
        return std::to_string(seconds) + " s";
    }
    if (seconds < 3600) {
        return std::to_string(seconds / 60) + " min " + twoDigits(seconds % 60) + " s";
    }
    return std::to_string(seconds / 3600) + " h " + twoDigits(seconds / 60 % 60) + " min";
}

std::optional<std::int64_t> parseLocalDate(std::string_view text) {
    // YYYY-MM-DD, optionally followed by THH:MM.
    if (text.size() != 10 && text.size() != 16) {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    if (!readDigits(text, 0, 4, year) || text[4] != '-' || !readDigits(text, 5, 2, month) ||
        text[7] != '-' || !readDigits(text, 8, 2, day)) {
        return std::nullopt;
    }
    if (text.size() == 16 && (text[10] != 'T' || !readDigits(text, 11, 2, hour) ||
                              text[13] != ':' || !readDigits(text, 14, 2, minute))) {
        return std::nullopt;
    }
    // Rejects days the calendar lacks: 2023-02-29 fails and 2024-02-29 passes. hour and minute
    // cannot be negative because readDigits reads digits only.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) ||
        hour > 23 || minute > 59) {
        return std::nullopt;
    }
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_isdst = -1;  // the zone's own rule for that day
    const std::time_t time = std::mktime(&parts);
    if (time == static_cast<std::time_t>(-1)) {
        return std::nullopt;  // a whole local minute is never one second before the epoch
    }
    return static_cast<std::int64_t>(time) * 1000;
}

}  // namespace vintalo
