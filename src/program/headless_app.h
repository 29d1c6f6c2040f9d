#pragma once

#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "schedule/regional_time_format.h"
#include "schedule/schedule_watch.h"
#include "script/script_engine.h"

namespace vintalo {

struct HeadlessEnvironment {
    Clock& clock;
    MessagePump& pump;
    Notifier& notifier;
    ProcessStarter& processStarter;
    std::string scriptPath;
    std::string scheduleText;
    int telnetPort = 23;
    RegionalTimeFormat timeFormat;
};

// The program without windows, on QCoreApplication: the same start-up decisions, the
// same 600 ms schedule tick and the same runner as the desktop, with the countdown and
// the messages written to the run log instead of shown.
class HeadlessApp final : public RunHost {
  public:
    static constexpr int kTickMs = 600;
    // While no countdown runs, the tick comes when the next entry is due, and at least
    // this often (a clock set by hand is noticed by then): each wake-up of an idle
    // service costs CPU time, and the schedule test looks back to the previous tick
    // anyway, so no entry is missed.
    static constexpr int kIdleTickMs = 60000;
    // Ticks from the countdown's start to the run, as the desktop's progress bar.
    static constexpr int kCountdownSteps = 100;
    // How often the log tells how long the countdown has left.
    static constexpr int kAnnounceEverySeconds = 10;

    explicit HeadlessApp(HeadlessEnvironment environment);

    // Start-up, then the event loop until the end request; returns the exit code as
    // programExitCode() gives it.
    int exec();
    // The end request of a signal: a run in progress is stopped by the pump.
    void endForSignal(const std::string& why);
    // One tick of the schedule timer.
    void tick();
    ScriptRunner& runner() { return engine_.runner(); }
    // When the next tick comes: every 600 ms while the countdown runs, else at the
    // next entry, between 600 ms and kIdleTickMs from now.
    std::int64_t nextTickMs();

    // RunHost
    void resetCountdown() override;
    bool nowMode() override;
    void requestEnd() override;
    bool endRequested() override { return endRequested_; }

  private:
    void startCountdown();
    void countdownStep();
    void runScript(const std::string& trigger);

    HeadlessEnvironment env_;
    ClockReading lastCheck_;
    QTimer timer_;
    bool endRequested_ = false;
    bool runStopped_ = false;
    bool endedBySignal_ = false;
    bool countdownActive_ = false;
    int countdownValue_ = 0;
    int announcedSeconds_ = 0;

    ScriptEngine engine_;
};

}  // namespace vintalo
