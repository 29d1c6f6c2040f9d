/*
 * Turns the program's arguments into a CommandLine in one pass: each word is matched against the
 * exact option words, options with a value take the following word, and the first other word that
 * does not look like an option becomes the schedule text. Every option word met, and the schedule
 * text, is recorded in order as a GivenOption. Once the pass ends without error, conflictError
 * checks that record against the table of tasks, companionError checks options that need another,
 * and a last check refuses watch numbers without --watch. A bad watch option or --set ends parsing
 * at once; other errors leave the line in error and reading goes on.
 */
#include "cli/command_line.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "records/history_printer.h"
#include "records/record_time.h"
#include "script/script_variables.h"

namespace vintalo {

namespace {

// The date forms --since accepts, named in both of its error messages.
constexpr const char* kDateForms = "YYYY-MM-DD or YYYY-MM-DDTHH:MM";

// A count of runs: digits only, from 1 up; the store keeps fewer than a billion anyway.
std::optional<std::size_t> positiveCount(const std::string& arg) {
    // Empty text, or any character other than a decimal digit, including a sign or a space, is no
    // count.
    if (arg.empty() || arg.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    // Leading zeros are skipped: "007" counts 7, while "0" or "000" has no nonzero digit and is
    // refused, as a count starts at 1.
    const std::size_t first = arg.find_first_not_of('0');
    if (first == std::string::npos) {
        return std::nullopt;
    }
    const std::string digits = arg.substr(first);
    // More than nine digits is capped before stoul sees it, so "12345678901" gives 999999999
    // instead of overflowing; nine digits or fewer always fit.
    return digits.size() > 9 ? std::size_t{999999999} : std::stoul(digits);
}

// The options that only go with another one.
std::string companionError(const CommandLine& line) {
    // Reached only when conflictError found nothing, so this message comes for --json standing
    // without a task of its own, such as "--json" alone; "--json --outages" is a conflict instead.
    if (line.json && !line.historyCount) {
        return "--json goes with --history";
    }
    // --since counts as given only when a date was read into sinceMs; --csv is named first when
    // both lack --outages.
    if ((line.csv || line.sinceMs) && !line.outages) {
        return line.csv ? "--csv goes with --outages" : "--since goes with --outages";
    }
    return {};
}

// What a command line asks for: one task, and every option on it serves that task.
enum Task : unsigned {
    kRun = 1u << 0,  // run the script, desktop or headless: at SCHEDULE's times, or watching
    kCheck = 1u << 1,
    kAutostart = 1u << 2,
    kTimer = 1u << 3,
    kPin = 1u << 4,
    kSecret = 1u << 5,
    kHistory = 1u << 6,
    kOutages = 1u << 7,
    kStatus = 1u << 8,
    // All nine task bits above: 1u << 9 is 512, less one is 511, so an option with this mask
    // shares a task with any other.
    kAnyTask = (1u << 9) - 1,
};

// The schedule text, as the table names it.
constexpr const char* kScheduleWord = "SCHEDULE";

// The tasks each option serves. Two options conflict when they serve no task in common;
// an option that takes a value and may stand once is refused the second time. Each option
// serves one task, the run and --check, or all of them, so options that agree pairwise
// agree all together.
struct OptionRule {
    const char* name;
    // A mask of Task bits; two options whose masks have no bit in common conflict.
    unsigned tasks;
    // True for options that may appear once; a second one is an error.
    bool once;
};
// Only words in this table are recorded for the conflict check: isOption and ruleOf search it by
// exact name, and conflictError reads each entry's tasks and once flag.
constexpr OptionRule kOptionRules[] = {
    {kScheduleWord, kRun | kCheck, false},
    {"--headless", kAnyTask, false},  // the printing tasks open no window anyway
    {"--script", kAnyTask, true},     // names the script; where a task needs none, harmless
    {"--help", kAnyTask, false},
    {"-h", kAnyTask, false},
    {"--version", kAnyTask, false},
    {"--watch", kRun, false},
    {"--down-after", kRun, true},
    {"--probe-every", kRun, true},
    {"--recover-within", kRun, true},
    {"--max-runs", kRun, true},
    {"--check", kCheck, false},
    {"--autostart", kAutostart, true},
    {"--timer", kTimer, true},
    {"--pin", kPin, true},
    {"--secret", kSecret, true},
    {"--history", kHistory, true},
    {"--json", kHistory, false},
    {"--outages", kOutages, false},
    {"--since", kOutages, true},
    {"--csv", kOutages, false},
    {"--status", kStatus, false},
    {"--set", kRun, false},
};

// A linear search; the table also holds "SCHEDULE", which is why the parser tests looksLikeOption
// before this.
bool isOption(const std::string& word) {
    for (const OptionRule& rule : kOptionRules) {
        if (word == rule.name) {
            return true;
        }
    }
    return false;
}

const OptionRule& ruleOf(const std::string& name) {
    for (const OptionRule& rule : kOptionRules) {
        if (name == rule.name) {
            return rule;
        }
    }
    // The names passed in are words isOption accepted, or kScheduleWord, which the table holds.
    throw std::logic_error("no rule for the option " + name);
}

// One option of the line, in its order: its name in the table, and how a message names it.
struct GivenOption {
    // The table name: the option word itself, or kScheduleWord for the schedule text.
    std::string name;
    // The text messages use: the option word, or the schedule text quoted, as in: the schedule
    // text "07:45".
    std::string shown;
};

// The first option given twice that may stand once, or the first pair that serves no task
// in common, in the order of the line; empty when the line asks for one thing.
std::string conflictError(const std::vector<GivenOption>& given) {
    // Each option is compared with every earlier one, so the error found is the one whose later
    // option stands first. Example: "--timer 08:00 --autostart off" gives "--timer and --autostart
    // cannot be used together", as kTimer & kAutostart is 0; "07:45 --check" passes, as the
    // schedule's kRun | kCheck shares kCheck.
    for (std::size_t later = 0; later < given.size(); ++later) {
        const OptionRule& rule = ruleOf(given[later].name);
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            // Tested before the task mask, so "--script a --script b" reports the repeat; options
            // without the once flag, such as --watch, may repeat, as they share their own task.
            if (rule.once && given[earlier].name == given[later].name) {
                return given[later].shown + " is given twice";
            }
            if ((ruleOf(given[earlier].name).tasks & rule.tasks) == 0) {
                return given[earlier].shown + " and " + given[later].shown +
                       " cannot be used together";
            }
        }
    }
    return {};
}

// A whole number from 1 to `most`, in decimal digits only; nothing for any other text.
std::optional<std::int64_t> positiveWholeNumber(const std::string& text, std::int64_t most) {
    // Refusing as soon as value passes `most` keeps it at most `most` * 10 + 9, so a long run of
    // digits cannot overflow int64.
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        if (value > most) {
            return std::nullopt;
        }
    }
    // Empty text and zero, "000" included, are refused; leading zeros otherwise pass, so "007"
    // gives 7.
    if (text.empty() || value == 0) {
        return std::nullopt;
    }
    return value;
}

// The largest duration, in seconds, that any of the three duration options accepts.
constexpr std::int64_t kMostSeconds = 100000000;  // over three years
// The largest --max-runs accepted; it fits the int that maxRuns holds.
constexpr std::int64_t kMostRuns = 100000;

// Reads the watch option `arg` with its value `value`; false when `arg` is none of them.
bool readWatchOption(const std::string& arg, const std::string* value, CommandLine& line,
                     bool& watchNumberGiven) {
    // The three duration options share one reading, each pointing at the WatchSettings field it
    // sets.
    const struct {
        const char* name;
        std::int64_t* seconds;
    } numbers[] = {
        {"--down-after", &line.watch.downAfterSeconds},
        {"--probe-every", &line.watch.probeEverySeconds},
        {"--recover-within", &line.watch.recoverWithinSeconds},
    };
    for (const auto& number : numbers) {
        if (arg != number.name) {
            continue;
        }
        // Set even when the value is bad; after the loop, a watch number without any --watch probe
        // is an error.
        watchNumberGiven = true;
        // A missing following word, the option last on the line, gives the same error as a bad
        // number; the following word is taken even when it is an option, so "--down-after --watch"
        // fails here.
        const auto seconds = value ? positiveWholeNumber(*value, kMostSeconds) : std::nullopt;
        if (!seconds) {
            line.error = arg + " needs a whole number of seconds above 0";
        } else {
            *number.seconds = *seconds;
        }
        // True means the word was a watch option and its value is spent, valid or not; the caller
        // returns when error is set and otherwise skips the value.
        return true;
    }
    if (arg == "--max-runs") {
        watchNumberGiven = true;
        const auto runs = value ? positiveWholeNumber(*value, kMostRuns) : std::nullopt;
        if (!runs) {
            line.error = "--max-runs needs a whole number of runs above 0";
        } else {
            line.watch.maxRuns = static_cast<int>(*runs);
        }
        return true;
    }
    // Each --watch adds one probe; its rule is not once, so several may be given.
    if (arg == "--watch") {
        if (value == nullptr) {
            line.error =
                "--watch needs a probe: http://URL, https://URL, tcp://HOST:PORT or "
                "dns://NAME";
            return true;
        }
        // parseProbe's own error text follows the "--watch: " prefix.
        ParsedProbe parsed = parseProbe(*value);
        if (!parsed.probe) {
            line.error = "--watch: " + parsed.error;
        } else {
            line.watchProbes.push_back(*parsed.probe);
        }
        return true;
    }
    return false;
}

// Reads "--set NAME=VALUE" into `line`: NAME a capture name, given once; VALUE anything
// up to 64 KiB. The error text, empty when it was read.
std::string readSetValue(const std::string* value, CommandLine& line) {
    // The text after "=" may be a password: no message shows it.
    if (value == nullptr || value->find('=') == std::string::npos) {
        // Only the word after --set is tested, so "--set" last on the line gives this message too.
        return "--set needs NAME=VALUE (the word after it has no \"=\")";
    }
    // The name ends at the first "="; later "=" signs belong to the value, so "A=b=c" sets A to
    // "b=c".
    const std::string name = value->substr(0, value->find('='));
    if (!isCaptureName(name)) {
        return "--set: \"" + name +
               "\" is no name for a value: a letter or \"_\", then up to 63 letters, digits "
               "and \"_\"";
    }
    // The value's length is the word's size less the name and the "=": for "PASS=abc", 8 - 4 - 1 =
    // 3 bytes, compared with ScriptVariables::kMaxValueBytes.
    if (value->size() - name.size() - 1 > ScriptVariables::kMaxValueBytes) {
        return "--set " + name + ": the value is longer than 64 KiB";
    }
    // A scan of the names already set; setValues keeps the order of the line.
    for (const auto& given : line.setValues) {
        if (given.first == name) {
            return "--set " + name + " is given twice";
        }
    }
    // The value is stored as typed, empty when nothing follows "=".
    line.setValues.emplace_back(name, value->substr(name.size() + 1));
    return {};
}

// "--" or "-" and a letter begin an option. No schedule text starts so, so such a word
// that names no option is a mistyped one, never a schedule.
bool looksLikeOption(const std::string& arg) {
    // A lone "-" or a word not starting with "-" is no option.
    if (arg.size() < 2 || arg[0] != '-') {
        return false;
    }
    const char second = arg[1];
    // Only a letter or a second "-" counts, so "-5" or "-:" is an ordinary word, while "-x" and
    // "--foo" look like options.
    return second == '-' || (second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z');
}

}  // namespace

// Reads args left to right; an option that takes a value advances i past it, so a value is never
// read as an option or as the schedule text.
CommandLine parseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    bool watchNumberGiven = false;
    std::vector<GivenOption> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Null when arg is the last word; options that need a value report an error then.
        const std::string* value = i + 1 < args.size() ? &args[i + 1] : nullptr;
        // Recorded before the branches, so every option word, even one whose value proves bad,
        // takes part in the conflict check; the looksLikeOption test keeps a plain word "SCHEDULE"
        // from matching the table's schedule entry.
        if (looksLikeOption(arg) && isOption(arg)) {
            given.push_back({arg, arg});
        }
        // Watch options and --set return at once on a bad value; the other options set the error
        // and reading goes on.
        if (readWatchOption(arg, value, line, watchNumberGiven)) {
            if (!line.error.empty()) {
                return line;
            }
            // Skips the value that readWatchOption consumed.
            ++i;
        } else if (arg == "--set") {
            line.error = readSetValue(value, line);
            if (!line.error.empty()) {
                return line;
            }
            ++i;
        } else if (arg == "--help" || arg == "-h") {
            line.help = true;
        } else if (arg == "--version") {
            line.version = true;
        } else if (arg == "--headless") {
            line.headless = true;
        } else if (arg == "--check") {
            line.check = true;
        } else if (arg == "--script") {
            // With no word after it the error is set, and the loop ends, as i is already the last
            // index.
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
        } else if (arg == "--timer") {
            if (i + 1 == args.size()) {
                line.error = "--timer needs a schedule text, or off";
            } else {
                line.timer = args[++i];
            }
        } else if (arg == "--pin") {
            if (i + 1 == args.size()) {
                line.error = "--pin needs an https URL";
            } else {
                line.pinUrl = args[++i];
            }
        } else if (arg == "--secret") {
            if (i + 1 == args.size()) {
                line.error = "--secret needs the name of a secret";
            } else {
                line.secretName = args[++i];
            }
        } else if (arg == "--history") {
            // Without a count, kDefaultHistoryRuns stands.
            line.historyCount = kDefaultHistoryRuns;
            // A word after it that is no option is its count, or a mistake: never ignored.
            if (i + 1 < args.size() && !looksLikeOption(args[i + 1])) {
                // positiveCount gives nothing for a bad count, which both empties historyCount and
                // leads to the error below.
                line.historyCount = positiveCount(args[++i]);
                if (!line.historyCount) {
                    line.error =
                        "--history takes a number of runs from 1 up, not \"" + args[i] + "\"";
                }
            }
        } else if (arg == "--json") {
            line.json = true;
        } else if (arg == "--outages") {
            line.outages = true;
        } else if (arg == "--csv") {
            line.csv = true;
        } else if (arg == "--status") {
            line.status = true;
        } else if (arg == "--since") {
            if (i + 1 == args.size()) {
                line.error = std::string("--since needs a date, ") + kDateForms;
            } else {
                // parseLocalDate gives milliseconds or nothing; on nothing, the error quotes the
                // word as typed.
                line.sinceMs = parseLocalDate(args[++i]);
                if (!line.sinceMs) {
                    line.error =
                        "--since: \"" + args[i] + "\" is not a date of the form " + kDateForms;
                }
            }
        } else if (looksLikeOption(arg)) {
            // An earlier error stays, so a mistyped option does not hide, for example, a bad
            // --history count given before it.
            if (line.error.empty()) {
                line.error = "unknown option " + arg;
            }
        } else if (!line.scheduleText) {
            line.scheduleText = arg;
            // Recorded as kScheduleWord so conflictError finds its tasks, the run and --check.
            given.push_back({kScheduleWord, "the schedule text \"" + arg + "\""});
        }
    }
    // Each check runs only while no error is set: a parse error comes first, then a conflict, then
    // a missing companion, then watch numbers without a probe.
    if (line.error.empty()) {
        line.error = conflictError(given);
    }
    if (line.error.empty()) {
        line.error = companionError(line);
    }
    // watchProbes is empty only when no --watch was read, as a bad --watch already returned.
    if (line.error.empty() && watchNumberGiven && line.watchProbes.empty()) {
        line.error =
            "--down-after, --probe-every, --recover-within and --max-runs go with "
            "--watch PROBE";
    }
    return line;
}

