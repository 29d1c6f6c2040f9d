#include "gui/countdown_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "gui/countdown_host.h"
#include "session/session.h"
#include "session/tick_driver.h"
#include "support/fakes.h"
#include "support/find_child.h"

namespace vintalo {
namespace {

using test::child;

// Runs that are only counted; a test may act inside one.
class CountingRuns final : public ScriptRuns {
  public:
    RunResult run(const std::string&) override {
        ++runs;
        if (onRun) {
            onRun();
        }
        return result_;
    }
    const RunResult& lastResult() const override { return result_; }
    void abandon() override {}

    int runs = 0;
    std::function<void()> onRun;

  private:
    RunResult result_;
};

// The session around the window, on a virtual clock, with the window as its view.
class FakeHost : public CountdownHost, public SessionView {
  public:
    FakeHost() {
        session.setView(*this);
        session.setEndHandler([this] { ++endRequests; });
        session.start();
    }
    void setSchedule(const std::string& text) { session.setScheduleText(text); }

    // One tick of the countdown's pace, as the tick driver gives it.
    void tick() {
        clock.advance(Session::kTickMs);
        session.tick();
    }

    // CountdownHost
    void confirmCountdown() override { session.confirmCountdown(); }
    void cancelCountdown() override { session.cancelCountdown(); }
    void countdownClosed() override { session.countdownClosed(); }
    void requestEnd() override { session.requestEnd(); }
    void beep() override { ++beeps; }
    Notifier& notifier() override { return recorder; }

    // SessionView
    void showCountdown() override { form->showOnTop(); }
    void stepCountdown(int value, bool audible) override { form->showStep(value, audible); }
    void resetCountdown() override { form->resetCountdown(); }
    void statusChanged() override { ++statusChanges; }

    test::VirtualClock clock;
    test::RecordingNotifier recorder;
    CountingRuns counting;
    Session session{{clock, counting, recorder, RegionalTimeFormat{}}, ""};
    CountdownWindow* form = nullptr;
    int endRequests = 0;
    int beeps = 0;
    int statusChanges = 0;
};

class CountdownWindowTest : public ::testing::Test {
  protected:
    CountdownWindowTest() { host.form = &form; }
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            host.tick();
        }
    }
    void pressKey(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &press);
    }
    // The countdown as a due entry starts it.
    void startCountdown() { host.session.startCountdown(); }
    int runs() const { return host.counting.runs; }

    FakeHost host;
    CountdownWindow form{host};
};

TEST_F(CountdownWindowTest, TheCaptionIsDrawnInRed) {
    const QImage drawn = child<QLabel>(form, "captionLabel")->grab().toImage();
    int redPixels = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            const QColor colour = drawn.pixelColor(x, y);
            if (colour.red() > 200 && colour.green() < 80 && colour.blue() < 80) {
                ++redPixels;
            }
        }
    }
    EXPECT_GT(redPixels, 20);
}

TEST_F(CountdownWindowTest, IsBuiltAsTheWarningWindow) {
    EXPECT_TRUE(form.windowTitle().startsWith("Vintalo - "));
    form.layout()->activate();
    EXPECT_GE(form.width(), 321);  // the design's client area is the least it takes
    EXPECT_GE(form.height(), 105);
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(child<QLabel>(form, "captionLabel")->text(), "Vintalo...");
    EXPECT_FALSE(child<QLabel>(form, "captionLabel")->isHidden());
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->minimum(), 0);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->maximum(), 100);
    EXPECT_EQ(child<QPushButton>(form, "okButton")->text(), "&Executar agora");  // OK, in words
    EXPECT_EQ(child<QLabel>(form, "secondsLabel")->text(), "Faltam 60 s");
    EXPECT_TRUE(child<QPushButton>(form, "okButton")->isDefault());
    EXPECT_EQ(child<QPushButton>(form, "cancelButton")->text(), "Cancelar");
}

TEST_F(CountdownWindowTest, SaysWhatWillRunAndHowManySecondsAreLeft) {
    form.setRunDescription("Vai executar vintalo_router.txt (telnet 192.168.1.1)");
    EXPECT_EQ(child<QLabel>(form, "runLabel")->text(),
              "Vai executar vintalo_router.txt (telnet 192.168.1.1)");
    auto* seconds = child<QLabel>(form, "secondsLabel");
    startCountdown();
    EXPECT_EQ(seconds->text(), "Faltam 60 s");
    const std::pair<int, const char*> steps[] = {
        {1, "Faltam 60 s"}, {49, "Faltam 31 s"}, {49, "Faltam 2 s"}, {1, "Falta 1 s"}};
    for (const auto& [ticks, text] : steps) {
        tick(ticks);
        EXPECT_EQ(seconds->text(), text);
    }
    EXPECT_EQ(runs(), 0);
    tick(1);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(seconds->text(), "Faltam 60 s");  // the reset, ready for the next countdown
}

