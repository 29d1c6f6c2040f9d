#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "schedule/regional_time_format.h"

namespace vintalo {

// The schedule text's entries as systemd calendar events, for OnCalendar=.
struct TimerCalendar {
    // "*-*-* 03:00:00", "*-*-* 07:45:30.250": the readable entries in their order, each once.
    std::vector<std::string> calendars;
    // The entries that cannot be read, as written.
    std::vector<std::string> unreadable;
};

// Reads the schedule text as the program does (marks removed, entries split at ";", each
// a time of day in the user's regional format).
TimerCalendar timerCalendarLines(const std::string& scheduleText, const RegionalTimeFormat& format);

// What `systemd-analyze calendar` says of `calendars` (normalized form and next elapse of
// each), or nothing when the tool is not there or fails.
std::optional<std::string> systemdCalendarReport(const std::vector<std::string>& calendars);

// "vintalo-" and eight hex digits of a hash of the script's real path: the same script
// always gets the same pair of units, another script another pair.
std::string timerUnitName(const std::string& realScriptPath);

struct TimerUnits {
    std::string name;     // without ".timer" / ".service"
    std::string timer;    // the text of NAME.timer
    std::string service;  // the text of NAME.service
};

struct TimerUnitsResult {
    std::optional<TimerUnits> units;
    std::string error;  // why there are none
};

// The user timer and the one-shot service that runs `executable --headless now! --script
// PATH` at the schedule's times (Persistent=true: a time missed while the machine was off
// runs at the next start). None when no entry can be read, when the schedule text is
// refused (judgeSchedule: an entry that can never come due), or when a path holds what a
// unit cannot carry.
TimerUnitsResult timerUnits(const std::string& scheduleText, const RegionalTimeFormat& format,
                            const std::string& executable, const std::string& realScriptPath);

// Where logind marks the users whose systemd runs while they are not logged in
// ("loginctl enable-linger USER" makes a file named after the user there).
inline constexpr const char* kLingerFolder = "/var/lib/systemd/linger";

// The name of the user the program runs as.
std::string currentUserName();

// Whether `user`'s systemd runs without a login: a file of that name in `lingerFolder`.
bool lingerEnabled(const std::string& user, const std::string& lingerFolder = kLingerFolder);

// "--timer SCHEDULE" writes the pair for the script to $XDG_CONFIG_HOME/systemd/user/
// (default ~/.config/systemd/user/) and prints it with the systemctl line that enables
// it, and, while lingering is off for the user (see lingerEnabled), the loginctl line
// without which the timer runs only while the user is logged in; "--timer off" removes the
// pair of the script (and the link `enable` made). Starts nothing. Returns the exit code: 0, 64 for
// a schedule or path that cannot be used, 66 without the script file, 2 when a file cannot be
// written or removed.
int configureTimer(const std::string& argument, const std::string& scriptPath,
                   const std::string& executable, const RegionalTimeFormat& format,
                   std::ostream& out, std::ostream& err,
                   const std::string& lingerFolder = kLingerFolder);

}  // namespace vintalo
