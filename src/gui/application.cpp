#include "gui/application.h"

#include <QApplication>

#include "common/error_guard.h"
#include "gui/countdown_window.h"
#include "schedule/schedule_flags.h"

namespace vintalo {

Application::Application(Environment environment)
    : env_(std::move(environment)),
      IdTelnet1([this](std::string_view data) { receiveBuffer_.append(data); }),
      telnetCommands_(IdTelnet1, receiveBuffer_, env_.clock, env_.pump, env_.notifier,
                      env_.telnetPort),
      httpCommands_(IdHTTP, env_.clock),
      localCommands_(env_.processStarter, env_.clock, env_.pump),
      runner_(scriptPathInDirectory(env_.scriptDirectory), *this, env_.pump, env_.notifier) {
    runner_.addFamily(telnetCommands_);
    runner_.addFamily(httpCommands_);
    runner_.addFamily(localCommands_);
}

Application::~Application() = default;

void Application::startUp(const std::vector<std::string>& args) {
    QApplication::setApplicationName(QStringLiteral("Vintalo"));
    QApplication::setQuitOnLastWindowClosed(false);

    // The window is reachable through Form1 before its creation handler runs, so a run
    // started from that handler already finds it.
    Form1 = std::make_unique<TForm1>(*this);
    // The icon is there before the window's creation handler runs.
    tray_ = std::make_unique<TrayIcon>(*this, env_.notificationAreaAvailable);
    guarded(env_.notifier, [&] { FormCreate(args); });
    Form1->setMainWindow(true);

    // Asks for a schedule when none was given; refusing it ends the program.
    Form2 = std::make_unique<TForm2>(state_.scheduleText, env_.notifier);
    guarded(env_.notifier, [&] { Form2->FormCreate([this] { requestEnd(); }); });
}

void Application::FormCreate(const std::vector<std::string>& args) {
    state_.lastCheckTime = readClock(env_.clock);
    state_.scheduleText = args.empty() ? std::string() : args.front();
    tray_->ChooseTrayIcon();

    if (!hasMark(state_.scheduleText, kNowMark)) {
        return;
    }
    if (hasMark(state_.scheduleText, kRunAtOnceMark)) {
        runner_.run();
    } else {
        Form1->Show();
    }
}

int Application::exec() {
    if (end_.requested()) {
        return 0;
    }
    return QApplication::exec();
}

void Application::resetCountdown() {
    Form1->bcancelClick(nullptr);
}

bool Application::nowMode() {
    return hasMark(state_.scheduleText, kNowMark);
}

void Application::requestEnd() {
    end_.request();
    // Before the message loop runs, quitting does not reach a modal dialog by itself.
    if (Form2) {
        Form2->cancelForEnd();
    }
}

bool Application::endRequested() {
    return end_.requested();
}

void Application::runScript() {
    runner_.run();
}

void Application::testSchedule(const std::function<void()>& showWindow) {
    vintalo::testSchedule(state_.scheduleText, env_.timeFormat, env_.clock, state_.lastCheckTime,
                          showWindow);
}

void Application::refreshTrayHint() {
    tray_->RefreshTrayHint(state_.scheduleText);
}

void Application::closeMainWindow() {
    Form1->close();
}

void Application::beep() {
    if (env_.beep) {
        env_.beep();
    }
}

}  // namespace vintalo
