/*
 * Entry point that reads the command line before Qt sees it and then chooses what to run. The
 * one-shot commands (help, version, autostart, timer, key printing, secrets, history, outages,
 * status, check) each answer and return before any run log or display is touched. Otherwise it
 * installs a file run log, probes for a display, and either loads the desktop module with dlopen
 * and hands it a start block, or takes the headless path. The headless path refuses to start
 * without a script file, then lets a ScriptInstance end the start at once or wires clock, pump,
 * notifier, records and connection watch into a HeadlessApp whose event loop gives the exit code.
 */
#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/script_check.h"
#include "cli/secret_command.h"
#include "cli/status_command.h"
#include "common/ascii.h"
#include "common/xdg_paths.h"
#include "desktop_start.h"
#include "headless/headless_app.h"
#include "http/server_key.h"
#include "install/autostart.h"
#include "install/systemd_timer.h"
#include "instance/script_instance.h"
#include "log/file_run_log.h"
#include "log/logging_notifier.h"
#include "log/run_log.h"
#include "process/display_probe.h"
#include "process/interruptible_clock.h"
#include "process/qt_messages.h"
#include "process/script_location.h"
#include "process/standard_descriptors.h"
#include "process/stop_signal.h"
#include "process/stop_signal_notifier.h"
#include "process/stopping_pump.h"
#include "records/record_commands.h"
#include "records/run_store.h"
#include "script/local_commands.h"
#include "script/run_outcome.h"
#include "secrets/user_secret_store.h"
#include "session/connection_watch.h"
#include "ssh/ssh_host_key.h"

namespace {

// Writes one line to the run log: the version, the schedule text in quotes or "none" when no
// schedule was given, the script path and the mode, which for a fallback carries its reason in
// parentheses.
void logStart(const vintalo::CommandLine& line, const std::string& scriptPath,
              const std::string& mode) {
    vintalo::logEvent(std::string("vintalo_router ") + VINTALO_VERSION + " started: schedule " +
                      (line.scheduleText ? "\"" + *line.scheduleText + "\"" : "none") +
                      ", script " + scriptPath + ", " + mode);
}

// Builds the ScriptInstance before anything else. Only when it does not end the start are the Qt
// application and the runtime objects made, all as locals, so the ones passed by pointer or
// reference to HeadlessApp outlive exec().
int runHeadless(int argc, char** argv, const vintalo::CommandLine& line,
                const std::string& scriptPath) {
    vintalo::ScriptInstance instance(scriptPath, vintalo::FrontEnd::Headless, line.scheduleText,
                                     vintalo::systemTimeFormat(), std::cout, std::cerr);
    // Ending here returns the instance's own exit code, and no Qt application, clock or record
    // store is ever created.
    if (instance.endsHere()) {
        return instance.exitCode();
    }
    vintalo::StopSignal stop;
    QCoreApplication app(argc, argv);
    vintalo::InterruptibleClock clock(stop);
    vintalo::StoppingPump pump(stop);
    vintalo::LoggingNotifier notifier;
    vintalo::DetachedProcessStarter processStarter;
    vintalo::RunStore records(vintalo::stateDirectory());
    const auto watch =
        vintalo::ConnectionWatch::forProbes(clock, line.watchProbes, line.watch, &records);
    vintalo::HeadlessApp headless({clock, pump, notifier, processStarter, scriptPath,
                                   instance.startSchedule().value_or(""), vintalo::kTelnetPort,
                                   vintalo::systemTimeFormat(), &records, watch.get()});
    headless.runner().setMissingScriptMessage(vintalo::missingScriptMessage(
        scriptPath, line.scriptPath.has_value(), vintalo::executableDirectory()));
    headless.runner().setPresetValues(line.setValues);
    const auto wake = vintalo::endOnStopSignal(
        stop, [&](const std::string& name) { headless.session().endForSignal(name); });
    // Serving starts only once the session and runner are set up, and stops after the event loop
    // has returned, while `headless` still exists.
    instance.serve(headless.session(), nullptr, [&] { headless.wake(); });
    const int exitCode = headless.exec();
    instance.stopServing();
    return exitCode;
}

// Beside the executable, in its private library folder where an installation puts it, or
// in the build that made the program (the black-box tests run a copy of it). By full
// path: a sanitizer's dlopen would not search the executable's run path.
void* loadDesktopModule() {
    const std::string here = vintalo::executableDirectory();
    for (const std::string& directory :
         {here, here + "/../" VINTALO_MODULE_SUBDIR, std::string(VINTALO_BUILD_DIRECTORY)}) {
        // An empty candidate (an empty executable directory or build directory) is skipped, so
        // that no path of the form "/module" at the file-system root is tried.
        if (directory.empty()) {
            continue;
        }
        const std::string path = directory + "/" VINTALO_DESKTOP_MODULE;
        std::error_code error;
        // The first candidate that is a regular file is the only one opened. If dlopen fails on
        // it, no later candidate is tried: the null result sends main to the headless fallback,
        // where dlerror gives the reason.
        if (std::filesystem::is_regular_file(path, error)) {
            return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        }
    }
    return nullptr;
}

// Logs the headless mode with its reason first, so even a start without a script leaves a line in
// the log. It then checks that the script file exists before any instance or Qt object is built; a
// missing file logs a note and returns kExitNoScript.
int startHeadless(int argc, char** argv, const vintalo::CommandLine& line,
                  const std::string& scriptPath, const std::string& why) {
    logStart(line, scriptPath, "headless (" + why + ")");
    std::error_code error;
    if (!std::filesystem::is_regular_file(scriptPath, error)) {
        vintalo::logEvent("nothing to run: no script file at " + scriptPath +
                          vintalo::missingScriptNote(scriptPath, line.scriptPath.has_value(),
                                                     vintalo::executableDirectory()));
        return vintalo::kExitNoScript;
    }
    return runHeadless(argc, argv, line, scriptPath);
}

}  // namespace

