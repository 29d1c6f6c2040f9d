#include <iostream>

#include "cli/sub_commands.h"
#include "script/run_outcome.h"

namespace vintalo {

const SubCommand& versionCommand() {
    static const SubCommand command{
        "version",
        {{"--version", true, false, [](OptionWords&, CommandLine& line) { line.version = true; }}},
        false,
        {},
        {},
        {{150, "  --version      print the version\n"}},
        [](const CommandLine& line) { return line.version; },
        nullptr,
        [](const Invocation&) {
            std::cout << "vintalo_router " << VINTALO_VERSION << "\n";
            return kExitOk;
        },
    };
    return command;
}

}  // namespace vintalo
