#include <QApplication>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/run_log.h"
#include "gui/application.h"
#include "gui/message_boxes.h"
#include "program/command_line.h"
#include "program/display_probe.h"
#include "program/file_run_log.h"
#include "program/headless_app.h"
#include "program/interruptible_clock.h"
#include "program/logging_notifier.h"
#include "program/script_check.h"
#include "program/script_location.h"
#include "program/stop_signal.h"
#include "program/stopping_pump.h"
#include "script/local_commands.h"
#include "script/qt_message_pump.h"
#include "script/run_outcome.h"

namespace {

void logStart(const vintalo::CommandLine& line, const std::string& scriptPath,
              const std::string& mode) {
    vintalo::logEvent(std::string("vintalo_router ") + VINTALO_VERSION + " started: schedule " +
                      (line.scheduleText ? "\"" + *line.scheduleText + "\"" : "none") +
                      ", script " + scriptPath + ", " + mode);
}

int runHeadless(int argc, char** argv, const vintalo::CommandLine& line,
                const std::string& scriptPath) {
    vintalo::StopSignal stop;
    QCoreApplication app(argc, argv);
    vintalo::InterruptibleClock clock(stop);
    vintalo::StoppingPump pump(stop);
    vintalo::LoggingNotifier notifier;
    vintalo::DetachedProcessStarter processStarter;
    vintalo::HeadlessApp headless({clock, pump, notifier, processStarter, scriptPath,
                                   line.scheduleText.value_or(""), 23,
                                   vintalo::systemTimeFormat()});
    QSocketNotifier wake(stop.wakeFd(), QSocketNotifier::Read);
    QObject::connect(&wake, &QSocketNotifier::activated, [&] {
        stop.drain();
        headless.endForSignal(stop.signalNumber() == SIGINT ? "SIGINT" : "SIGTERM");
    });
    return headless.exec();
}

}  // namespace

int main(int argc, char** argv) {
    // Read before Qt sees the command line, which would eat options such as "-style".
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const vintalo::CommandLine line = vintalo::parseCommandLine(args);
    if (!line.error.empty()) {
        std::cerr << "vintalo_router: " << line.error << "\nTry 'vintalo_router --help'.\n";
        return vintalo::kExitUsage;
    }
    if (line.help) {
        std::cout << vintalo::helpText();
        return vintalo::kExitOk;
    }
    if (line.version) {
        std::cout << "vintalo_router " << VINTALO_VERSION << "\n";
        return vintalo::kExitOk;
    }

    const std::string scriptPath =
        line.scriptPath ? *line.scriptPath : vintalo::locateScript(vintalo::executableDirectory());
    if (line.check) {
        return vintalo::checkScript(std::cout, {scriptPath, line.scheduleText,
                                                vintalo::systemTimeFormat(), std::time(nullptr)});
    }

    vintalo::FileRunLog log(vintalo::defaultLogDirectory());
    vintalo::installRunLog(&log);
    struct Uninstall {
        ~Uninstall() { vintalo::installRunLog(nullptr); }
    } uninstall;

    const vintalo::DisplayProbe display =
        line.headless ? vintalo::DisplayProbe{false, "asked for by --headless"}
                      : vintalo::probeDisplay();
    if (!display.available) {
        logStart(line, scriptPath, "headless (" + display.reason + ")");
        std::error_code error;
        if (!std::filesystem::is_regular_file(scriptPath, error)) {
            vintalo::logEvent("no script file at " + scriptPath + ": nothing to run");
            return vintalo::kExitNoScript;
        }
        return runHeadless(argc, argv, line, scriptPath);
    }

    logStart(line, scriptPath, "desktop");
    QApplication app(argc, argv);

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
    environment.scriptPath = scriptPath;
    vintalo::Application vintalo(std::move(environment));
    vintalo.startUp(line.scheduleText ? std::vector<std::string>{*line.scheduleText}
                                      : std::vector<std::string>{});
    return vintalo.exec();
}
