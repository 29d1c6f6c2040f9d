#include "cli/command_line.h"

#include <cstdint>
#include <string>
#include <vector>

#include "cli/sub_commands.h"

namespace vintalo {

namespace {

// How messages name the schedule text among the options.
constexpr const char* kScheduleWord = "SCHEDULE";

// The sub-commands an option serves, one bit each in the order of the registry.
using Tasks = std::uint64_t;

// An option of the line, in its order: its row, and how a message names it.
struct GivenOption {
    const OptionRow* row;  // null: the schedule text
    std::string shown;
};

const OptionRow* rowOf(const std::string& word) {
    for (const SubCommand* command : subCommands()) {
        for (const OptionRow& row : command->options) {
            if (word == row.name) {
                return &row;
            }
        }
    }
    return nullptr;
}

// Every sub-command for an option that goes with all; else the sub-commands that list it,
// or that take the schedule text.
Tasks tasksOf(const OptionRow* row) {
    Tasks tasks = 0;
    Tasks bit = 1;
    for (const SubCommand* command : subCommands()) {
        bool serves = row == nullptr && command->takesSchedule;
        for (const OptionRow& listed : command->options) {
            serves = serves || (row != nullptr && (row->withEvery || listed.name == row->name));
        }
        for (const char* name : command->borrowed) {
            serves = serves || (row != nullptr && std::string(name) == row->name);
        }
        if (serves) {
            tasks |= bit;
        }
        bit <<= 1;
    }
    return tasks;
}

// The first option given twice that may stand once, or the first pair that serves no
// sub-command in common, in the order of the line; empty when the line asks for one thing.
// Options that agree pairwise agree all together: a line whose options all share one
// sub-command asks for it.
std::string conflictError(const std::vector<GivenOption>& given) {
    for (std::size_t later = 0; later < given.size(); ++later) {
        const OptionRow* row = given[later].row;
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (row != nullptr && row->once && given[earlier].row == row) {
                return given[later].shown + " is given twice";
            }
            if ((tasksOf(given[earlier].row) & tasksOf(row)) == 0) {
                return given[earlier].shown + " and " + given[later].shown +
                       " cannot be used together";
            }
        }
    }
    return {};
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const OptionRow* row = looksLikeOption(arg) ? rowOf(arg) : nullptr;
        if (row != nullptr) {
            given.push_back({row, arg});
            OptionWords words(args, i);
            row->read(words, line);
            if (words.stopped()) {
                return line;
            }
            i = words.at();
        } else if (looksLikeOption(arg)) {
            if (line.error.empty()) {
                line.error = "unknown option " + arg;
            }
        } else if (!line.scheduleText) {
            line.scheduleText = arg;
            given.push_back({nullptr, "the schedule text \"" + arg + "\""});
        }
    }
    if (line.error.empty()) {
        line.error = conflictError(given);
    }
    std::vector<std::string> names;
    for (const GivenOption& option : given) {
        names.push_back(option.row != nullptr ? option.row->name : kScheduleWord);
    }
    for (const SubCommand* command : subCommands()) {
        if (line.error.empty() && command->lineError != nullptr) {
            line.error = command->lineError(line, names);
        }
    }
    return line;
}

}  // namespace vintalo
