#include "program/command_line.h"

namespace vintalo {

namespace {

// "--" or "-" and a letter begin an option. No schedule text starts so, so such a word
// that names no option is a mistyped one, never a schedule.
bool looksLikeOption(const std::string& arg) {
    if (arg.size() < 2 || arg[0] != '-') {
        return false;
    }
    const char second = arg[1];
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

}  // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--check") {
            line.check = true;
        } else if (arg == "--script") {
            if (i + 1 == args.size()) {
                line.error = "--script needs the path of a script file";
            } else {
                line.scriptPath = args[++i];
            }
        } else if (arg == "--autostart") {
            if (i + 1 == args.size()) {
                line.error = "--autostart needs a schedule text, or off";
            } else {
                line.autostart = args[++i];
            }
        } else if (arg == "--pin") {
            if (i + 1 == args.size()) {
                line.error = "--pin needs an https URL";
            } else {
                line.pinUrl = args[++i];
            }
        } else if (looksLikeOption(arg)) {
            if (line.error.empty()) {
                line.error = "unknown option " + arg;
            }
        } else if (!line.scheduleText) {
            line.scheduleText = arg;
        }
    }
    return line;
}

std::string helpText() {
    return R"(Usage: vintalo_router [SCHEDULE] [--headless] [--script PATH]
       vintalo_router [SCHEDULE] --check [--script PATH]
       vintalo_router --pin https://HOST[:PORT]/
       vintalo_router --autostart SCHEDULE|off

Runs the script file vintalo_router.txt at the times of day in SCHEDULE, entries
separated by ";" (for example "07:45;23:00"). Marks in SCHEDULE: "now" shows the
countdown at once and ends the program after the run, "now!" runs the script at
once, "*" keeps the countdown silent. Without SCHEDULE the program asks for one
(headless: it waits without entries).

The script file is the one beside the executable; without one there,
$XDG_CONFIG_HOME/vintalo/vintalo_router.txt (default ~/.config/vintalo/), where
an installed program reads it. Start from the example script:
  )" VINTALO_EXAMPLE_SCRIPT R"(

Options (exact words, anywhere on the line; any other word that begins with "--",
or with "-" and a letter, is a usage error, as no schedule text begins so):
  --headless     no windows: the countdown and messages go to the log; SIGINT or
                 SIGTERM ends the program (a second one at once). Also chosen when
                 no display can be opened.
  --check        read the script and SCHEDULE and report them, with warnings;
                 nothing is connected, shown or started
  --script PATH  use this script file
  --autostart SCHEDULE
                 start the program at login with SCHEDULE (writes
                 ~/.config/autostart/vintalo.desktop); "--autostart off" removes it;
                 neither starts the program (exit 2 when the file cannot be written)
  --pin URL      print the pin of the key the https server at URL presents, and the
                 script line "httppin sha256//..." that accepts it (exit 0 when a
                 pin was printed, 1 when none could be read)
  --version      print the version
  -h, --help     print this text

The run log goes to standard error and to $XDG_STATE_HOME/vintalo/vintalo.log
(default ~/.local/state/vintalo/); secrets are written as ****.

Exit codes:
  0   the run (or the program) ended normally with every line run; --check: no warning
  1   the run completed but an HTTP operation failed; --check: warnings
  2   the run ended early (conectar failed, esperar timed out, an error, a signal)
  64  bad command-line use (an unknown option, an option without its argument)
  66  no script file
)";
}

}  // namespace vintalo
