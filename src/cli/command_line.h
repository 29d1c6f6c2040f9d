#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "instance/notice_keeper.h"
#include "reporting/run_reporting.h"
#include "watch/probe.h"
#include "watch/watch_settings.h"

namespace vintalo {

// The command line: only the exact option words below are options, wherever they stand;
// the first other argument is the schedule text, as it always was, and the rest is
// ignored, so a schedule text such as "now!" or "07:45;now" keeps its meaning. A word
// that begins like an option ("--", or "-" and a letter) but names none is an error. The
// line asks for one task (a run, --check, --timer, --history...): two options that serve
// different tasks are an error that names both, rather than one of them being ignored.
struct CommandLine {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool check = false;
    std::optional<std::string> scriptPath;  // --script PATH
    std::optional<std::string> pinUrl;      // --pin URL
    std::optional<std::string> secretName;  // --secret NAME
    std::optional<std::string> autostart;   // --autostart SCHEDULE|off
    std::optional<std::string> timer;       // --timer SCHEDULE|off
    std::vector<Probe> watchProbes;         // --watch PROBE, each one read
    WatchSettings watch;  // --down-after, --probe-every, --recover-within, --max-runs
    std::optional<std::string> scheduleText;
    std::optional<std::size_t> historyCount;  // --history [N]
    bool json = false;                        // --json, with --history
    bool outages = false;                     // --outages
    std::optional<std::int64_t> sinceMs;      // --since DATE, with --outages
    bool csv = false;                         // --csv, with --outages
    bool status = false;                      // --status
    std::optional<std::string> reportFile;    // --report FILE
    // --notify, --notify-on, --heartbeat, --metrics-file, each one read.
    ReportingSettings reporting;
    // --notify and --notify-on as written, and --notify off: what is kept for the script.
    GivenNotices notices;
    // --set NAME=VALUE, in the order given: values for "${NAME}" from the run's start.
    std::vector<std::pair<std::string, std::string>> setValues;
    // Set when the line cannot be used ("--script" without a path, "--pin" without a URL,
    // "--secret" without a name, "--autostart" without a schedule text or "off", a bad
    // --history count or --since date, --json, --since or --csv without the option they
    // go with, "--report" without a file, a probe that cannot be read, a watch number
    // that is no whole number above 0, or one of them without --watch, an unknown option,
    // two options that cannot be used together, an option with a value given twice, a
    // --set that is no NAME=VALUE or names a NAME twice).
    std::string error;
};

// `args` excludes the program name.
CommandLine parseCommandLine(const std::vector<std::string>& args);

// The text of --help, exit codes included.
std::string helpText();

}  // namespace vintalo
