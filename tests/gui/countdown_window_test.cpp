#include "gui/countdown_window.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "gui/countdown_host.h"
#include "support/fakes.h"

namespace vintalo {
namespace {

class FakeHost : public CountdownHost {
  public:
    void runScript() override {
        ++runs;
        if (form != nullptr) {
            form->bcancelClick(nullptr);  // every run starts with the reset
        }
    }
    const std::string& scheduleText() override { return schedule; }
    void requestEnd() override { ++endRequests; }
    void testSchedule(const std::function<void()>& showWindow) override {
        calls.push_back("schedule");
        for (int i = 0; i < dueEntries; ++i) {
            showWindow();
        }
    }
    void refreshTrayHint() override { calls.push_back("hint"); }
    void beep() override { ++beeps; }
    Notifier& notifier() override { return recorder; }

    TForm1* form = nullptr;
    std::string schedule;
    int runs = 0;
    int endRequests = 0;
    int beeps = 0;
    int dueEntries = 0;
    std::vector<std::string> calls;
    test::RecordingNotifier recorder;
};

class CountdownWindowTest : public ::testing::Test {
  protected:
    CountdownWindowTest() { host.form = &form; }
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            form.Timer1Timer();
        }
    }
    void pressKey(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&form, &press);
    }

    FakeHost host;
    TForm1 form{host};
};

TEST_F(CountdownWindowTest, IsBuiltAsTheWarningWindow) {
    EXPECT_TRUE(form.windowTitle().startsWith("Vintalo - "));
    EXPECT_EQ(form.size(), QSize(321, 105));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.Label1->text(), "Vintalo...");
    EXPECT_FALSE(form.Label1->isHidden());
    EXPECT_EQ(form.ProgressBar1->minimum(), 0);
    EXPECT_EQ(form.ProgressBar1->maximum(), 100);
    EXPECT_EQ(form.bok->text(), "OK");
    EXPECT_TRUE(form.bok->isDefault());
    EXPECT_EQ(form.bcancel->text(), "Cancelar");
    EXPECT_EQ(form.Timer1->interval(), 600);
    EXPECT_TRUE(form.Timer1->isActive());
}

TEST_F(CountdownWindowTest, TickThatFindsEntriesDueShowsTheWindowAndTakesTheFirstStep) {
    host.dueEntries = 2;  // two entries in one tick start one countdown
    tick(1);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 1);
    EXPECT_EQ(host.calls, (std::vector<std::string>{"schedule", "hint"}));

    // An entry due during the countdown only brings the window to the front.
    tick(50);
    EXPECT_EQ(form.ProgressBar1->value(), 51);
    host.dueEntries = 0;
    tick(49);
    EXPECT_EQ(host.runs, 0);
    tick(1);
    EXPECT_EQ(host.runs, 1);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(CountdownWindowTest, HiddenWindowTicksOnlyTestTheScheduleAndRefreshTheTip) {
    tick(3);
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_EQ(host.calls.size(), 6u);
    EXPECT_EQ(host.beeps, 0);
}

TEST_F(CountdownWindowTest, FullCountdownsRunAfter101StepsAndBeepOnEverySecondStep) {
    form.Show();
    tick(100);
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(host.runs, 0);
    tick(1);
    EXPECT_EQ(host.runs, 1);
    EXPECT_EQ(host.beeps, 50);  // the label starts visible: steps 2, 4, ... 100
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 0);
    EXPECT_TRUE(form.Label1->isHidden());

    tick(5);  // ticks while hidden do nothing
    EXPECT_EQ(host.beeps, 50);

    // The blink state carries over: the next countdown beeps on steps 1, 3, ... 101.
    form.Show();
    tick(101);
    EXPECT_EQ(host.runs, 2);
    EXPECT_EQ(host.beeps, 50 + 51);
}

TEST_F(CountdownWindowTest, StarAnywhereSilencesTheCountdownButTheLabelStillBlinks) {
    host.schedule = "07:*45";
    form.Show();
    tick(2);
    EXPECT_EQ(host.beeps, 0);
    EXPECT_FALSE(form.Label1->isHidden());
    tick(1);
    EXPECT_TRUE(form.Label1->isHidden());
}

TEST_F(CountdownWindowTest, ShowingAgainWhileCountingChangesNothing) {
    form.Show();
    tick(10);
    form.Show();
    EXPECT_EQ(form.ProgressBar1->value(), 10);
    tick(1);
    EXPECT_EQ(form.ProgressBar1->value(), 11);
}

TEST_F(CountdownWindowTest, CancelResetsAndEndsOnlyInNowMode) {
    for (const std::string schedule : {"07:45", "07:45;now"}) {
        SCOPED_TRACE(schedule);
        host.schedule = schedule;
        host.endRequests = 0;
        for (bool byEscape : {false, true}) {
            form.Show();
            tick(7);
            if (byEscape) {
                pressKey(Qt::Key_Escape);
            } else {
                form.bcancel->click();
            }
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.ProgressBar1->value(), 0);
        }
        EXPECT_EQ(host.endRequests, schedule == "07:45" ? 0 : 2);
    }
    EXPECT_EQ(host.runs, 0);

    // The reset a run performs never ends the program.
    form.Show();
    form.bcancelClick(nullptr);
    EXPECT_EQ(host.endRequests, 2);
}

TEST_F(CountdownWindowTest, OkAndEnterRunTheScriptAtOnce) {
    form.Show();
    tick(30);
    form.bok->click();
    EXPECT_EQ(host.runs, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 0);

    form.Show();
    pressKey(Qt::Key_Return);
    EXPECT_EQ(host.runs, 2);
}

TEST_F(CountdownWindowTest, ErrorOfARunStartedByOkIsReported) {
    struct ThrowingHost : FakeHost {
        void runScript() override { throw std::runtime_error("Not connected."); }
    } throwing;
    TForm1 window(throwing);
    window.Show();
    window.bok->click();
    EXPECT_EQ(throwing.recorder.errorReports, (std::vector<std::string>{"Not connected."}));
}

TEST_F(CountdownWindowTest, ClosingEndsTheProgramOnlyOnceItIsTheMainWindow) {
    form.Show();
    tick(3);
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(host.endRequests, 0);

    form.setMainWindow(true);
    form.Show();
    form.close();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(host.endRequests, 1);
    EXPECT_EQ(host.runs, 0);
    EXPECT_EQ(form.ProgressBar1->value(), 3);  // closing is no reset
}

}  // namespace
}  // namespace vintalo

namespace vintalo {
namespace {

TEST(CountdownWindowTimer, KeepsTickingInsideARunStartedByATick) {
    // The run started by the full bar pumps messages; the timer must go on ticking in it.
    struct PumpingHost : FakeHost {
        void runScript() override {
            ++runs;
            form->bcancelClick(nullptr);
            form->Show();  // as a due schedule entry would during the run
            QElapsedTimer elapsed;
            elapsed.start();
            while (form->ProgressBar1->value() == 0 && elapsed.elapsed() < 5000) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            }
        }
    } host;
    TForm1 form(host);
    host.form = &form;
    form.Show();
    form.ProgressBar1->setValue(100);

    QElapsedTimer elapsed;
    elapsed.start();
    while (host.runs == 0 && elapsed.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ASSERT_EQ(host.runs, 1);
    EXPECT_EQ(form.ProgressBar1->value(), 1) << "no tick arrived during the run";
    form.hide();
}

}  // namespace
}  // namespace vintalo
