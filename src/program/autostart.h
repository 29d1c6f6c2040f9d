#pragma once

#include <ostream>
#include <string>
#include <string_view>

#include "schedule/regional_time_format.h"

namespace vintalo {

// A value of the desktop entry's Exec key that the launcher hands to the program as one
// argument, whatever the text holds: quoted, with the characters the format reserves
// escaped, a tab as "\t", and "%" doubled. Other control characters have no escape.
std::string desktopExecArgument(std::string_view text);

// The autostart entry that starts `executable` at login with `scheduleText`.
std::string autostartEntry(const std::string& executable, const std::string& scheduleText);

// "--autostart SCHEDULE" writes $XDG_CONFIG_HOME/autostart/vintalo.desktop (default
// ~/.config/autostart/); "--autostart off" removes it. Says what it did on `out`, or why
// it could not on `err`; returns the exit code. Starts nothing. A schedule text with an
// entry that cannot be read (in `format`), or with nothing that ever comes due, and text
// that a desktop entry cannot hold (control characters but the tab, invalid UTF-8) are
// refused with 64; an executable path that it cannot hold with 2.
int configureAutostart(const std::string& argument, const std::string& executable,
                       std::ostream& out, std::ostream& err,
                       const RegionalTimeFormat& format = RegionalTimeFormat{});

}  // namespace vintalo
