/*
 * Defines the history sub-command. --history, with an optional count N, and --json fill in the
 * CommandLine; the predicate that marks a line as this command tests only that historyCount holds
 * a value. readHistory sets the default count before it looks at the next word, so a bare
 * --history still fills that value. The line check refuses --json without --history. The run
 * prints the recorded runs from the state directory to standard output, and problems to standard
 * error.
 */
#include <iostream>

#include "cli/sub_commands.h"
#include "files/xdg_paths.h"
#include "records/history_printer.h"
#include "records/record_commands.h"

namespace vintalo {

namespace {

// A count of runs: digits only, from 1 up; the store keeps fewer than a billion anyway.
std::optional<std::size_t> positiveCount(const std::string& arg) {
    // Only decimal digits pass: an empty word, a sign or a space gives nothing.
    if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Leading zeros are dropped, so an all-zero word such as "000" counts as 0 runs and is
    // refused.
    const std::size_t first = arg.find_first_not_of('0');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::string digits = arg.substr(first);
    // More than nine significant digits are clamped, so stoul can never overflow: "0012" gives 12,
    // and "12345678901" gives 999999999.
    return digits.size() > 9 ? std::size_t{999999999} : std::stoul(digits);
}

void readHistory(OptionWords& words, CommandLine& line) {
    // Set first, so that --history with no count still gives the command's predicate a value (the
    // default).
    line.historyCount = kDefaultHistoryRuns;
    // A word after it that is no option is its count, or a mistake: never ignored.
    if (words.next() != nullptr && !looksLikeOption(*words.next())) {
        const std::string& count = *words.take();
        // A bad count empties historyCount as well as setting the error, so the line is refused
        // either way.
        line.historyCount = positiveCount(count);
        if (!line.historyCount) {
            line.error = "--history takes a number of runs from 1 up, not \"" + count + "\"";
        }
    }
}

}  // namespace

const SubCommand& historyCommand() {
    static const SubCommand command{
        "history",
        {{"--history", false, true, readHistory},
         {"--json", false, false, [](OptionWords&, CommandLine& line) { line.json = true; }}},
        false,
        {{60, "vintalo_router --history [N] [--json]\n"}},
        {},
        {{90, R"(  --history [N]  print the last N runs of every script (default 20), newest first,
                 under a header: when, trigger, outcome, failing line and command,
                 duration, script, verification, error
  --json         with --history: one JSON object a line, for scripts
)"}},
        [](const CommandLine& line) { return line.historyCount.has_value(); },
        [](const CommandLine& line, const std::vector<std::string>&) {
            return line.json && !line.historyCount ? std::string("--json goes with --history")
                                                   : std::string();
        },
        [](const Invocation& invocation) {
            const CommandLine& line = invocation.line;
            // The dereference holds because this run is only reached for a line whose historyCount
            // the predicate above found set.
            return printHistoryCommand(stateDirectory(), *line.historyCount, line.json, std::cout,
                                       std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
