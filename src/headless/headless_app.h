#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "schedule/regional_time_format.h"
#include "script/local_commands.h"
#include "script/script_engine.h"
#include "session/session.h"
#include "session/session_view.h"
#include "session/tick_driver.h"

namespace vintalo {

struct HeadlessEnvironment {
    Clock& clock;
    MessagePump& pump;
    Notifier& notifier;
    ProcessStarter& processStarter;
    std::string scriptPath;
    std::string scheduleText;
    int telnetPort = kTelnetPort;
    RegionalTimeFormat timeFormat;
    // Where runs are recorded; null records nothing.
    RunStore* records = nullptr;
    // Watch mode; null without probes.
    ConnectionWatch* watch = nullptr;
    // Notices, metrics and the journal; null for none.
    RunEvents* events = nullptr;
};

// The session's view without windows: the countdown is told in the run log.
class LoggedCountdown final : public SessionView {
  public:
    // How often the log tells how long the countdown has left.
    static constexpr int kAnnounceEverySeconds = 10;

    void showCountdown() override;
    void stepCountdown(int value, bool audible) override;
    void resetCountdown() override {}
    void statusChanged() override {}
    // A failure the run's own lines may have left quiet gets a line of its own.
    void runEnded(const RunReport& report) override;

  private:
    int announcedSeconds_ = 0;
};

// The program without windows, on QCoreApplication: the session woken by its tick driver,
// which, while no countdown runs, sleeps until a trigger is due, since each wake-up of an
// idle service costs CPU time.
class HeadlessApp final {
  public:
    explicit HeadlessApp(HeadlessEnvironment environment);

    // Start-up, then the event loop until the end request; returns the exit code.
    int exec();
    Session& session() { return session_; }
    ScriptRunner& runner() { return engine_.runner(); }
    // The schedule changed, or a countdown began, from outside the tick (a second start):
    // the next tick, which may sleep until the next entry, is timed anew.
    void wake() { driver_.wake(); }

  private:
    HeadlessEnvironment env_;
    ScriptEngine engine_;
    LoggedCountdown view_;
    Session session_;
    TickDriver driver_{session_};
};

}  // namespace vintalo
