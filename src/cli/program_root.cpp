/*
 * Holds the parts that either front end runs on, built in two steps. The constructor claims the
 * script through ScriptInstance, which may already decide that this start ends. Only if it goes on
 * does build() create Parts, once. Parts' members share the StopSignal (the clock and the pump are
 * built on it) and the RunStore (the watch writes to it). The accessors dereference parts_, so
 * they may be called only after build(). Reporting merges the line's settings with the notices
 * kept for the script before Parts is made.
 */
#include "cli/program_root.h"

#include <iostream>
#include <stdexcept>

#include "files/xdg_paths.h"
#include "log/logging_notifier.h"
#include "process/interruptible_clock.h"
#include "process/script_location.h"
#include "process/stop_signal.h"
#include "process/stopping_pump.h"
#include "records/run_store.h"
#include "reporting/run_reporting.h"
#include "schedule/regional_time_format.h"
#include "script/local_commands.h"
#include "session/connection_watch.h"

namespace vintalo {

namespace {

// The line's reporting, with the notices kept for the script when it gave none.
ReportingSettings reportingOf(const CommandLine& line, const ScriptInstance& instance) {
    // A copy, so the notices kept for the script are added without changing the CommandLine
    // itself.
    ReportingSettings settings = line.reporting;
    // Only when the instance has kept notices for this script; otherwise the line's settings go
    // through as they are.
    if (const std::optional<KeptNotices>& kept = instance.keptNotices()) {
        addKeptNotices(*kept, settings.notices);
    }
    return settings;
}

}  // namespace

// Built and taken down in the order of the members.
struct ProgramRoot::Parts {
    // Members are built in their declaration order, not the order of this list: stop comes first,
    // so clock(stop) and pump(stop) see a built signal, and records comes before watch, which is
    // given its address.
    Parts(const CommandLine& line, const ReportingSettings& reportingSettings,
          const std::string& scriptPath,
          const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication,
          Notifier* shown)
        : application(makeApplication()),
          clock(stop),
          pump(stop),
          notifier(shown),
          records(stateDirectory()),
          watch(ConnectionWatch::forProbes(clock, line.watchProbes, line.watch, &records)),
          reporting(
              RunReporting::forSettings(clock, reportingSettings, stateDirectory(), scriptPath)) {
        // With no --watch, forProbes gives null and no steps are read from the script.
        if (watch) {
            watch->readStepsFrom(scriptPath);
        }
    }
    // Notices still to go get a little time before the program ends.
    ~Parts() {
        // This body runs before any member is destroyed, so finish() still has its clock,
        // application and records. kNoticesAtEndMs bounds the wait.
        if (reporting) {
            reporting->finish(kNoticesAtEndMs);
        }
    }

    StopSignal stop;
    std::unique_ptr<QCoreApplication> application;
    InterruptibleClock clock;
    StoppingPump pump;
    LoggingNotifier notifier;
    DetachedProcessStarter processStarter;
    RunStore records;
    std::unique_ptr<ConnectionWatch> watch;
    std::unique_ptr<RunReporting> reporting;
};

ProgramRoot::ProgramRoot(const CommandLine& line, std::string scriptPath, FrontEnd frontEnd)
    : line_(line),
      scriptPath_(std::move(scriptPath)),
      instance_(scriptPath_, frontEnd, line.scheduleText, systemTimeFormat(), std::cout, std::cerr,
                line.notices) {}

ProgramRoot::~ProgramRoot() = default;

void ProgramRoot::build(const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication,
                        Notifier* shown) {
    // A second build, or a build for a start the instance has already ended, is a call-order
    // error, not a user error.
    if (parts_ || endsHere()) {
        throw std::logic_error("the program's parts are built once, for a start that goes on");
    }
    // The reporting settings are worked out here, after the constructor, so that instance_ has
    // already loaded any kept notices.
    parts_ = std::make_unique<Parts>(line_, reportingOf(line_, instance_), scriptPath_,
                                     makeApplication, shown);
}

std::string ProgramRoot::missingScriptMessage() const {
    return vintalo::missingScriptMessage(scriptPath_, line_.scriptPath.has_value(),
                                         executableDirectory());
}

StopSignal& ProgramRoot::stopSignal() {
    // This and the accessors below dereference parts_ and need build() to have run first.
    return parts_->stop;
}

Clock& ProgramRoot::clock() {
    return parts_->clock;
}

MessagePump& ProgramRoot::pump() {
    return parts_->pump;
}

Notifier& ProgramRoot::notifier() {
    return parts_->notifier;
}

ProcessStarter& ProgramRoot::processStarter() {
    return parts_->processStarter;
}

RunStore& ProgramRoot::records() {
    return parts_->records;
}

// Null when the line gave no --watch probe.
ConnectionWatch* ProgramRoot::watch() {
    return parts_->watch.get();
}

RunReporting* ProgramRoot::reporting() {
    return parts_->reporting.get();
}

}  // namespace vintalo
