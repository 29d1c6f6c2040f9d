#pragma once

#include <vector>

#include "cli/sub_command.h"

namespace vintalo {

// The registry: every sub-command, in the order the line is asked which it wants (the
// printing ones before the run, which is what a line without any of theirs asks for).
const std::vector<const SubCommand*>& subCommands();

// The sub-command the line asks for; the line must have been read without error.
const SubCommand& chosenSubCommand(const CommandLine& line);

// The rows of the registry, each defined in a file of its own (NAME_command.cpp).
const SubCommand& helpCommand();
const SubCommand& versionCommand();
const SubCommand& autostartCommand();
const SubCommand& timerCommand();
const SubCommand& pinCommand();
const SubCommand& secretCommand();
const SubCommand& historyCommand();
const SubCommand& outagesCommand();
const SubCommand& reportCommand();
const SubCommand& statusCommand();
const SubCommand& checkCommand();
const SubCommand& runCommand();

}  // namespace vintalo
