#include "gui/application.h"

#include <QApplication>

#include "common/error_guard.h"
#include "common/run_log.h"
#include "common/run_stop.h"
#include "gui/countdown_window.h"
#include "schedule/schedule_flags.h"

namespace vintalo {

Application::Application(Environment environment)
    : env_(std::move(environment)),
      engine_(
          env_.scriptPath.empty() ? scriptPathInDirectory(env_.scriptDirectory) : env_.scriptPath,
          *this, {env_.clock, env_.pump, env_.notifier, env_.processStarter, env_.telnetPort}) {}

Application::~Application() = default;

void Application::startUp(const std::vector<std::string>& args) {
    QApplication::setApplicationName(QStringLiteral("Vintalo"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The window is reachable through countdownWindow_ before its creation handler runs, so a run
    // started from that handler already finds it.
    countdownWindow_ = std::make_unique<CountdownWindow>(*this);
    // The icon is there before the window's creation handler runs.
    tray_ = std::make_unique<TrayIcon>(*this, env_.notificationAreaAvailable);
    guarded(env_.notifier, [&] { takeStartArguments(args); });
    countdownWindow_->setMainWindow(true);

    // Asks for a schedule when none was given; refusing it ends the program.
    scheduleDialog_ = std::make_unique<ScheduleDialog>(state_.scheduleText, env_.notifier);
    guarded(env_.notifier, [&] { scheduleDialog_->promptIfEmpty([this] { requestEnd(); }); });
}

void Application::takeStartArguments(const std::vector<std::string>& args) {
    state_.lastCheckTime = readClock(env_.clock);
    state_.scheduleText = args.empty() ? std::string() : args.front();
    tray_->chooseImage();

    if (!hasMark(state_.scheduleText, kNowMark)) {
        return;
    }
    if (hasMark(state_.scheduleText, kRunAtOnceMark)) {
        runScriptFor("now!");
    } else {
        countdownWindow_->showOnTop();
    }
}

int Application::exec() {
    if (!end_.requested()) {
        QApplication::exec();
    }
    // A program that waits for its schedule ends normally whatever its runs did.
    return programExitCode(nowMode(), engine_.runner().lastOutcome(), endedBySignal_, runStopped_);
}

void Application::endForSignal(const std::string& why) {
    logEvent(why + ": ending");
    endedBySignal_ = true;
    requestEnd();
}

void Application::resetCountdown() {
    countdownWindow_->resetCountdown();
}

bool Application::nowMode() {
    return hasMark(state_.scheduleText, kNowMark);
}

void Application::requestEnd() {
    end_.request();
    // Before the message loop runs, quitting does not reach a modal dialog by itself.
    if (scheduleDialog_) {
        scheduleDialog_->cancelForEnd();
    }
}

bool Application::endRequested() {
    return end_.requested();
}

void Application::runScript() {
    // The countdown's OK and its end both come while it is shown; the tray menu mostly not.
    runScriptFor(countdownWindow_->isVisible() ? "countdown" : "tray menu");
}

void Application::runScriptFor(const char* trigger) {
    // A request during a run only queues another run behind it; the end is the outer
    // run's to decide.
    const bool outermost = !engine_.runner().running();
    try {
        engine_.runner().run(trigger);
    } catch (const RunStopped&) {
        // A stop signal: the program is on its way out, so no pause before closing.
        runStopped_ = true;
        if (engine_.telnet().isOpen()) {
            engine_.telnet().close();
            logEvent("telnet connection closed");
        }
        requestEnd();
        return;
    } catch (...) {
        if (outermost) {
            endOneShotMode();
        }
        throw;
    }
    if (outermost) {
        endOneShotMode();
    }
}

void Application::endOneShotMode() {
    // "now" runs once and ends, whichever way the run ended: the runner itself ends only
    // a run that got through its lines, but a missing script file or an error ends the
    // one-shot mode just as well. Its box still shows: the end request swallows no box.
    if (nowMode()) {
        requestEnd();
    }
}

void Application::testSchedule(const std::function<void()>& showWindow) {
    vintalo::testSchedule(state_.scheduleText, env_.timeFormat, env_.clock, state_.lastCheckTime,
                          showWindow);
}

void Application::refreshTrayHint() {
    tray_->refreshTip(state_.scheduleText);
}

void Application::closeMainWindow() {
    countdownWindow_->closeWindow();
}

void Application::beep() {
    if (env_.beep) {
        env_.beep();
    }
}

}  // namespace vintalo
