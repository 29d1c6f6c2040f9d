#include "cli/script_check.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/kept_notices_listing.h"
#include "install/systemd_timer.h"
#include "instance/schedule_store.h"
#include "records/store_contents.h"
#include "schedule/schedule.h"
#include "schedule/schedule_verdict.h"
#include "script/run_outcome.h"
#include "script/script_file.h"
#include "script/script_lint.h"
#include "script/script_steps.h"

namespace vintalo {

namespace {

std::string localTime(std::time_t time) {
    std::tm parts{};
    localtime_r(&time, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

// The entries as a systemd timer of --timer would hold them, and the next times systemd
// itself computes for them where it is installed.
void listTimerCalendar(std::ostream& out, const std::string& scheduleText,
                       const RegionalTimeFormat& format) {
    const TimerCalendar calendar = timerCalendarLines(scheduleText, format);
    if (calendar.calendars.empty()) {
        return;
    }
    out << "as a systemd timer (--timer):";
    for (const std::string& line : calendar.calendars) {
        out << " OnCalendar=" << line;
    }
    out << "\n";
    if (const std::optional<std::string> report = systemdCalendarReport(calendar.calendars)) {
        std::istringstream lines(*report);
        for (std::string line; std::getline(lines, line);) {
            if (line.find_first_not_of(' ') != std::string::npos) {
                out << "  " << line << "\n";
            }
        }
    }
}

// Lists the schedule; returns why a start would refuse it (judgeSchedule), or nothing.
std::string listSchedule(std::ostream& out, const CheckInput& input) {
    // A start without a schedule text takes the one kept for its script.
    const std::optional<std::string> kept =
        input.scheduleText || input.keptSchedules == nullptr
            ? std::nullopt
            : input.keptSchedules->load(realScriptPath(input.scriptPath));
    if (!input.scheduleText && !kept) {
        out << "schedule: none given (the desktop asks for one; headless waits with none)\n";
        return {};
    }
    const Schedule schedule =
        parseSchedule(input.scheduleText ? *input.scheduleText : *kept, input.timeFormat);
    const ScheduleVerdict verdict = judgeSchedule(schedule);
    out << "schedule: " << inQuotes(schedule.text)
        << (kept ? " (none given: the one kept for this script, which a start takes)" : "") << "\n";
    if (schedule.now) {
        out << (schedule.runAtOnce
                    ? "  now!: the script runs at start-up, then the program ends\n"
                    : "  now: the countdown starts at start-up; the program ends after the run\n");
    }
    // An empty entry is no entry: it is not listed.
    for (const ScheduleEntry& entry : schedule.entries) {
        if (entry.timeOfDay) {
            out << "  " << inQuotes(entry.text)
                << ": next due " + localTime(nextDueTime(entry, input.now)) << "\n";
        } else if (canNeverComeDue(entry)) {
            out << "  " << inQuotes(entry.text) << ": unreadable: never comes due\n";
        }
    }
    listTimerCalendar(out, schedule.text, input.timeFormat);
    if (verdict.valid()) {
        return {};
    }
    const std::size_t count = verdict.deadEntries.size();
    return (count == 0 ? scheduleFaultText(verdict)
                       : std::to_string(count) + " schedule entr" + (count == 1 ? "y" : "ies") +
                             " cannot be read and will never come due") +
           ": a start with this schedule is refused (exit " + std::to_string(kExitUsage) + ")";
}

// What runs of a script with steps run: the first by schedule or by hand, the ladder by
// watch mode.
void listSteps(std::ostream& out, const ScriptSteps& steps) {
    if (steps.steps.empty()) {
        return;
    }
    out << "the script has " << steps.count() << " step" << (steps.count() == 1 ? "" : "s") << ": "
        << steps.namesText() << "; a run by schedule or by hand runs the first, " << steps.name(0)
        << "; watch mode climbs them, one outage at a time\n";
    for (const ScriptStep& step : steps.steps) {
        std::string causes;
        for (const OutageCause cause : step.heading.causes) {
            causes += (causes.empty() ? "" : ", ") + std::string(causeWord(cause));
        }
        out << "  step " << step.heading.name << " (lines " << step.headingLine << "-"
            << step.lastLine << "): for "
            << (step.heading.namesCauses ? (causes.empty() ? "no cause" : causes)
                                         : std::string("gateway, internet"))
            << "\n";
    }
}

}  // namespace

int checkScript(std::ostream& out, const CheckInput& input, const std::string& missingNote) {
    std::error_code error;
    struct stat status {};
    if (::stat(input.scriptPath.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        out << "script: " << input.scriptPath << ": no such file" << missingNote << "\n";
        static_cast<void>(listSchedule(out, input));
        return kExitNoScript;
    }
    out << "script: " << input.scriptPath << "\n";
    ScriptLint checker(out);
    try {
        ScriptFile file(input.scriptPath);
        for (int number = 1; !file.atEnd(); ++number) {
            checker.line(number, file.readLine());
        }
    } catch (const std::exception& e) {
        out << "script: " << input.scriptPath << " cannot be read: " << e.what() << "\n";
        return kExitNoScript;
    }
    if (const std::vector<std::string> values = checker.variables().listing(); !values.empty()) {
        out << "values captured and used:\n";
        for (const std::string& value : values) {
            out << "  " << value << "\n";
        }
    }
    for (const std::string& warning : checker.variables().warnings(input.secrets)) {
        checker.warn(warning);
    }
    if (const int line = checker.firstSecretLine();
        line > 0 && (status.st_mode & (S_IRGRP | S_IROTH)) != 0) {
        checker.warn("the script holds a password (first on line " + std::to_string(line) +
                     ") and others can read it: chmod 600 " + input.scriptPath);
    }
    const ScriptSteps steps = readScriptStepsFile(input.scriptPath);
    listSteps(out, steps);
    for (const std::string& warning : steps.warnings) {
        checker.warn(warning);
    }
    if (const std::string refusal = listSchedule(out, input); !refusal.empty()) {
        checker.warn(refusal);
    }
    if (input.keptSchedules != nullptr) {
        if (const std::string warning =
                listKeptNotices(out, *input.keptSchedules, realScriptPath(input.scriptPath));
            !warning.empty()) {
            checker.warn(warning);
        }
    }

    const auto& warnings = checker.warnings();
    if (warnings.empty()) {
        out << "no warnings\n";
        return kExitOk;
    }
    out << "warnings:\n";
    for (const std::string& warning : warnings) {
        out << "  " << warning << "\n";
    }
    return 1;
}

}  // namespace vintalo
