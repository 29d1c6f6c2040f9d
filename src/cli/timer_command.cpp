#include <iostream>

#include "cli/sub_commands.h"
#include "install/systemd_timer.h"
#include "process/script_location.h"
#include "schedule/regional_time_format.h"

namespace vintalo {

const SubCommand& timerCommand() {
    static const SubCommand command{
        "timer",
        {{"--timer", false, true,
          [](OptionWords& words, CommandLine& line) {
              if (const std::string* value = words.take()) {
                  line.timer = *value;
              } else {
                  line.error = "--timer needs a schedule text, or off";
              }
          }}},
        false,
        {{90, "vintalo_router --timer SCHEDULE|off [--script PATH]\n"}},
        {},
        {{50, R"(  --timer SCHEDULE
                 run the script at SCHEDULE's times from a systemd user timer:
                 writes vintalo-XXXXXXXX.timer and .service (a pair per script)
                 to $XDG_CONFIG_HOME/systemd/user/ and prints the systemctl line
                 that enables them; "--timer off" removes the script's pair
)"}},
        [](const CommandLine& line) { return line.timer.has_value(); },
        nullptr,
        [](const Invocation& invocation) {
            return configureTimer(*invocation.line.timer, scriptOf(invocation.line),
                                  executablePath(), systemTimeFormat(), std::cout, std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