int main(int argc, char** argv) {
    // Runs before anything is written to the standard streams.
    vintalo::keepStandardDescriptorsOpen();
    // Read before Qt sees the command line, which would eat options such as "-style".
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const vintalo::CommandLine line = vintalo::parseCommandLine(args);
    // A parse error wins over every other option: the message and a usage hint go to stderr with
    // kExitUsage. After that, help is checked before version.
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
    // These need neither a display nor a script.
    if (line.autostart) {
        return vintalo::configureAutostart(*line.autostart, vintalo::executablePath(), std::cout,
                                           std::cerr, vintalo::systemTimeFormat());
    }
    // The timer is set up for the script given on the command line or, without one, the script
    // found beside the executable.
    if (line.timer) {
        return vintalo::configureTimer(
            *line.timer,
            line.scriptPath ? *line.scriptPath
                            : vintalo::locateScript(vintalo::executableDirectory()),
            vintalo::executablePath(), vintalo::systemTimeFormat(), std::cout, std::cerr);
    }
    if (line.pinUrl) {
        if (vintalo::lowerAscii(*line.pinUrl).rfind("ssh://", 0) == 0) {
            return vintalo::printSshHostKey(*line.pinUrl, std::cout, std::cerr);
        }
        return vintalo::printServerKey(*line.pinUrl, std::cout, std::cerr);
    }
    if (line.secretName) {
        vintalo::UserSecretStore store;
        return vintalo::storeSecretCommand(*line.secretName, store, STDIN_FILENO, std::cout,
                                           std::cerr);
    }
    if (line.historyCount) {
        return vintalo::printHistoryCommand(vintalo::stateDirectory(), *line.historyCount,
                                            line.json, std::cout, std::cerr);
    }
    if (line.outages) {
        return vintalo::printOutagesCommand(vintalo::stateDirectory(), line.sinceMs, line.csv,
                                            std::cout, std::cerr);
    }

    // The script path is settled once here, and the status, check and run paths all use it.
    const std::string scriptPath =
        line.scriptPath ? *line.scriptPath : vintalo::locateScript(vintalo::executableDirectory());
    if (line.status) {
        vintalo::ScheduleStore store(vintalo::ScheduleStore::defaultFile());
        return vintalo::printStatusCommand({scriptPath, vintalo::stateDirectory(), store,
                                            vintalo::systemTimeFormat(), std::time(nullptr)},
                                           std::cout, std::cerr);
    }
    if (line.check) {
        vintalo::UserSecretStore secrets;
        const vintalo::ScheduleStore kept(vintalo::ScheduleStore::defaultFile());
        return vintalo::checkScript(
            std::cout,
            {scriptPath, line.scheduleText, vintalo::systemTimeFormat(), std::time(nullptr),
             &secrets, &kept},
            vintalo::missingScriptNote(scriptPath, line.scriptPath.has_value(),
                                       vintalo::executableDirectory()));
    }

    // The run log exists only for the paths below, so none of the one-shot commands above ever
    // writes to it.
    vintalo::FileRunLog log(vintalo::stateDirectory());
    // Until the start knows whether it is handed over to a program that runs the script
    // already (see ScriptInstance), which then prints its one-line answer alone.
    log.holdTerminalLines();
    vintalo::installRunLog(&log);
    const vintalo::QtMessagesToLog qtMessages(log);
    // Declared after the log and the Qt message hook, so it is destroyed before them on every
    // return below. The global run-log pointer is therefore cleared before `log` goes away.
    struct Uninstall {
        ~Uninstall() { vintalo::installRunLog(nullptr); }
    } uninstall;

    // --headless skips the display probe and gives a fixed reason for the fallback.
    const vintalo::DisplayProbe display =
        line.headless ? vintalo::DisplayProbe{false, "asked for by --headless"}
                      : vintalo::probeDisplay();
    if (!display.available) {
        return startHeadless(argc, argv, line, scriptPath, display.reason);
    }

    void* desktop = loadDesktopModule();
    // runDesktop is null either because no module could be loaded or because the module has no
    // entry symbol. dlerror then reports the latest dl failure, or "no entry" when none is
    // recorded.
    auto runDesktop =
        desktop == nullptr
            ? nullptr
            : reinterpret_cast<VintaloRunDesktop>(::dlsym(desktop, VINTALO_DESKTOP_ENTRY));
    if (runDesktop == nullptr) {
        const char* why = ::dlerror();
        return startHeadless(
            argc, argv, line, scriptPath,
            std::string("the desktop cannot be loaded: ") + (why != nullptr ? why : "no entry"));
    }
    logStart(line, scriptPath, "desktop");
    // The start block holds only pointers: scriptPath.c_str() stays valid while `scriptPath`
    // lives, and a missing schedule is passed as a null pointer.
    const VintaloDesktopStart start{VINTALO_DESKTOP_START_VERSION, &argc, argv, scriptPath.c_str(),
                                    line.scheduleText ? line.scheduleText->c_str() : nullptr};
    // The module stays loaded: Qt's exit handlers may still run code of it.
    const int code = runDesktop(&start);
    // Only the wrong-version code falls back to headless; every other code from the module is
    // main's exit code as it stands.
    if (code == VINTALO_DESKTOP_WRONG_VERSION) {
        return startHeadless(argc, argv, line, scriptPath,
                             "the desktop module is of another version of the program");
    }
    return code;
}
