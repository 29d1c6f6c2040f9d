#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/sub_commands.h"
#include "process/standard_descriptors.h"
#include "script/run_outcome.h"

int main(int argc, char** argv) {
    vintalo::keepStandardDescriptorsOpen();
    // Read before Qt sees the command line, which would eat options such as "-style".
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const vintalo::CommandLine line = vintalo::parseCommandLine(args);
    if (!line.error.empty()) {
        std::cerr << "vintalo_router: " << line.error << "\nTry 'vintalo_router --help'.\n";
        return vintalo::kExitUsage;
    }
    return vintalo::chosenSubCommand(line).action({line, argc, argv});
}
