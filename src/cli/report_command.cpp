/*
 * Defines the report sub-command. --report takes the path of the HTML file to write and selects
 * the command on its own. The run writes the report from the state directory, passing the optional
 * sinceMs and the current time so that the period can be worked out. The command has no line check
 * of its own.
 */
#include <iostream>

#include "cli/sub_commands.h"
#include "files/xdg_paths.h"
#include "records/record_commands.h"
#include "records/record_time.h"

namespace vintalo {

const SubCommand& reportCommand() {
    static const SubCommand command{
        "report",
        {{"--report", false, true,
          [](OptionWords& words, CommandLine& line) {
              if (const std::string* file = words.take()) {
                  line.reportFile = *file;
              } else {
                  line.error = "--report needs the path of the HTML file to write";
              }
          }}},
        false,
        {{75, "vintalo_router --report FILE.html [--since DATE]\n"}},
        {},
        {{115, R"(  --report FILE  write an HTML page to FILE that needs nothing else to be
                 read: a timeline of the period (a band a day, each outage to
                 scale in the colour of its cause), the availability, the
                 outages' number, time down and mean time to recover, by cause
                 and by the step that fixed them, and the tables of the
                 period's outages and runs; the period is the last 30 days, or
                 from --since DATE (exit 2 when FILE cannot be written)
)"}},
        [](const CommandLine& line) { return line.reportFile.has_value(); },
        nullptr,
        [](const Invocation& invocation) {
            const CommandLine& line = invocation.line;
            // currentEpochMs is taken here, once, and handed in, so the default period of the last
            // 30 days ends at the moment of the call.
            return writeReportCommand(stateDirectory(), *line.reportFile, line.sinceMs,
                                      currentEpochMs(), std::cout, std::cerr);
        },
        {"--since"},
    };
    return command;
}

}  // namespace vintalo
