/*
 * Builds the --help text from the help parts that every sub-command offers, and defines the help
 * sub-command that prints it. inPlace gathers one kind of part, the usage lines, the about text or
 * the option help, from each sub-command in subCommands order and sorts the parts by place.
 * helpText joins the three kinds under fixed headings and ends with the notes on the log and the
 * exit codes.
 */
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/sub_commands.h"
#include "script/run_outcome.h"

namespace vintalo {

namespace {

constexpr const char* kOptionsHeading =
    R"(Options (exact words, anywhere on the line; any other word that begins with "--",
or with "-" and a letter, is a usage error, as no schedule text begins so; options
of two of the forms above, such as --timer and --autostart, cannot be used together):
)";

constexpr const char* kClosing = R"(
The run log goes to standard error and to $XDG_STATE_HOME/vintalo/vintalo.log
(default ~/.local/state/vintalo/); secrets are written as ****. Beside it,
records.jsonl keeps the last 1000 runs and the outages.

Exit codes:
  0   the run (or the program) ended normally with every line run; --check: no warning
  1   the run completed but an HTTP operation failed; --check: warnings;
      --history, --outages, --status, --report: the records cannot be read
  2   the run ended early (conectar failed, esperar timed out, an error, a signal);
      --report: the file cannot be written
  64  bad command-line use (an unknown option, an option without its argument, two
      options that cannot be used together); a schedule text that can never come
      due (an entry that is no time of day, or neither a time of day nor "now")
  66  no script file
  75  the other front end (desktop or headless) already runs this script, or a
      program holding it gives no answer: nothing was handed over
)";

// The parts of every sub-command that `partsOf` picks, in the order of their places.
template <typename Parts>
std::vector<HelpPart> inPlace(Parts partsOf) {
    std::vector<HelpPart> parts;
    for (const SubCommand* command : subCommands()) {
        const std::vector<HelpPart>& own = partsOf(*command);
        parts.insert(parts.end(), own.begin(), own.end());
    }
    // Stable, so parts with the same place keep the order of subCommands.
    std::stable_sort(parts.begin(), parts.end(),
                     [](const HelpPart& a, const HelpPart& b) { return a.place < b.place; });
    return parts;
}

// Prints to standard output and returns kExitOk, whatever else the line holds.
int printHelp(const Invocation&) {
    std::cout << helpText();
    return kExitOk;
}

}  // namespace

std::string helpText() {
    std::ostringstream text;
    bool first = true;
    for (const HelpPart& part : inPlace([](const SubCommand& c) -> auto& { return c.usage; })) {
        std::istringstream lines(part.text);
        for (std::string line; std::getline(lines, line);) {
            // Each line of each usage part is one usage line: the very first gets "Usage: ", the
            // others seven spaces, the width of that prefix, so they line up.
            text << (first ? "Usage: " : "       ") << line << "\n";
            first = false;
        }
    }
    for (const HelpPart& part : inPlace([](const SubCommand& c) -> auto& { return c.about; })) {
        text << "\n" << part.text;
    }
    text << "\n" << kOptionsHeading;
    for (const HelpPart& part :
         inPlace([](const SubCommand& c) -> auto& { return c.optionHelp; })) {
        text << part.text;
    }
    text << kClosing;
    return text.str();
}

// --help and -h both only set help; the command is picked when help is set, and its option help
// stands at place 160.
const SubCommand& helpCommand() {
    static const SubCommand command{
        "help",
        {{"--help", true, false, [](OptionWords&, CommandLine& line) { line.help = true; }},
         {"-h", true, false, [](OptionWords&, CommandLine& line) { line.help = true; }}},
        false,
        {},
        {},
        {{160, "  -h, --help     print this text\n"}},
        [](const CommandLine& line) { return line.help; },
        nullptr,
        printHelp,
    };
    return command;
}

}  // namespace vintalo
