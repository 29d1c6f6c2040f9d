#include "desktop_start.h"

#include <QApplication>
#include <QLocale>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "common/xdg_paths.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "gui/translation.h"
#include "instance/script_instance.h"
#include "log/logging_notifier.h"
#include "process/interruptible_clock.h"
#include "process/script_location.h"
#include "process/stop_signal.h"
#include "process/stop_signal_notifier.h"
#include "process/stopping_pump.h"
#include "records/run_store.h"
#include "script/local_commands.h"
#include "session/connection_watch.h"

extern "C" __attribute__((visibility("default"))) int vintaloRunDesktop(
    const VintaloDesktopStart* start) {
    if (start == nullptr || start->version != VINTALO_DESKTOP_START_VERSION) {
        return VINTALO_DESKTOP_WRONG_VERSION;
    }
    // One program per script: a second start hands its start over before any window, and a
    // schedule text that is refused ends the start there too.
    const std::optional<std::string> given = start->scheduleText != nullptr
                                                 ? std::optional<std::string>(start->scheduleText)
                                                 : std::nullopt;
    vintalo::ScriptInstance instance(start->scriptPath, vintalo::FrontEnd::Desktop, given,
                                     vintalo::systemTimeFormat(), std::cout, std::cerr);
    if (instance.endsHere()) {
        return instance.exitCode();
    }

    // Before the application object, as headless: a signal ends the desktop the same way.
    vintalo::StopSignal stop;
    QApplication app(*start->argc, start->argv);
    vintalo::installTranslation(QLocale::system());

    vintalo::InterruptibleClock clock(stop);
    vintalo::StoppingPump pump(stop);
    vintalo::MessageBoxes messageBoxes;
    vintalo::LoggingNotifier notifier(&messageBoxes);
    vintalo::DetachedProcessStarter processStarter;
    vintalo::Environment environment{clock,
                                     pump,
                                     notifier,
                                     processStarter,
                                     [] { QApplication::beep(); },
                                     vintalo::executableDirectory(),
                                     vintalo::kTelnetPort,
                                     vintalo::systemTimeFormat()};
    environment.scriptPath = start->scriptPath;
    vintalo::RunStore records(vintalo::stateDirectory());
    environment.records = &records;
    // The options beyond the script and the schedule come from the command line itself.
    const vintalo::CommandLine line =
        vintalo::parseCommandLine({start->argv + 1, start->argv + *start->argc});
    const auto watch =
        vintalo::ConnectionWatch::forProbes(clock, line.watchProbes, line.watch, &records);
    environment.watch = watch.get();
    environment.instance = &instance;
    environment.desktopNotices = true;
    vintalo::Application vintalo(std::move(environment));
    vintalo.runner().setMissingScriptMessage(vintalo::missingScriptMessage(
        start->scriptPath, line.scriptPath.has_value(), vintalo::executableDirectory()));
    vintalo.runner().setPresetValues(line.setValues);
    const auto wake = vintalo::endOnStopSignal(
        stop, [&](const std::string& name) { vintalo.endForSignal(name); });
    vintalo.startUp(instance.startSchedule() ? std::vector<std::string>{*instance.startSchedule()}
                                             : std::vector<std::string>{});
    return vintalo.exec();
}
