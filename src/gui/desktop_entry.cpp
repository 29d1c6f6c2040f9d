#include "gui/desktop_entry.h"

#include <QApplication>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/xdg_paths.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "program/logging_notifier.h"
#include "program/script_location.h"
#include "records/run_store.h"
#include "script/local_commands.h"
#include "script/qt_message_pump.h"

extern "C" __attribute__((visibility("default"))) int vintaloRunDesktop(
    const VintaloDesktopStart* start) {
    vintalo::installRunLog(start->log);
    struct Uninstall {
        ~Uninstall() { vintalo::installRunLog(nullptr); }
    } uninstall;

    QApplication app(*start->argc, start->argv);

    vintalo::SystemClock clock;
    vintalo::QtMessagePump pump;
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
    vintalo::Application vintalo(std::move(environment));
    vintalo.runner().setMissingScriptHint(
        vintalo::missingScriptHint(vintalo::executableDirectory()));
    vintalo.startUp(start->scheduleText != nullptr ? std::vector<std::string>{start->scheduleText}
                                                   : std::vector<std::string>{});
    return vintalo.exec();
}
