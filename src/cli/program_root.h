#pragma once

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/command_line.h"
#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "instance/script_instance.h"

namespace vintalo {

class ConnectionWatch;
class ProcessStarter;
class RunReporting;
class RunStore;
class StopSignal;

// What either front end is built on, built here once from the command line: the claim on
// the script (one program per script), the stop signal, the application object, the
// clock and the pump that a stop interrupts, the notifier that logs, the process starter,
// the run records, the watch of --watch and the reporting of --notify and the like. The front end
// adds its view of the session and ends before this does, which takes the parts down in the reverse
// order.
class ProgramRoot {
  public:
    // Claims `scriptPath` for `frontEnd` with the line's schedule text: a start handed over
    // to the program that runs the script, or whose schedule text is refused, ends here.
    ProgramRoot(const CommandLine& line, std::string scriptPath, FrontEnd frontEnd);
    ~ProgramRoot();
    ProgramRoot(const ProgramRoot&) = delete;
    ProgramRoot& operator=(const ProgramRoot&) = delete;

    bool endsHere() const { return instance_.endsHere(); }
    int exitCode() const { return instance_.exitCode(); }

    // Builds the rest, once, for a start that does not end here: the stop signal first
    // (before the application object, so that a signal ends either front end the same way),
    // the application object `makeApplication` makes (null: one is there already), the
    // clock, the pump, the notifier that shows through `shown` (none: the log is all), the
    // process starter, the run records and the watch.
    void build(const std::function<std::unique_ptr<QCoreApplication>()>& makeApplication,
               Notifier* shown = nullptr);

    const CommandLine& line() const { return line_; }
    const std::string& scriptPath() const { return scriptPath_; }
    ScriptInstance& instance() { return instance_; }
    // The schedule text the program starts with: the line's, or the one kept for the script.
    const std::optional<std::string>& startSchedule() const { return instance_.startSchedule(); }
    // The runner's text for a missing script, by whether --script named it.
    std::string missingScriptMessage() const;

    // The parts of build().
    StopSignal& stopSignal();
    Clock& clock();
    MessagePump& pump();
    Notifier& notifier();
    ProcessStarter& processStarter();
    RunStore& records();
    // Null without --watch.
    ConnectionWatch* watch();
    // The notices, heartbeats, metrics file and journal entries the line asks for; null
    // when it asks for none.
    RunReporting* reporting();

  private:
    struct Parts;

    const CommandLine& line_;
    std::string scriptPath_;
    ScriptInstance instance_;
    std::unique_ptr<Parts> parts_;
};

}  // namespace vintalo
