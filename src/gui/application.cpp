#include "gui/application.h"

#include <QApplication>

#include "common/error_guard.h"
#include "gui/countdown_window.h"

namespace vintalo {

Application::Application(Environment environment)
    : env_(std::move(environment)),
      engine_(
          env_.scriptPath.empty() ? scriptPathInDirectory(env_.scriptDirectory) : env_.scriptPath,
          {env_.clock, env_.pump, env_.notifier, env_.processStarter, env_.telnetPort}) {}

Application::~Application() = default;

void Application::startUp(const std::vector<std::string>& args) {
    QApplication::setApplicationName(QStringLiteral("Vintalo"));
    QApplication::setQuitOnLastWindowClosed(false);

    session_ = std::make_unique<Session>(
        SessionLinks{env_.clock, engine_, env_.notifier, env_.timeFormat, env_.records,
                     engine_.runner().scriptPath(), env_.watch},
        args.empty() ? std::string() : args.front());
    session_->setView(*this);
    session_->setEndHandler([this] { endProgram(); });

    // The window is there before the session starts, so a run started at start-up
    // already finds it.
    countdownWindow_ = std::make_unique<CountdownWindow>(*this);
    // The icon is there before the session starts.
    tray_ = std::make_unique<TrayIcon>(*this, env_.notificationAreaAvailable);
    guarded(env_.notifier, [&] {
        tray_->chooseImage();
        session_->start();
    });
    countdownWindow_->setMainWindow(true);

    // Asks for a schedule when none was given; refusing it ends the program.
    scheduleDialog_ = std::make_unique<ScheduleDialog>(
        [this] { return session_->schedule().text; },
        [this](const std::string& text) { session_->setScheduleText(text); }, env_.notifier);
    // Watching, the program has work to do without a schedule.
    if (env_.watch == nullptr) {
        guarded(env_.notifier,
                [&] { scheduleDialog_->promptIfEmpty([this] { session_->requestEnd(); }); });
    }
}

int Application::exec() {
    if (!end_.requested()) {
        QApplication::exec();
    }
    return session_->exitCode();
}

void Application::endForSignal(const std::string& why) {
    if (session_) {
        session_->endForSignal(why);
    }
}

void Application::showCountdown() {
    countdownWindow_->showOnTop();
}

void Application::stepCountdown(int value, bool audible) {
    countdownWindow_->showStep(value, audible);
}

void Application::resetCountdown() {
    countdownWindow_->resetCountdown();
}

void Application::statusChanged() {
    if (tray_) {
        tray_->refreshTip(session_->schedule().text);
    }
}

void Application::endProgram() {
    end_.request();
    // Before the message loop runs, quitting does not reach a modal dialog by itself.
    if (scheduleDialog_) {
        scheduleDialog_->cancelForEnd();
    }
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
