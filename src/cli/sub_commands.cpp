#include "cli/sub_commands.h"

#include <stdexcept>

#include "process/script_location.h"

namespace vintalo {

const std::vector<const SubCommand*>& subCommands() {
    static const std::vector<const SubCommand*> all = {
        &helpCommand(),   &versionCommand(), &autostartCommand(), &timerCommand(),
        &pinCommand(),    &secretCommand(),  &historyCommand(),   &outagesCommand(),
        &reportCommand(), &statusCommand(),  &checkCommand(),     &runCommand(),
    };
    return all;
}

const SubCommand& chosenSubCommand(const CommandLine& line) {
    for (const SubCommand* command : subCommands()) {
        if (command->asked(line)) {
            return *command;
        }
    }
    throw std::logic_error("no sub-command takes the line");
}

bool looksLikeOption(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') {
        return false;
    }
    const char second = word[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

bool wasGiven(const std::vector<std::string>& given, const char* name) {
    for (const std::string& option : given) {
        if (option == name) {
            return true;
        }
    }
    return false;
}

std::string scriptOf(const CommandLine& line) {
    return line.scriptPath ? *line.scriptPath : locateScript(executableDirectory());
}

}  // namespace vintalo
