/*
 * Tests how TickDriver times the session's ticks: once started, it sleeps until the session's
 * nearest wake, never longer than kIdleTickMs and never shorter than kTickMs while a countdown
 * runs or an entry is that close, and it is timed again whenever the session may wake sooner. A
 * driver that has not been started keeps no timer, even when the session asks to be woken. The
 * last test runs a real Qt event loop to show that the timer itself ticks the session and steps
 * the view.
 */
#include "session/tick_driver.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "support/core_application.h"
#include "support/fakes.h"

namespace vintalo {
namespace {

class NoRuns final : public ScriptRuns {
  public:
    RunResult run(const std::string&) override {
        ++runs;
        return result_;
    }
    const RunResult& lastResult() const override { return result_; }
    void abandon() override {}
    int runs = 0;

  private:
    RunResult result_;
};

class StepView final : public SessionView {
  public:
    void showCountdown() override {}
    void stepCountdown(int value, bool) override { steps.push_back(value); }
    void resetCountdown() override {}
    void statusChanged() override {}
    std::vector<int> steps;
};

constexpr std::int64_t kEightOClockMs = 8 * 3600 * 1000;

class TickDriverTest : public ::testing::Test {
  protected:
    TickDriverTest() {
        // The driver's timer needs a QCoreApplication; setting the clock to 08:00 puts every
        // schedule entry a known distance away.
        test::coreApplication();
        clock.nowMs = kEightOClockMs;
    }
    TickDriver& startDriver(const std::string& schedule) {
        // The old driver is dropped before the session it points at is replaced.
        driver.reset();
        session = std::make_unique<Session>(
            SessionLinks{clock, runs, notifier, RegionalTimeFormat{}}, schedule);
        session->setView(view);
        driver = std::make_unique<TickDriver>(*session);
        driver->start();
        session->start();
        return *driver;
    }

    test::VirtualClock clock;
    test::RecordingNotifier notifier;
    NoRuns runs;
    StepView view;
    std::unique_ptr<Session> session;
    std::unique_ptr<TickDriver> driver;
};

TEST_F(TickDriverTest, SleepsUntilTheNearestWakeUpAndStepsACountdownEvery600Ms) {
    const struct {
        const char* schedule;
        int expectedMs;
    } cases[] = {
        {"", Session::kIdleTickMs},        // nothing due: no poll, only the hourly check
        {"amanha", Session::kIdleTickMs},  // an entry that never comes due
        {"08:00:30", 30000},               // the next entry
        {"09:00;08:00:45", 45000},         // the nearest of them
        {"12:00", Session::kIdleTickMs},   // later than the longest sleep
        {"08:00:00.2", Session::kTickMs},  // no sooner than the countdown's pace
        {"now", Session::kTickMs},         // a countdown runs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schedule);
        EXPECT_EQ(startDriver(c.schedule).nextTickInMs(), c.expectedMs);
    }
}

TEST_F(TickDriverTest, TimesNothingBeforeItStarts) {
    session =
        std::make_unique<Session>(SessionLinks{clock, runs, notifier, RegionalTimeFormat{}}, "now");
    TickDriver idle(*session);
    session->start();  // the countdown asks for a wake-up
    // A wake before start leaves the driver untimed; start then times it from what the session
    // needs now.
    idle.wake();
    EXPECT_EQ(idle.nextTickInMs(), std::nullopt);
    idle.start();
    EXPECT_EQ(idle.nextTickInMs(), Session::kTickMs);
}

TEST_F(TickDriverTest, IsTimedAnewWhenTheSessionMayWakeSooner) {
    TickDriver& d = startDriver("");
    session->startCountdown();
    EXPECT_EQ(d.nextTickInMs(), Session::kTickMs);
    session->cancelCountdown();
    EXPECT_EQ(d.nextTickInMs(), Session::kIdleTickMs);
    session->setScheduleText("08:00:10");
    EXPECT_EQ(d.nextTickInMs(), 10000);
}

TEST_F(TickDriverTest, ATickTakesTheDueEntryAndTimesTheCountdownsNextStep) {
    TickDriver& d = startDriver("08:00:10");
    clock.advance(10000);
    d.tickNow();
    EXPECT_TRUE(session->countdownActive());
    // The first tick after the entry comes due opens the countdown and shows its first step.
    EXPECT_EQ(view.steps, std::vector<int>{1});
    EXPECT_EQ(d.nextTickInMs(), Session::kTickMs);
}

TEST_F(TickDriverTest, TheTimerTicksTheSession) {
    startDriver("now");
    QElapsedTimer elapsed;
    elapsed.start();
    while (view.steps.size() < 2 && elapsed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_EQ(view.steps, (std::vector<int>{1, 2}));
    // Two steps a tick apart take about 2 × kTickMs of real time, with 50 ms of slack; the loop
    // gives up after 5 s.
    EXPECT_GE(elapsed.elapsed(), 2 * Session::kTickMs - 50);
}

}  // namespace
}  // namespace vintalo
