/*
 * Defines the check sub-command, picked when --check was read. Its run resolves the script path
 * from the line and opens the user's secret store and the schedule store kept in its default file.
 * It passes these, with the schedule text, the system time format and the current time, to
 * checkScript, which writes its report to standard output. The run also passes a note built from
 * the script path, whether --script gave it, and the executable's directory, and returns
 * checkScript's result.
 */
#include <ctime>
#include <iostream>

#include "cli/script_check.h"
#include "cli/sub_commands.h"
#include "instance/schedule_store.h"
#include "process/script_location.h"
#include "schedule/regional_time_format.h"
#include "secrets/user_secret_store.h"

namespace vintalo {

namespace {

int checkCommandLine(const Invocation& invocation) {
    const CommandLine& line = invocation.line;
    const std::string scriptPath = scriptOf(line);
    UserSecretStore secrets;
    const ScheduleStore kept(ScheduleStore::defaultFile());
    return checkScript(
        std::cout,
        {scriptPath, line.scheduleText, systemTimeFormat(), std::time(nullptr), &secrets, &kept},
        missingScriptNote(scriptPath, line.scriptPath.has_value(), executableDirectory()));
}

}  // namespace

const SubCommand& checkCommand() {
    static const SubCommand command{
        "check",
        {{"--check", false, false, [](OptionWords&, CommandLine& line) { line.check = true; }}},
        true,
        {{20, "vintalo_router [SCHEDULE] --check [--script PATH]\n"}},
        {},
        {{20, R"(  --check        read the script and SCHEDULE and report them, with warnings;
                 nothing is connected, shown or started
)"}},
        [](const CommandLine& line) { return line.check; },
        nullptr,
        checkCommandLine,
    };
    return command;
}

}  // namespace vintalo
