#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "schedule/regional_time_format.h"

namespace vintalo {

// A value of the desktop entry's Exec key that the launcher hands to the program as one
// argument, whatever the text holds: quoted, with the characters the format reserves
// escaped, a tab as "\t", and "%" doubled. Other control characters have no escape.
std::string desktopExecArgument(std::string_view text);

// A string value of a desktop entry key (TryExec, say) that reads back as `text`: a
// backslash as "\\", a tab as "\t". Line breaks have no place in it (see unwritable).
std::string desktopStringValue(std::string_view text);

// The autostart entry that starts `executable` at login with `scheduleText`. Its TryExec
// names the program too, so that a launcher passes the entry by once the program is gone
// (the package removed) instead of failing to start it at every login.
std::string autostartEntry(const std::string& executable, const std::string& scheduleText);

// "--autostart SCHEDULE" writes $XDG_CONFIG_HOME/autostart/vintalo.desktop (default
// ~/.config/autostart/); "--autostart off" removes it. Says what it did on `out`, or why
// it could not on `err`; returns the exit code. Starts nothing. A schedule text that
// judgeSchedule refuses (in `format`) and text that a desktop entry cannot hold (control
// characters but the tab, invalid UTF-8) are refused with 64; an executable path that it
// cannot hold with 2.
int configureAutostart(const std::string& argument, const std::string& executable,
                       std::ostream& out, std::ostream& err,
                       const RegionalTimeFormat& format = RegionalTimeFormat{});

// The autostart entry of one script: vintalo.desktop, as --autostart writes it, for the
// script the program finds by itself; vintalo-XXXXXXXX.desktop (the hash of the script's
// real path that --timer names its units by) with "--script PATH" for any other.
struct AutostartTarget {
    std::string file;
    std::string executable;
    // Set for a script the program would not find by itself.
    std::optional<std::string> scriptPath = std::nullopt;
};
AutostartTarget autostartTarget(const std::string& executable, const std::string& realScriptPath,
                                bool foundByItself);

// The entry that starts the target's program with `scheduleText` at login.
std::string autostartEntry(const AutostartTarget& target, const std::string& scheduleText);

// Writes the target's entry, after the checks of --autostart; empty, or why it could not.
std::string writeAutostart(const AutostartTarget& target, const std::string& scheduleText,
                           const RegionalTimeFormat& format = RegionalTimeFormat{});
// Removes the entry; empty, or why it could not (an entry that is not there is no fault).
std::string removeAutostart(const AutostartTarget& target);
bool autostartWritten(const AutostartTarget& target);

}  // namespace vintalo
