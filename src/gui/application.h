#pragma once

#include <QCoreApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "gui/countdown_host.h"
#include "gui/end_request.h"
#include "gui/schedule_dialog.h"
#include "gui/tray_icon.h"
#include "schedule/regional_time_format.h"
#include "script/script_engine.h"
#include "session/session.h"
#include "session/session_view.h"
#include "session/tick_driver.h"

namespace vintalo {

class CountdownWindow;
class HistoryWindow;
class NoticeSender;
class ScriptInstance;
enum class HandedStart;

// The program's links to the world; the real ones from ProgramRoot, fakes in tests.
struct Environment {
    Clock& clock;
    MessagePump& pump;
    Notifier& notifier;
    ProcessStarter& processStarter;
    std::function<void()> beep;
    // Directory that holds the script file: the executable's own.
    std::string scriptDirectory;
    // The telnet port of "conectar "; tests move it off the privileged port.
    int telnetPort = kTelnetPort;
    // How schedule entries are read; main() takes the user's locale.
    RegionalTimeFormat timeFormat;
    // Whether a notification area is there to hold the tray icon.
    std::function<bool()> notificationAreaAvailable = TrayIcon::defaultNotificationAreaAvailable();
    // The script file when another one than that directory's is used (--script, or the
    // one in the user's configuration).
    std::string scriptPath = std::string();
    // Where runs are recorded; null records nothing.
    RunStore* records = nullptr;
    // Watch mode; null without probes. With it, no schedule need be given.
    ConnectionWatch* watch = nullptr;
    // Notices, metrics and the journal; null for none.
    RunEvents* events = nullptr;
    // One program per script and the kept schedule; null where neither is wanted (tests).
    ScriptInstance* instance = nullptr;
    // Where the notice of a failure the run left without a message goes; null: to desktop
    // notifications when `desktopNotices`, else only to the run log.
    NoticeSender* notices = nullptr;
    bool desktopNotices = false;
};

// Counts the message boxes shown, so that a failure that had its box gets no notice besides.
class CountingNotifier final : public Notifier {
  public:
    explicit CountingNotifier(Notifier& shown) : shown_(shown) {}
    void scriptMessage(const std::string& text) override {
        ++count_;
        shown_.scriptMessage(text);
    }
    void errorReport(const std::string& text) override {
        ++count_;
        shown_.errorReport(text);
    }
    int count() const { return count_; }

  private:
    Notifier& shown_;
    int count_ = 0;
};

// The desktop around the session: start-up in its fixed order, the countdown window, the
// tray icon and the schedule dialog, and the end of the program.
class Application final : public SessionView, public CountdownHost, public TrayHost {
    Q_DECLARE_TR_FUNCTIONS(Application)

  public:
    explicit Application(Environment environment);
    ~Application() override;

    // Everything up to the message loop: creates the countdown window and takes the
    // schedule text from the first argument (`args` excludes the program name).
    void startUp(const std::vector<std::string>& args);
    // Runs the message loop until the end request; returns at once when the request
    // came during start-up. Returns the session's exit code.
    int exec();
    // The end request of a stop signal; a run in progress is stopped by the pump.
    void endForSignal(const std::string& why);

    Session& session() { return *session_; }
    // What wakes the session: each countdown step, else its triggers' nearest wake-up.
    TickDriver& tickDriver() { return *tickDriver_; }
    CountdownWindow& countdownWindow() { return *countdownWindow_; }
    TrayIcon& tray() { return *tray_; }
    ScriptRunner& runner() { return engine_.runner(); }
    const EndRequest& endRequest() const { return end_; }

    // SessionView
    void showCountdown() override;
    void stepCountdown(int value, bool audible) override;
    void resetCountdown() override;
    void statusChanged() override;
    void runStarted() override;
    void runEnded(const RunReport& report) override;

    // CountdownHost
    void confirmCountdown() override { session_->confirmCountdown(); }
    void cancelCountdown() override { session_->cancelCountdown(); }
    void countdownClosed() override { session_->countdownClosed(); }
    void requestEnd() override { session_->requestEnd(); }
    void beep() override;
    Notifier& notifier() override { return boxes_; }

    // TrayHost
    ScheduleDialog* scheduleDialog() override;
    void runScript() override { session_->runNow(); }
    void closeMainWindow() override;
    void openHistory() override;

    // The history window, once "Histórico..." has made it.
    HistoryWindow* historyWindow() { return historyWindow_.get(); }
    // What the tip and the stand-in window show.
    TrayStatus trayStatus() const;

  private:
    // The end request of the session: the message loop stops, an open dialog closes.
    void endProgram();
    // The schedule dialog's checks, and what OK stores: the session's schedule, kept.
    void setUpScheduleDialog();
    void storeSchedule(const std::string& text);
    // "Vai executar vintalo_router.txt (telnet 192.168.1.1)".
    // The name of the step the countdown's run or the run under way runs; empty for a
    // script without steps.
    std::string stepName() const;
    QString runDescription();
    // The notice of a run that failed without a message box of its own.
    void noticeQuietFailure(const RunReport& report);
    void handedOver(HandedStart what);
    // Shows a notice in the desktop's language and writes `logged`, its words in the log's
    // English, to the run log.
    void notify(const QString& title, const QString& body, const std::string& logged);

    Environment env_;
    CountingNotifier boxes_;
    EndRequest end_;
    ScriptEngine engine_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<TickDriver> tickDriver_;
    // Destroyed in reverse: the dialog, then the tray icon, then the countdown window.
    std::unique_ptr<CountdownWindow> countdownWindow_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<ScheduleDialog> scheduleDialog_;
    std::unique_ptr<HistoryWindow> historyWindow_;
    std::unique_ptr<NoticeSender> ownNotices_;
    // The script's last run: from the records at start-up, then from each run's end.
    std::optional<RunRecord> lastRun_;
    // Message boxes shown before the run under way began.
    int boxesBeforeRun_ = 0;
    // Between a run's start and its end (the session counts the runs that follow it, too).
    bool runUnderWay_ = false;
};

}  // namespace vintalo
