#include "desktop_start.h"

#include <QApplication>
#include <QLocale>
#include <memory>
#include <string>
#include <vector>

#include "cli/program_root.h"
#include "files/xdg_paths.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "gui/translation.h"
#include "process/script_location.h"
#include "process/stop_signal_notifier.h"
#include "script/local_commands.h"

extern "C" __attribute__((visibility("default"))) int vintaloRunDesktop(
    const VintaloDesktopStart* start) {
    if (start == nullptr || start->version != VINTALO_DESKTOP_START_VERSION) {
        return VINTALO_DESKTOP_WRONG_VERSION;
    }
    // Shown by the root's notifier, which goes before it.
    vintalo::MessageBoxes messageBoxes;
    // One program per script: a second start hands its start over before any window, and a
    // schedule text that is refused ends the start there too.
    vintalo::ProgramRoot root(*start->commandLine, start->scriptPath, vintalo::FrontEnd::Desktop);
    if (root.endsHere()) {
        return root.exitCode();
    }
    root.build(
        [start] {
            auto app = std::make_unique<QApplication>(*start->argc, start->argv);
            vintalo::installTranslation(QLocale::system());
            return std::unique_ptr<QCoreApplication>(std::move(app));
        },
        &messageBoxes);

    vintalo::Environment environment{root.clock(),
                                     root.pump(),
                                     root.notifier(),
                                     root.processStarter(),
                                     [] { QApplication::beep(); },
                                     vintalo::executableDirectory(),
                                     vintalo::kTelnetPort,
                                     vintalo::systemTimeFormat()};
    environment.scriptPath = root.scriptPath();
    environment.records = &root.records();
    environment.watch = root.watch();
    environment.events = root.reporting();
    environment.instance = &root.instance();
    environment.desktopNotices = true;
    vintalo::Application vintalo(std::move(environment));
    vintalo.runner().setMissingScriptMessage(root.missingScriptMessage());
    vintalo.runner().setPresetValues(root.line().setValues);
    const auto wake = vintalo::endOnStopSignal(
        root.stopSignal(), [&](const std::string& name) { vintalo.endForSignal(name); });
    vintalo.startUp(root.startSchedule() ? std::vector<std::string>{*root.startSchedule()}
                                         : std::vector<std::string>{});
    return vintalo.exec();
}
