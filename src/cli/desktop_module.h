#pragma once

#include <optional>
#include <string>

#include "cli/sub_command.h"

namespace vintalo {

// What became of a start of the desktop module.
struct DesktopOutcome {
    // The desktop program's exit code; none when it did not start.
    std::optional<int> exitCode;
    // Why it did not start, for the log's "headless (...)".
    std::string whyNot;
};

// Loads the desktop module (libvintalo_desktop.so), which the headless program never
// maps, and runs the desktop program in it to its end with the line read here. `started`
// is called once the module is there, before it runs.
DesktopOutcome runDesktopModule(const Invocation& invocation, const std::string& scriptPath,
                                void (*started)(const CommandLine& line,
                                                const std::string& scriptPath));

}  // namespace vintalo
