#include "gui/application.h"

#include <QApplication>
#include <QFileInfo>

#include "common/error_guard.h"
#include "gui/countdown_window.h"
#include "gui/desktop_notices.h"
#include "gui/engine_wording.h"
#include "gui/history_window.h"
#include "gui/run_words.h"
#include "gui/schedule_refusal.h"
#include "instance/script_instance.h"
#include "log/run_log.h"
#include "records/last_run_summary.h"
#include "script/script_steps.h"
#include "script/script_summary.h"
#include "secrets/secret_mask.h"

namespace vintalo {

Application::Application(Environment environment)
    : env_(std::move(environment)),
      boxes_(env_.notifier),
      engine_(
          env_.scriptPath.empty() ? scriptPathInDirectory(env_.scriptDirectory) : env_.scriptPath,
          {env_.clock, env_.pump, boxes_, env_.processStarter, env_.telnetPort}) {}

Application::~Application() {
    // The service answers from the session, which goes with this object.
    if (env_.instance != nullptr) {
        env_.instance->stopServing();
    }
}

void Application::startUp(const std::vector<std::string>& args) {
    QApplication::setApplicationName(QStringLiteral("Vintalo"));
    QApplication::setQuitOnLastWindowClosed(false);

    session_ = std::make_unique<Session>(
        SessionLinks{env_.clock, engine_, boxes_, env_.timeFormat, env_.records,
                     engine_.runner().scriptPath(), env_.watch, false, env_.events},
        args.empty() ? std::string() : args.front());
    session_->setView(*this);
    session_->setEndHandler([this] { endProgram(); });

    // The tip tells of the last run from the start, and the icon of its failure.
    if (env_.records != nullptr) {
        std::string error;
        if (const std::optional<StoreRecords> records = env_.records->read(error)) {
            if (const RunRecord* last = lastRunOf(records->runs, engine_.runner().scriptPath())) {
                lastRun_ = *last;
            }
        }
    }

    // The window is there before the session starts, so a run started at start-up
    // already finds it, and so are the ticks, which go on inside that run.
    countdownWindow_ = std::make_unique<CountdownWindow>(*this);
    tickDriver_ = std::make_unique<TickDriver>(*session_);
    tickDriver_->start();
    // The icon is there before the session starts.
    tray_ = std::make_unique<TrayIcon>(*this, env_.notificationAreaAvailable);
    if (env_.notices == nullptr && env_.desktopNotices) {
        ownNotices_ = std::make_unique<DesktopNotices>(
            [this] { return tray_ ? tray_->systemTrayIcon() : nullptr; });
    }
    tray_->showRunState(false, lastRun_ && lastRun_->outcome != RecordedOutcome::Completed &&
                                   lastRun_->outcome != RecordedOutcome::Running);
    statusChanged();
    // Later starts of the same script are answered from here on, during the prompt too.
    if (env_.instance != nullptr) {
        env_.instance->serve(
            *session_, [this](HandedStart what) { guarded(boxes_, [&] { handedOver(what); }); },
            nullptr);
    }
    guarded(env_.notifier, [&] {
        tray_->chooseImage();
        session_->start();
    });
    countdownWindow_->setMainWindow(true);

    // Asks for a schedule when none was given; refusing it ends the program. Watching, the
    // program has work to do without a schedule.
    if (env_.watch == nullptr && session_->schedule().text.empty()) {
        guarded(env_.notifier,
                [&] { scheduleDialog()->promptIfEmpty([this] { session_->requestEnd(); }); });
    }
}

ScheduleDialog* Application::scheduleDialog() {
    // Made when first needed: its text field measures its text at once, which loads the
    // fonts, and a program that waits in the notification area may never open it.
    if (!scheduleDialog_) {
        scheduleDialog_ = std::make_unique<ScheduleDialog>(
            [this] { return session_->schedule().text; },
            [this](const std::string& text) { storeSchedule(text); }, env_.notifier);
        setUpScheduleDialog();
    }
    return scheduleDialog_.get();
}

void Application::setUpScheduleDialog() {
    ScheduleDialog::Checks checks;
    // The box asks for nothing more: a start at login judges its text by the same rule.
    checks.refusal = [this](const std::string& text, bool /*forAutostart*/) {
        return scheduleRefusal(parseSchedule(text, env_.timeFormat));
    };
    if (env_.instance != nullptr) {
        ScheduleKeeper& keeper = env_.instance->keeper();
        checks.autostartOn = [&keeper] { return keeper.autostartOn(); };
        checks.setAutostart = [&keeper](bool on, const std::string& text) {
            const std::string why = keeper.setAutostart(on, text);
            return why.empty() ? QString()
                               : tr("O início com a sessão falhou: %1").arg(desktopWording(why));
        };
    }
    scheduleDialog_->setChecks(std::move(checks));
}

void Application::storeSchedule(const std::string& text) {
    session_->setScheduleText(text);
    if (env_.instance != nullptr) {
        env_.instance->keeper().keep(text);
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

QString Application::runDescription() {
    const std::string& path = engine_.runner().scriptPath();
    const QString name = QFileInfo(QString::fromStdString(path)).fileName();
    const std::optional<std::string> targets = scriptTargets(path);
    if (!targets) {
        return tr("Vai executar %1 (não encontrado)").arg(name);
    }
    const QString what =
        targets->empty() ? tr("Vai executar %1").arg(name)
                         : tr("Vai executar %1 (%2)").arg(name, QString::fromStdString(*targets));
    const std::string step = stepName();
    return step.empty() ? what : tr("%1, etapa %2").arg(what, QString::fromStdString(step));
}

std::string Application::stepName() const {
    // Only a script with steps names one.
    return session_ ? readScriptStepsFile(engine_.runner().scriptPath()).name(session_->stepToRun())
                    : std::string();
}

void Application::showCountdown() {
    countdownWindow_->setRunDescription(runDescription());
    countdownWindow_->showOnTop();
}

void Application::stepCountdown(int value, bool audible) {
    countdownWindow_->showStep(value, audible);
}

void Application::resetCountdown() {
    countdownWindow_->resetCountdown();
}

TrayStatus Application::trayStatus() const {
    TrayStatus status;
    status.scheduleText = session_->schedule().text;
    status.nextDue = session_->nextDue();
    status.running = runUnderWay_;
    if (runUnderWay_) {
        status.step = stepName();
    }
    status.lastRun = lastRun_;
    status.nextWatchAttempt = session_->nextWatchAttempt();
    const std::optional<WatchState> watch = session_->watchState();
    status.watchCredentialsRefused = watch && watch->credentialsRefused;
    return status;
}

void Application::statusChanged() {
    if (tray_) {
        tray_->refreshTip(trayStatus());
    }
}

void Application::runStarted() {
    runUnderWay_ = true;
    boxesBeforeRun_ = boxes_.count();
    if (tray_) {
        tray_->showRunState(true, false);
        statusChanged();
    }
}

void Application::runEnded(const RunReport& report) {
    runUnderWay_ = false;
    lastRun_ = report.record;
    if (tray_) {
        tray_->showRunState(false, report.failed);
    }
    // The run's own steps may have moved time on; the tip shows the run at once.
    statusChanged();
    if (historyWindow_ && historyWindow_->isVisible()) {
        historyWindow_->reload();
    }
    noticeQuietFailure(report);
}

void Application::noticeQuietFailure(const RunReport& report) {
    // A box told of it already, or the error report that follows an error will; a run the
    // end of the program cut short needs no notice.
    if (boxes_.count() != boxesBeforeRun_ || report.result.outcome == RunOutcome::Error ||
        session_->endRequested()) {
        return;
    }
    if (!report.failed && report.result.errorText.empty()) {
        return;
    }
    const QString title = report.failed
                              ? tr("Vintalo: %1").arg(runSummaryText(report.record))
                              : tr("Vintalo: %1, com uma falha").arg(runSummaryText(report.record));
    const std::string error = maskSecrets(report.result.errorText);
    notify(title, desktopWording(error),
           "run " + report.summary + (report.failed ? "" : ", with a failure") + ": " + error);
}

void Application::handedOver(HandedStart what) {
    switch (what) {
        case HandedStart::NothingGiven:
            notify(tr("O Vintalo já está a correr"), tipInNotificationArea(trayHint(trayStatus())),
                   "Vintalo is already running");
            break;
        case HandedStart::ScheduleReplaced:
            notify(tr("Vintalo: horário novo"), QString::fromStdString(session_->schedule().text),
                   "new schedule: \"" + session_->schedule().text + "\"");
            break;
        case HandedStart::RunNow:
        case HandedStart::Countdown:
            break;  // the run or the countdown window shows itself
    }
}

void Application::notify(const QString& title, const QString& body, const std::string& logged) {
    logEvent("desktop notice: " + logged);
    NoticeSender* notices = env_.notices != nullptr ? env_.notices : ownNotices_.get();
    if (notices != nullptr) {
        notices->notify(title, body);
    }
}

void Application::openHistory() {
    if (!historyWindow_) {
        RunStore* records = env_.records;
        historyWindow_ = std::make_unique<HistoryWindow>(
            [records](std::string& error) -> std::optional<StoreRecords> {
                return records != nullptr ? records->read(error) : StoreRecords{};
            });
    }
    historyWindow_->showHistory();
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