TEST_F(CountdownWindowTest, TickThatFindsEntriesDueShowsTheWindowAndTakesTheFirstStep) {
    host.setSchedule("0:0:0.300;0:0:0.400");  // two entries in one tick start one countdown
    host.statusChanges = 0;
    tick(1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 1);
    EXPECT_EQ(host.statusChanges, 1);

    // An entry due during the countdown only brings the window to the front.
    tick(50);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 51);
    tick(49);
    EXPECT_EQ(runs(), 0);
    tick(1);
    EXPECT_EQ(runs(), 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CountdownWindowTest, HiddenWindowTicksOnlyTestTheScheduleAndRefreshTheTip) {
    host.statusChanges = 0;
    tick(3);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 0);
    EXPECT_EQ(host.statusChanges, 3);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(CountdownWindowTest, FullCountdownsRunAfter101StepsAndBeepOnEverySecondStep) {
    startCountdown();
    tick(100);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 100);
    EXPECT_EQ(runs(), 0);
    tick(1);
    EXPECT_EQ(runs(), 1);
    EXPECT_EQ(host.beeps, 50);  // the label starts visible: steps 2, 4, ... 100
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 0);
    EXPECT_TRUE(child<QLabel>(form, "captionLabel")->isHidden());

    tick(5);  // ticks while hidden do nothing
    EXPECT_EQ(host.beeps, 50);

    // The blink state carries over: the next countdown beeps on steps 1, 3, ... 101.
    startCountdown();
    tick(101);
    EXPECT_EQ(runs(), 2);
    EXPECT_EQ(host.beeps, 50 + 51);
}

TEST_F(CountdownWindowTest, StarAnywhereSilencesTheCountdownButTheLabelStillBlinks) {
    host.setSchedule("07:*45");
    startCountdown();
    tick(2);
    EXPECT_EQ(host.beeps, 0);
    EXPECT_FALSE(child<QLabel>(form, "captionLabel")->isHidden());
    tick(1);
    EXPECT_TRUE(child<QLabel>(form, "captionLabel")->isHidden());
}

TEST_F(CountdownWindowTest, ShowingAgainWhileCountingChangesNothing) {
    startCountdown();
    tick(10);
    startCountdown();
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 10);
    tick(1);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 11);
}

TEST_F(CountdownWindowTest, CancelResetsAndEndsOnlyInNowMode) {
    for (const std::string schedule : {"07:45", "07:45;now"}) {
        SCOPED_TRACE(schedule);
        host.setSchedule(schedule);
        host.endRequests = 0;
        for (bool byEscape : {false, true}) {
            startCountdown();
            tick(7);
            if (byEscape) {
                pressKey(Qt::Key_Escape);
            } else {
                child<QPushButton>(form, "cancelButton")->click();
            }
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 0);
        }
        EXPECT_EQ(host.endRequests, schedule == "07:45" ? 0 : 2);
    }
    EXPECT_EQ(runs(), 0);

    // The reset a run performs never ends the program.
    startCountdown();
    form.resetCountdown();
    EXPECT_EQ(host.endRequests, 2);
}

TEST_F(CountdownWindowTest, OkAndEnterRunTheScriptAtOnce) {
    startCountdown();
    tick(30);
    child<QPushButton>(form, "okButton")->click();
    EXPECT_EQ(runs(), 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 0);

    startCountdown();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(runs(), 2);
}

TEST_F(CountdownWindowTest, ErrorOfARunStartedByOkIsReported) {
    host.counting.onRun = [] { throw std::runtime_error("Not connected."); };
    startCountdown();
    child<QPushButton>(form, "okButton")->click();
    EXPECT_EQ(host.recorder.errorReports, (std::vector<std::string>{"Not connected."}));
}

TEST_F(CountdownWindowTest, ClosingEndsTheProgramOnlyOnceItIsTheMainWindow) {
    startCountdown();
    tick(3);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(host.endRequests, 0);

    form.setMainWindow(true);
    startCountdown();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(host.endRequests, 1);
    EXPECT_EQ(runs(), 0);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 3);  // closing is no reset
}

TEST_F(CountdownWindowTest, FecharClosesAsTheCloseBoxDoesWhetherShownOrNot) {
    for (const bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "never shown");
        host.endRequests = 0;
        form.setMainWindow(false);
        if (shown) {
            startCountdown();
        }
        form.closeWindow();
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(host.endRequests, 0);
        form.setMainWindow(true);
        form.closeWindow();
        EXPECT_EQ(host.endRequests, 1);
        EXPECT_EQ(runs(), 0);
    }
}

}  // namespace
}  // namespace vintalo

namespace vintalo {
namespace {

TEST(CountdownWindowTimer, KeepsTickingInsideARunStartedByATick) {
    // The run started by the full bar pumps messages; the timer must go on ticking in it.
    FakeHost host;
    CountdownWindow form(host);
    host.form = &form;
    TickDriver driver(host.session);
    driver.start();
    host.counting.onRun = [&] {
        host.session.startCountdown();  // as a due schedule entry would during the run
        QElapsedTimer elapsed;
        elapsed.start();
        while (child<QProgressBar>(form, "progressBar")->value() == 0 && elapsed.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        }
    };
    host.session.startCountdown();
    for (int step = 0; step < Session::kCountdownSteps; ++step) {
        host.tick();  // the bar is full; the timer's next tick runs the script
    }

    QElapsedTimer elapsed;
    elapsed.start();
    while (host.counting.runs == 0 && elapsed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(host.counting.runs, 1);
    EXPECT_EQ(child<QProgressBar>(form, "progressBar")->value(), 1)
        << "no tick arrived during the run";
    form.hide();
}

}  // namespace
}  // namespace vintalo
