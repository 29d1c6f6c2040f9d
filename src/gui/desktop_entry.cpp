#include "gui/desktop_entry.h"

#include <QApplication>
#include <QLocale>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/xdg_paths.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "gui/translation.h"
#include "program/interruptible_clock.h"
#include "program/logging_notifier.h"
#include "program/script_instance.h"
#include "program/script_location.h"
#include "program/stop_signal.h"
#include "program/stop_signal_notifier.h"
#include "program/stopping_pump.h"
#include "records/run_store.h"
#include "script/local_commands.h"

extern "C" __attribute__((visibility("default"))) int vintaloRunDesktop(
    const VintaloDesktopStart* start) {
    vintalo::installRunLog(start->log);
    struct Uninstall {
        ~Uninstall() { vintalo::installRunLog(nullptr); }
    } uninstall;

    // One program per script: a second start hands its start over before any window.
    const std::optional<std::string> given = start->scheduleText != nullptr
                                                 ? std::optional<std::string>(start->scheduleText)
                                                 : std::nullopt;
    vintalo::ScriptInstance instance(start->scriptPath, vintalo::FrontEnd::Desktop, given,
                                     vintalo::systemTimeFormat(), std::cout, std::cerr);
    if (instance.handedOver()) {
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
                                     23,
                                     vintalo::systemTimeFormat()};
    environment.scriptPath = start->scriptPath;
    vintalo::RunStore records(vintalo::stateDirectory());
    environment.records = &records;
    environment.instance = &instance;
    environment.desktopNotices = true;
    vintalo::Application vintalo(std::move(environment));
    vintalo.runner().setMissingScriptHint(
        vintalo::missingScriptHint(vintalo::executableDirectory()));
    const auto wake = vintalo::endOnStopSignal(
        stop, [&](const std::string& name) { vintalo.endForSignal(name); });
    vintalo.startUp(instance.startSchedule() ? std::vector<std::string>{*instance.startSchedule()}
                                             : std::vector<std::string>{});
    return vintalo.exec();
}
