#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "gui/app_state.h"
#include "gui/countdown_host.h"
#include "gui/end_request.h"
#include "gui/schedule_dialog.h"
#include "gui/tray_icon.h"
#include "schedule/regional_time_format.h"
#include "script/script_engine.h"

namespace vintalo {

class CountdownWindow;

// The program's links to the world; the real ones in main(), fakes in tests.
struct Environment {
    Clock& clock;
    MessagePump& pump;
    Notifier& notifier;
    ProcessStarter& processStarter;
    std::function<void()> beep;
    // Directory that holds the script file: the executable's own.
    std::string scriptDirectory;
    // The telnet port of "conectar "; tests move it off the privileged port.
    int telnetPort = 23;
    // How schedule entries are read; main() takes the user's locale.
    RegionalTimeFormat timeFormat;
    // Whether a notification area is there to hold the tray icon.
    std::function<bool()> notificationAreaAvailable = TrayIcon::defaultNotificationAreaAvailable();
    // The script file when another one than that directory's is used (--script, or the
    // one in the user's configuration).
    std::string scriptPath = std::string();
};

// Start-up in its fixed order, the global state and the end of the program.
class Application final : public RunHost, public CountdownHost, public TrayHost {
  public:
    explicit Application(Environment environment);
    ~Application() override;

    // Everything up to the message loop: creates the countdown window and takes the
    // schedule text from the first argument (`args` excludes the program name).
    void startUp(const std::vector<std::string>& args);
    // Runs the message loop until the end request; returns at once when the request
    // came during start-up. The exit code is as programExitCode() gives it.
    int exec();
    // The end request of a stop signal; a run in progress is stopped by the pump.
    void endForSignal(const std::string& why);

    AppState& state() { return state_; }
    CountdownWindow& countdownWindow() { return *countdownWindow_; }
    TrayIcon& tray() { return *tray_; }
    ScriptRunner& runner() { return engine_.runner(); }
    HttpClient& httpClient() { return engine_.http(); }
    const EndRequest& endRequest() const { return end_; }

    // RunHost
    void resetCountdown() override;
    bool nowMode() override;
    void requestEnd() override;
    bool endRequested() override;

    // CountdownHost
    void runScript() override;
    const std::string& scheduleText() override { return state_.scheduleText; }
    void testSchedule(const std::function<void()>& showWindow) override;
    void refreshTrayHint() override;
    void beep() override;
    Notifier& notifier() override { return env_.notifier; }

    // TrayHost
    ScheduleDialog* scheduleDialog() override { return scheduleDialog_.get(); }
    void closeMainWindow() override;

  private:
    void takeStartArguments(const std::vector<std::string>& args);
    // Runs the script for `trigger` (for the log), then ends the one-shot mode.
    void runScriptFor(const char* trigger);
    void endOneShotMode();

    Environment env_;
    AppState state_;
    EndRequest end_;
    bool endedBySignal_ = false;
    bool runStopped_ = false;
    ScriptEngine engine_;
    // Destroyed in reverse: the dialog, then the tray icon, then the countdown window.
    std::unique_ptr<CountdownWindow> countdownWindow_;
    std::unique_ptr<TrayIcon> tray_;
    std::unique_ptr<ScheduleDialog> scheduleDialog_;
};

}  // namespace vintalo
