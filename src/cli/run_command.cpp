/*
 * Defines the default run sub-command and how a run starts. Its readers fill the CommandLine with
 * the script path, --set values, watch probes and limits, and reporting options; most of them stop
 * the reading of the line at the first error. runLineError then refuses options given without the
 * one they go with. runProgram opens the run log, then tries the desktop module when a display is
 * available. It falls back to startHeadless when there is no display or the module does not run.
 * The headless path builds a ProgramRoot, then a HeadlessApp on its parts, and serves other starts
 * of the script until exec returns.
 */
#include <QCoreApplication>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include "cli/desktop_module.h"
#include "cli/program_root.h"
#include "cli/reporting_options.h"
#include "cli/sub_commands.h"
#include "files/xdg_paths.h"
#include "headless/headless_app.h"
#include "log/file_run_log.h"
#include "log/run_log.h"
#include "process/display_probe.h"
#include "process/qt_messages.h"
#include "process/script_location.h"
#include "process/stop_signal_notifier.h"
#include "script/run_outcome.h"
#include "script/script_variables.h"

namespace vintalo {

namespace {

// A whole number from 1 to `most`, in decimal digits only; nothing for any other text.
std::optional<std::int64_t> positiveWholeNumber(const std::string& text, std::int64_t most) {
    std::int64_t value = 0;
    for (const char c : text) {
        // Any non-digit, including a sign or a space, refuses the whole text.
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
        // The check runs after each digit, so value never goes past most * 10 + 9 and cannot
        // overflow: with most 100000, "100001" is refused at its sixth digit.
        if (value > most) {
            return std::nullopt;
        }
    }
    // An empty text and an all-zero one such as "000" are refused; leading zeros are otherwise
    // allowed, so "007" gives 7.
    if (text.empty() || value == 0) {
        return std::nullopt;
    }
    return value;
}

constexpr std::int64_t kMostSeconds = 100000000;  // over three years
constexpr std::int64_t kMostRuns = 100000;

// A watch option whose value is wrong ends the reading of the line, as does any error
// read before it.
template <std::int64_t WatchSettings::*seconds>
void readWatchSeconds(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    const auto number = value ? positiveWholeNumber(*value, kMostSeconds) : std::nullopt;
    if (!number) {
        // option() gives the option word being read, so each of the three gets its own name in the
        // message.
        line.error = words.option() + " needs a whole number of seconds above 0";
    } else {
        line.watch.*seconds = *number;
    }
    // The error may also come from an earlier option; reading stops either way.
    if (!line.error.empty()) {
        words.stop();
    }
}

void readMaxRuns(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    const auto runs = value ? positiveWholeNumber(*value, kMostRuns) : std::nullopt;
    if (!runs) {
        line.error = "--max-runs needs a whole number of runs above 0";
    } else {
        // The cast cannot truncate because kMostRuns keeps the value at or below 100000.
        line.watch.maxRuns = static_cast<int>(*runs);
    }
    if (!line.error.empty()) {
        words.stop();
    }
}

void readMaxPerDay(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    const auto runs = value ? positiveWholeNumber(*value, kMostRuns) : std::nullopt;
    if (!runs) {
        line.error = "--max-per-day needs a whole number of runs above 0";
        // This reader stops only on its own error, not on one left by an earlier option.
        words.stop();
    } else {
        line.watch.maxPerDay = static_cast<int>(*runs);
    }
}

void readWatch(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    if (value == nullptr) {
        line.error =
            "--watch needs a probe: http://URL, https://URL, tcp://HOST:PORT or "
            "dns://NAME";
    } else if (ParsedProbe parsed = parseProbe(*value); !parsed.probe) {
        line.error = "--watch: " + parsed.error;
    } else {
        // Appended, so each --watch adds a probe; the line check later relies on this list being
        // empty when no --watch was given.
        line.watchProbes.push_back(*parsed.probe);
    }
    if (!line.error.empty()) {
        words.stop();
    }
}

void readGateway(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    if (value == nullptr) {
        line.error =
            "--gateway needs a probe of the router: http://URL, https://URL or "
            "tcp://HOST:PORT";
    } else if (ParsedProbe parsed = parseGatewayProbe(*value); !parsed.probe) {
        line.error = "--gateway: " + parsed.error;
    } else {
        // A single probe: a later --gateway replaces an earlier one.
        line.watch.gateway = *parsed.probe;
    }
    if (!line.error.empty()) {
        words.stop();
    }
}

std::string watchNumbersAlone(const CommandLine& line, const std::vector<std::string>& given) {
    for (const char* number :
         {"--down-after", "--probe-every", "--recover-within", "--max-runs", "--max-per-day"}) {
        // wasGiven checks the options as they were given, so an option whose value equals the
        // default is still refused without a probe.
        if (wasGiven(given, number) && line.watchProbes.empty()) {
            return "--down-after, --probe-every, --recover-within, --max-runs and "
                   "--max-per-day go with --watch PROBE";
        }
    }
    // The gateway is tested through its value, since readGateway only sets it when the probe
    // parses.
    if (line.watch.gateway && line.watchProbes.empty()) {
        return "--gateway goes with --watch PROBE";
    }
    return {};
}

// --notify, --notify-on, --heartbeat and --metrics-file; the words of --notify and
// --notify-on are also kept as written, for the script's kept notices.
void readReporting(OptionWords& words, CommandLine& line) {
    // Copied before take(), because the value is read after it and the option's name is needed for
    // every branch below.
    const std::string option = words.option();
    const std::string* value = words.take();
    // "--notify off" is handled here, so "off" is never parsed as a target; it sets no error, so
    // reading goes on.
    if (option == "--notify" && value != nullptr && *value == "off") {
        line.notices.off = true;
        return;
    }
    bool eventsGiven = false;
    // The return value is not needed: only the four reporting options are routed to this reader.
    readReportingOption(option, value, line.reporting, eventsGiven, line.error);
    if (!line.error.empty()) {
        words.stop();
    } else if (option == "--notify") {
        // value is not null here: a missing --notify value sets an error and takes the branch
        // above. The target is kept as written, unparsed.
        line.notices.words.targets.push_back(*value);
    } else if (option == "--notify-on") {
        // A later --notify-on replaces the earlier words, just as it replaces the parsed events.
        line.notices.words.events = *value;
    }
}

// The options that go with another one of the run.
std::string runLineError(const CommandLine& line, const std::vector<std::string>& given) {
    // "off" removes the kept notices, so combining it with a new target is refused rather than
    // applying one of the two.
    if (line.notices.off && !line.reporting.notices.targets.empty()) {
        return "--notify off goes with no other --notify";
    }
    // Tested against the parsed targets, so "--notify off --notify-on ..." is refused here too.
    if (wasGiven(given, "--notify-on") && line.reporting.notices.targets.empty()) {
        return "--notify-on goes with --notify";
    }
    return watchNumbersAlone(line, given);
}

// "--set NAME=VALUE": NAME a capture name, given once; VALUE anything up to 64 KiB.
void readSet(OptionWords& words, CommandLine& line) {
    const std::string* value = words.take();
    // The text after "=" may be a password: no message shows it.
    if (value == nullptr || value->find('=') == std::string::npos) {
        line.error = "--set needs NAME=VALUE (the word after it has no \"=\")";
    } else if (const std::string name = value->substr(0, value->find('=')); !isCaptureName(name)) {
        line.error = "--set: \"" + name +
                     "\" is no name for a value: a letter or \"_\", then up to 63 letters, "
                     "digits and \"_\"";
    } else if (value->size() - name.size() - 1 > ScriptVariables::kMaxValueBytes) {
        line.error = "--set " + name + ": the value is longer than 64 KiB";
    } else {
        for (const auto& given : line.setValues) {
            if (given.first == name) {
                // The message names the variable only; neither value is shown.
                line.error = "--set " + name + " is given twice";
            }
        }
        if (line.error.empty()) {
            line.setValues.emplace_back(name, value->substr(name.size() + 1));
        }
    }
    if (!line.error.empty()) {
        words.stop();
    }
}

void logStart(const CommandLine& line, const std::string& scriptPath, const std::string& mode) {
    // The schedule is quoted as given, or shown as "none" when the line has none.
    logEvent(std::string("vintalo_router ") + VINTALO_VERSION + " started: schedule " +
             (line.scheduleText ? "\"" + *line.scheduleText + "\"" : "none") + ", script " +
             scriptPath + ", " + mode);
}

int runHeadless(const Invocation& invocation, const std::string& scriptPath) {
    // The constructor claims the script; a start handed over to the running program, or whose
    // schedule is refused, ends at once with the instance's code.
    ProgramRoot root(invocation.line, scriptPath, FrontEnd::Headless);
    if (root.endsHere()) {
        return root.exitCode();
    }
    // build() runs only for a start that goes on; a fresh QCoreApplication is made from the
    // process's own arguments.
    root.build(
        [&] { return std::make_unique<QCoreApplication>(invocation.argc, invocation.argv); });
    // With no start schedule the runner gets "", and the watch and reporting pointers may be null
    // when the line asked for neither.
    HeadlessApp headless({root.clock(), root.pump(), root.notifier(), root.processStarter(),
                          scriptPath, root.startSchedule().value_or(""), kTelnetPort,
                          systemTimeFormat(), &root.records(), root.watch(), root.reporting()});
    headless.runner().setMissingScriptMessage(root.missingScriptMessage());
    headless.runner().setPresetValues(invocation.line.setValues);
    // The result is held until the function returns, so a stop signal keeps ending the session for
    // the whole event loop.
    const auto wake = endOnStopSignal(
        root.stopSignal(), [&](const std::string& name) { headless.session().endForSignal(name); });
    // Other starts of the same script reach this session through the instance; the callback wakes
    // the headless loop so it handles them.
    root.instance().serve(headless.session(), nullptr, [&] { headless.wake(); });
    const int exitCode = headless.exec();
    // Serving stops before headless and root are destroyed; headless is declared after root, so it
    // goes first and root's parts outlive it.
    root.instance().stopServing();
    return exitCode;
}

int startHeadless(const Invocation& invocation, const std::string& scriptPath,
                  const std::string& why) {
    const CommandLine& line = invocation.line;
    logStart(line, scriptPath, "headless (" + why + ")");
    std::error_code error;
    // The error_code overload does not throw: a path that cannot be examined counts as no script.
    if (!std::filesystem::is_regular_file(scriptPath, error)) {
        logEvent("nothing to run: no script file at " + scriptPath +
                 missingScriptNote(scriptPath, line.scriptPath.has_value(), executableDirectory()));
        // Checked before a ProgramRoot exists, so a missing script ends with no claim made on it.
        return kExitNoScript;
    }
    return runHeadless(invocation, scriptPath);
}

// The run: the log opened, then the desktop when a display is there and its module loads,
// else headless.
int runProgram(const Invocation& invocation) {
    const CommandLine& line = invocation.line;
    const std::string scriptPath = scriptOf(line);
    // The log lives in the state directory for the whole run, both headless and desktop.
    FileRunLog log(stateDirectory());
    // Until the start knows whether it is handed over to a program that runs the script
    // already (see ScriptInstance), which then prints its one-line answer alone.
    log.holdTerminalLines();
    // Installed globally, so logEvent anywhere writes to this log while it exists.
    installRunLog(&log);
    const QtMessagesToLog qtMessages(log);
    // Declared after log, so it is destroyed first: the global pointer is cleared on every return,
    // before the log it points to goes away.
    struct Uninstall {
        ~Uninstall() { installRunLog(nullptr); }
    } uninstall;

    const DisplayProbe display =
        line.headless ? DisplayProbe{false, "asked for by --headless"} : probeDisplay();
    if (!display.available) {
        return startHeadless(invocation, scriptPath, display.reason);
    }
    const DesktopOutcome desktop = runDesktopModule(
        invocation, scriptPath, [](const CommandLine& started, const std::string& path) {
            logStart(started, path, "desktop");
        });
    // No exit code means the desktop module did not run, and whyNot becomes the logged reason for
    // going headless.
    if (!desktop.exitCode) {
        return startHeadless(invocation, scriptPath, desktop.whyNot);
    }
    return *desktop.exitCode;
}

}  // namespace

const SubCommand& runCommand() {
    // The run's options, usage, description and option help, with runLineError as its line check
    // and runProgram as its action.
    static const SubCommand command{
        "run",
        {
            {"--headless", true, false,
             [](OptionWords&, CommandLine& line) { line.headless = true; }},
            {"--script", true, true,
             [](OptionWords& words, CommandLine& line) {
                 if (const std::string* value = words.take()) {
                     line.scriptPath = *value;
                 } else {
                     line.error = "--script needs the path of a script file";
                 }
             }},
            {"--set", false, false, readSet},
            {"--watch", false, false, readWatch},
            {"--down-after", false, true, readWatchSeconds<&WatchSettings::downAfterSeconds>},
            {"--probe-every", false, true, readWatchSeconds<&WatchSettings::probeEverySeconds>},
            {"--recover-within", false, true,
             readWatchSeconds<&WatchSettings::recoverWithinSeconds>},
            {"--max-runs", false, true, readMaxRuns},
            {"--max-per-day", false, true, readMaxPerDay},
            {"--gateway", false, true, readGateway},
            {"--notify", false, false, readReporting},
            {"--notify-on", false, true, readReporting},
            {"--heartbeat", false, false, readReporting},
            {"--metrics-file", false, true, readReporting},
        },
        true,
        {{10, R"(vintalo_router [SCHEDULE] [--headless] [--script PATH] [--set NAME=VALUE]...
vintalo_router [SCHEDULE] --watch PROBE... [--down-after SECONDS]
               [--probe-every SECONDS] [--recover-within SECONDS]
               [--max-runs N] [--max-per-day N] [--gateway PROBE]
               [--headless] [--script PATH]
vintalo_router [SCHEDULE] ... [--notify URL|off]... [--notify-on EVENTS]
               [--heartbeat URL]... [--metrics-file PATH]
)"}},
        {{10, R"(Runs the script file vintalo_router.txt at the times of day in SCHEDULE, entries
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
)"}},
        {{10, R"(  --headless     no windows: the countdown and messages go to the log; SIGINT or
                 SIGTERM ends the program (a second one at once). Also chosen when
                 no display can be opened.
)"},
         {30, R"(  --script PATH  use this script file
  --set NAME=VALUE
                 give the run a value for ${NAME}, as if captured before line 1
                 (may be given for several names; a capture of the same NAME
                 later in the script replaces it); the environment is untouched
)"},
         {60, R"(  --watch PROBE  watch the connection and run the script when it is down (may
                 be given several times; SCHEDULE is then optional). PROBE:
                 http://URL or https://URL (a 2xx answer passes; a check that
                 answers 204 is best: no captive portal gives one),
                 tcp://HOST:PORT (a connect), dns://NAME (a look-up through the
                 system resolver), dns://NAME?server=ADDR[:PORT] (asked of that
                 DNS server over UDP); no ICMP. Down when most probes have failed
                 for --down-after; the outage's cause (link, gateway, dns,
                 portal, internet) decides: the script runs for gateway and
                 internet only. After every run the probes check that it came
                 back.
  --down-after SECONDS      down after this long (default 180)
  --probe-every SECONDS     probe this often (default 60; every 10 s while a
                            failure is being confirmed or a run verified)
  --recover-within SECONDS  a run that brings no recovery within this long
                            left the connection "still down" (default 300)
  --max-runs N              at most N runs by watch mode in any hour
                            (default 3); after a run that did not help, the
                            next waits --down-after, twice as long after each
                            further one, up to an hour
  --max-per-day N           at most N runs by watch mode in any 24 h, across
                            outages (default 6)
  --gateway PROBE           the router's own side, asked when most probes
                            fail: http(s)://URL (any answer) or
                            tcp://HOST:PORT (default: the default route's
                            gateway on tcp 80, 443, 53 or 22)
)"},
         {65, R"(  --notify URL   send a notice of each event below (may be given several times):
                 http://URL or https://URL gets a JSON POST; ntfy+https://HOST/TOPIC
                 (or any URL on ntfy.sh) a text with Title and Priority headers;
                 mailto:ADDRESS a mail through sendmail. A notice that cannot be
                 sent waits in $XDG_STATE_HOME/vintalo/notices.jsonl (at most 100)
                 and goes, in order, once the line is back. Kept for the script
                 with --notify-on, as SCHEDULE is (vintalo.conf, mode 0600): a
                 start without --notify takes the kept ones, "--notify off"
                 removes them; a start with "now" uses them but keeps nothing
  --notify-on EVENTS
                 only these events, separated by ",": run_failed, outage_began,
                 outage_ended, credentials_refused, budget_exhausted (default: all)
  --heartbeat URL
                 fetch URL after each good run or probe round, URL/fail after a
                 failure (may be given several times)
  --metrics-file PATH
                 write the Prometheus text format to PATH after each run and
                 outage change: line up, outages by cause, runs by trigger and
                 outcome, the last run, seconds down; its counters go on from
                 the file's own at a restart
)"}},
        // What a line asks for when it asks for none of the others.
        [](const CommandLine&) { return true; },
        runLineError,
        runProgram,
    };
    // Built once, on the first call, and shared after that, as the other sub-commands are.
    return command;
}

}  // namespace vintalo
