#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vintalo {

// The command line: only the exact option words below are options, wherever they stand;
// the first other argument is the schedule text, as it always was, and the rest is
// ignored, so a schedule text such as "now!" or "07:45;now" keeps its meaning. A word
// that begins like an option ("--", or "-" and a letter) but names none is an error.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool check = false;
    std::optional<std::string> scriptPath;  // --script PATH
    std::optional<std::string> pinUrl;      // --pin URL
    std::optional<std::string> autostart;   // --autostart SCHEDULE|off
    std::optional<std::string> scheduleText;
    // Set when the line cannot be used ("--script" without a path, "--pin" without a URL,
    // "--autostart" without a schedule text or "off", an unknown option).
    std::string error;
};

// `args` excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of --help, exit codes included.
std::string helpText();

}  // namespace vintalo
