/*
 * Defines the autostart sub-command, picked when --autostart was read; its run passes the stored
 * text, the executable's path, standard output and error and the system time format to
 * configureAutostart, and returns its result.
 */
#include <iostream>

#include "cli/sub_commands.h"
#include "install/autostart.h"
#include "process/script_location.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

const SubCommand& autostartCommand() {
    static const SubCommand command{
        "autostart",
        {{"--autostart", false, true,
          [](OptionWords& words, CommandLine& line) {
              // When no word follows, an error is set and autostart stays empty, so the selector
              // below does not pick this command.
              if (const std::string* value = words.take()) {
                  line.autostart = *value;
              } else {
                  line.error = "--autostart needs a schedule text, or off";
              }
          }}},
        false,
        {{50, "vintalo_router --autostart SCHEDULE|off\n"}},
        {},
        {{40, R"(  --autostart SCHEDULE
                 start the program at login with SCHEDULE (writes
                 ~/.config/autostart/vintalo.desktop); "--autostart off" removes it;
                 neither starts the program (exit 2 when the file cannot be written)
)"}},
        [](const CommandLine& line) { return line.autostart.has_value(); },
        nullptr,
        [](const Invocation& invocation) {
            return configureAutostart(*invocation.line.autostart, executablePath(), std::cout,
                                      std::cerr, systemTimeFormat());
        },
    };
    return command;
}

}  // namespace vintalo
