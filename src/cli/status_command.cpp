#include "cli/status_command.h"

#include <iostream>
#include <optional>

#include "cli/kept_notices_listing.h"
#include "cli/sub_commands.h"
#include "files/xdg_paths.h"
#include "instance/schedule_store.h"
#include "instance/single_instance.h"
#include "log/log_line.h"
#include "records/last_run_summary.h"
#include "records/record_time.h"
#include "records/run_store.h"
#include "records/store_contents.h"
#include "schedule/regional_time_format.h"
#include "schedule/schedule.h"

namespace vintalo {

namespace {

std::string quoted(const std::string& text) {
    return "\"" + escapeControlBytes(text) + "\"";
}

std::string nextDueLine(const std::optional<std::int64_t>& dueMs) {
    return dueMs ? localDateTime(*dueMs).substr(0, 16) : "none: no time of day can be read";
}

}  // namespace

int printStatusCommand(const StatusInput& input, std::ostream& out, std::ostream& err) {
    const std::string script = realScriptPath(input.scriptPath);
    out << "script: " << escapeControlBytes(script) << "\n";

    std::string error;
    const std::optional<InstanceAnswer> running = askInstanceStatus(script, error);
    if (running) {
        out << "program: the " << frontEndName(running->frontEnd) << " program runs it (pid "
            << running->pid << ")" << (running->running ? "; a run is under way" : "") << "\n";
        out << "schedule: " << quoted(running->scheduleText) << "\n";
        out << "next due: " << nextDueLine(running->nextDueMs) << "\n";
        for (const std::string& line : running->watchLines) {
            out << escapeControlBytes(line) << "\n";
        }
    } else {
        out << "program: none runs it" << (error.empty() ? "" : " that answers (" + error + ")")
            << "; the kept values\n";
        std::string storeError;
        const std::optional<std::string> kept = input.store.load(script, &storeError);
        if (kept) {
            out << "schedule: " << quoted(*kept) << "\n";
            const std::optional<std::time_t> due =
                nextDueTime(parseSchedule(*kept, input.timeFormat), input.now);
            out << "next due: "
                << nextDueLine(due ? std::optional<std::int64_t>(std::int64_t{*due} * 1000)
                                   : std::nullopt)
                << "\n";
        } else {
            out << "schedule: none kept"
                << (storeError.empty() ? "" : " (" + escapeControlBytes(storeError) + ")") << "\n";
            out << "next due: none\n";
        }
    }

    // The notices a start without --notify takes (the running program's among them).
    if (const std::string warning = listKeptNotices(out, input.store, script); !warning.empty()) {
        out << "warning: " << escapeControlBytes(warning) << "\n";
    }

    std::string readError;
    const std::optional<StoreRecords> records = RunStore(input.stateDirectory).read(readError);
    if (!records) {
        err << "vintalo_router: the run records cannot be read: " << readError << "\n";
        return 1;
    }
    const RunRecord* last = lastRunOf(records->runs, script);
    if (last == nullptr) {
        out << "last run: none recorded\n";
        return 0;
    }
    out << "last run: " << runSummary(*last) << " (" << localDateTime(last->startMs) << ", "
        << last->trigger << ")\n";
    if (!last->error.empty()) {
        out << "error: " << last->error << "\n";
    }
    return 0;
}

const SubCommand& statusCommand() {
    static const SubCommand command{
        "status",
        {{"--status", false, false, [](OptionWords&, CommandLine& line) { line.status = true; }}},
        false,
        {{80, "vintalo_router --status [--script PATH]\n"}},
        {},
        {{140, R"(  --status       print the schedule, the next due time and the last run of the
                 program that runs the script (--script PATH, else the one found
                 by itself), with the state of its watch (probes, outage, next
                 possible run and what holds it back); when none runs, the kept
                 schedule; the kept notices' targets, their secret parts masked
)"}},
        [](const CommandLine& line) { return line.status; },
        nullptr,
        [](const Invocation& invocation) {
            ScheduleStore store(ScheduleStore::defaultFile());
            return printStatusCommand({scriptOf(invocation.line), stateDirectory(), store,
                                       systemTimeFormat(), std::time(nullptr)},
                                      std::cout, std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
