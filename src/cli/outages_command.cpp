/*
 * Defines the outages sub-command. --outages selects it, --since DATE reads a local date into
 * sinceMs, and --csv switches the output to CSV. The line check refuses --csv without --outages.
 * It also refuses --since unless --outages or --report is given, because --since also sets the
 * report's period. The run prints the outages from the state directory, starting at sinceMs when
 * one is given.
 */
#include <iostream>

#include "cli/sub_commands.h"
#include "files/xdg_paths.h"
#include "records/record_commands.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// Kept in one place so that the missing-date message and the bad-date message name the same forms.
constexpr const char* kDateForms = "YYYY-MM-DD or YYYY-MM-DDTHH:MM";

void readSince(OptionWords& words, CommandLine& line) {
    const std::string* date = words.take();
    if (date == nullptr) {
        line.error = std::string("--since needs a date, ") + kDateForms;
        return;
    }
    // parseLocalDate gives milliseconds or nothing; nothing leaves sinceMs empty and the error
    // set.
    line.sinceMs = parseLocalDate(*date);
    if (!line.sinceMs) {
        line.error = "--since: \"" + *date + "\" is not a date of the form " + kDateForms;
    }
}

}  // namespace

const SubCommand& outagesCommand() {
    static const SubCommand command{
        "outages",
        {{"--outages", false, false, [](OptionWords&, CommandLine& line) { line.outages = true; }},
         {"--since", false, true, readSince},
         {"--csv", false, false, [](OptionWords&, CommandLine& line) { line.csv = true; }}},
        false,
        {{70, "vintalo_router --outages [--since DATE] [--csv]\n"}},
        {},
        {{110, R"(  --outages      print the recorded outages, oldest first: start, end, duration,
                 the runs made and whether one recovered, the probes' last errors
  --since DATE   with --outages: those not ended before DATE, given as YYYY-MM-DD
                 or YYYY-MM-DDTHH:MM (local time); with --report: the start of
                 its period
  --csv          with --outages: CSV with a header row
)"}},
        [](const CommandLine& line) { return line.outages; },
        [](const CommandLine& line, const std::vector<std::string>&) {
            if (line.csv && !line.outages) {
                return std::string("--csv goes with --outages");
            }
            // --since is accepted beside --report too, since the report command takes its period
            // from the same sinceMs.
            if (line.sinceMs && !line.outages && !line.reportFile) {
                return std::string("--since goes with --outages or --report");
            }
            return std::string();
        },
        [](const Invocation& invocation) {
            const CommandLine& line = invocation.line;
            // sinceMs is passed as an optional: empty means every recorded outage.
            return printOutagesCommand(stateDirectory(), line.sinceMs, line.csv, std::cout,
                                       std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