// The whole --help text as one literal, with VINTALO_EXAMPLE_SCRIPT joined into it by literal
// concatenation.
std::string helpText() {
    return R"(Usage: vintalo_router [SCHEDULE] [--headless] [--script PATH] [--set NAME=VALUE]...
       vintalo_router [SCHEDULE] --watch PROBE... [--down-after SECONDS]
                      [--probe-every SECONDS] [--recover-within SECONDS]
                      [--max-runs N] [--headless] [--script PATH]
       vintalo_router [SCHEDULE] --check [--script PATH]
       vintalo_router --pin https://HOST[:PORT]/
       vintalo_router --pin ssh://HOST[:PORT]
       vintalo_router --secret NAME
       vintalo_router --autostart SCHEDULE|off
       vintalo_router --history [N] [--json]
       vintalo_router --outages [--since DATE] [--csv]
       vintalo_router --status [--script PATH]
       vintalo_router --timer SCHEDULE|off [--script PATH]

Runs the script file vintalo_router.txt at the times of day in SCHEDULE, entries
separated by ";" (for example "07:45;23:00"). Marks in SCHEDULE: "now" shows the
countdown at once and ends the program after the run, "now!" runs the script at
once, "*" keeps the countdown silent. A SCHEDULE with a time of day and no "now"
is kept for the script (in $XDG_CONFIG_HOME/vintalo/vintalo.conf); without
SCHEDULE the program takes the kept one, or else asks for one (headless: it waits
without entries).

One program runs a script: a second start for the same script hands SCHEDULE to
the program that runs it and ends (a text with a time of day replaces its
schedule). A desktop program and a headless one for the same script never run
side by side: the second says so and ends with 75. A start with "now" is a
one-shot run of its own: it runs beside any other program of the script, with
its own environment and --set values, and ends with its own run's code.

The script file is the one beside the executable; without one there,
$XDG_CONFIG_HOME/vintalo/vintalo_router.txt (default ~/.config/vintalo/), where
an installed program reads it. Start from the example script:
  )" VINTALO_EXAMPLE_SCRIPT R"(

Options (exact words, anywhere on the line; any other word that begins with "--",
or with "-" and a letter, is a usage error, as no schedule text begins so; options
of two of the forms above, such as --timer and --autostart, cannot be used together):
  --headless     no windows: the countdown and messages go to the log; SIGINT or
                 SIGTERM ends the program (a second one at once). Also chosen when
                 no display can be opened.
  --check        read the script and SCHEDULE and report them, with warnings;
                 nothing is connected, shown or started
  --script PATH  use this script file
  --set NAME=VALUE
                 give the run a value for ${NAME}, as if captured before line 1
                 (may be given for several names; a capture of the same NAME
                 later in the script replaces it); the environment is untouched
  --autostart SCHEDULE
                 start the program at login with SCHEDULE (writes
                 ~/.config/autostart/vintalo.desktop); "--autostart off" removes it;
                 neither starts the program (exit 2 when the file cannot be written)
  --timer SCHEDULE
                 run the script at SCHEDULE's times from a systemd user timer:
                 writes vintalo-XXXXXXXX.timer and .service (a pair per script)
                 to $XDG_CONFIG_HOME/systemd/user/ and prints the systemctl line
                 that enables them; "--timer off" removes the script's pair
  --watch PROBE  watch the connection and run the script when it is down (may
                 be given several times; SCHEDULE is then optional). PROBE:
                 http://URL or https://URL (a 2xx answer passes; a check that
                 answers 204 is best: no captive portal gives one),
                 tcp://HOST:PORT (a connect), dns://NAME (a look-up through the
                 system resolver); no ICMP. Down when most probes have failed
                 for --down-after; nothing runs while the machine's own link is
                 down. After every run the probes check that it came back.
  --down-after SECONDS      down after this long (default 180)
  --probe-every SECONDS     probe this often (default 60; every 10 s while a
                            failure is being confirmed or a run verified)
  --recover-within SECONDS  a run that brings no recovery within this long
                            left the connection "still down" (default 300)
  --max-runs N              at most N runs by watch mode in any hour
                            (default 3); after a run that did not help, the
                            next waits --down-after, twice as long after each
                            further one, up to an hour
  --pin URL      print the pin of the key the server at URL presents, and the
                 script line that accepts it: "httppin sha256//..." for an https://
                 URL, "sshpin SHA256:..." (with the key type) for an ssh:// one;
                 nothing is logged in to (exit 0 when a pin was printed, 1 when
                 none could be read)
  --secret NAME  store a value for ${secret:NAME} in a script: typed without echo
                 (twice) on a terminal, or read from a pipe or file on standard
                 input; kept in the desktop's Secret Service when one runs, else
                 in $XDG_CONFIG_HOME/vintalo/secrets (0600)
  --history [N]  print the last N runs of every script (default 20), newest first,
                 under a header: when, trigger, outcome, failing line and command,
                 duration, script, verification, error
  --json         with --history: one JSON object a line, for scripts
  --outages      print the recorded outages, oldest first: start, end, duration,
                 the runs made and whether one recovered, the probes' last errors
  --since DATE   with --outages: those not ended before DATE, given as YYYY-MM-DD
                 or YYYY-MM-DDTHH:MM (local time)
  --csv          with --outages: CSV with a header row
  --status       print the schedule, the next due time and the last run of the
                 program that runs the script (--script PATH, else the one found
                 by itself); when none runs, the kept schedule
  --version      print the version
  -h, --help     print this text

The run log goes to standard error and to $XDG_STATE_HOME/vintalo/vintalo.log
(default ~/.local/state/vintalo/); secrets are written as ****. Beside it,
records.jsonl keeps the last 1000 runs and the outages.

Exit codes:
  0   the run (or the program) ended normally with every line run; --check: no warning
  1   the run completed but an HTTP operation failed; --check: warnings;
      --history, --outages, --status: the records cannot be read
  2   the run ended early (conectar failed, esperar timed out, an error, a signal)
  64  bad command-line use (an unknown option, an option without its argument, two
      options that cannot be used together); a schedule text that can never come
      due (an entry that is no time of day, or neither a time of day nor "now")
  66  no script file
  75  the other front end (desktop or headless) already runs this script, or a
      program holding it gives no answer: nothing was handed over
)";
}

}  // namespace vintalo
