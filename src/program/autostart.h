#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace vintalo {

// A value of the desktop entry's Exec key that the launcher hands to the program as one
// argument, whatever the text holds: quoted, with the characters the format reserves
// escaped, and "%" doubled.
std::string desktopExecArgument(std::string_view text);

// The autostart entry that starts `executable` at login with `scheduleText`.
std::string autostartEntry(const std::string& executable, const std::string& scheduleText);

// "--autostart SCHEDULE" writes $XDG_CONFIG_HOME/autostart/vintalo.desktop (default
// ~/.config/autostart/); "--autostart off" removes it. Says what it did on `out`, or why
// it could not on `err`; returns the exit code. Starts nothing.
int configureAutostart(const std::string& argument, const std::string& executable,
                       std::ostream& out, std::ostream& err);

}  // namespace vintalo
