#include "gui/application.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTimer>

#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "gui/countdown_window.h"
#include "support/fakes.h"
#include "support/find_child.h"
#include "support/loopback_peer.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using test::child;
using test::trayAction;
using test::trayMenu;

class ApplicationTest : public ::testing::Test {
  protected:
    Application& startUp(std::vector<std::string> args, int telnetPort = 23) {
        app = std::make_unique<Application>(Environment{clock, pump, notifier, starter,
                                                        [this] { ++beeps; }, dir.path(), telnetPort,
                                                        RegionalTimeFormat{}, [] { return true; }});
        app->startUp(args);
        return *app;
    }
    void writeScript(const std::string& text) { dir.write("vintalo_router.txt", text); }
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            app->countdownWindow().onTick();
        }
    }

    test::TempDir dir;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    int beeps = 0;
    std::unique_ptr<Application> app;
};

TEST_F(ApplicationTest, StartUpModesFollowTheMarksOfTheFirstArgument) {
    writeScript("exec ran\n");
    struct Mode {
        std::vector<std::string> args;
        bool windowShown;
        bool ranAtOnce;
    };
    const Mode modes[] = {
        {{"07:45"}, false, false},         {{"now"}, true, false},
        {{"now;07:45"}, true, false},      {{"now!"}, false, true},
        {{"!now"}, false, true},           {{"NOW!"}, false, false},
        {{"Now"}, false, false},           {{"07:45!"}, false, false},
        {{"07:45", "now!"}, false, false},  // only the first argument counts
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.args.empty() ? "(none)" : mode.args[0]);
        starter.started.clear();
        Application& a = startUp(mode.args);
        EXPECT_EQ(a.session().schedule().text, mode.args.empty() ? "" : mode.args[0]);
        EXPECT_EQ(a.countdownWindow().isVisible(), mode.windowShown);
        EXPECT_EQ(starter.started.size(), mode.ranAtOnce ? 1u : 0u);
        EXPECT_EQ(a.endRequest().requested(), mode.ranAtOnce);
        EXPECT_TRUE(a.countdownWindow().isMainWindow());
    }
}

TEST_F(ApplicationTest, WithoutAnArgumentTheDialogAsksAndRefusingItEndsTheProgram) {
    const struct {
        const char* typed;
        bool ok;
        bool ends;
    } answers[] = {
        {"07:45", true, false}, {"", true, false}, {"now!", true, false}, {"07:45", false, true}};
    for (const auto& answer : answers) {
        SCOPED_TRACE(std::string(answer.typed) + (answer.ok ? " OK" : " Cancel"));
        bool asked = false;
        QTimer::singleShot(0, [&] {
            ScheduleDialog* dialog = app->scheduleDialog();
            asked = dialog != nullptr && dialog->isVisible();
            if (!asked) {
                return;
            }
            child<QLineEdit>(*dialog, "scheduleEdit")
                ->setText(QString::fromStdString(answer.typed));
            (answer.ok ? child<QPushButton>(*dialog, "okButton")
                       : child<QPushButton>(*dialog, "cancelButton"))
                ->click();
        });
        Application& a = startUp({});
        EXPECT_TRUE(asked);
        EXPECT_EQ(a.session().schedule().text, answer.ok ? answer.typed : "");
        EXPECT_EQ(a.endRequest().requested(), answer.ends);
        EXPECT_FALSE(a.countdownWindow().isVisible());  // typed marks act only where tested later
        EXPECT_TRUE(starter.started.empty());
    }
}

TEST_F(ApplicationTest, TheTipFollowsTheScheduleAndFecharEndsTheProgram) {
    Application& a = startUp({"07:45;*"});
    tick(1);
    EXPECT_EQ(a.tray().tip(), "Vintalo: 07:45;*");
    a.session().setScheduleText("08:00");
    tick(1);
    EXPECT_EQ(a.tray().tip(), "Vintalo: 08:00");
    trayAction(a.tray(), "closeAction")->trigger();
    EXPECT_TRUE(a.endRequest().requested());
}

TEST_F(ApplicationTest, RunAtStartUpEndsTheProgramBeforeTheLoopStarts) {
    writeScript("exec touch x\npausa 1\n");
    clock.nowMs = 8 * 3600 * 1000;
    Application& a = startUp({"now!"});
    EXPECT_EQ(starter.started, (std::vector<std::string>{"touch x"}));
    EXPECT_EQ(clock.totalSleptMs(), 1100);
    EXPECT_DOUBLE_EQ(a.session().lastCheck().timeOfDay, 8.0 / 24.0);
    EXPECT_EQ(a.exec(), 0);  // returns at once instead of waiting in the loop
}

TEST_F(ApplicationTest, MissingScriptInNowModeIsReportedAndThenTheProgramEnds) {
    bool endBeforeMessage = false;
    notifier.onMessage = [&] { endBeforeMessage = app->endRequest().requested(); };
    Application& a = startUp({"now!"});
    ASSERT_EQ(notifier.scriptMessages.size(), 1u);
    EXPECT_EQ(notifier.scriptMessages[0].rfind("Não foi possível encontrar", 0), 0u);
    EXPECT_FALSE(endBeforeMessage);
    EXPECT_TRUE(a.endRequest().requested());
    EXPECT_FALSE(a.countdownWindow().isVisible());
}

TEST_F(ApplicationTest, ClosingTheWindowDuringTheStartUpRunOnlyHidesIt) {
    bool endedByTheClose = false;
    pump.onPump = [&] {
        if (!app->countdownWindow().isMainWindow()) {
            app->countdownWindow().showOnTop();
            app->countdownWindow().close();
            EXPECT_FALSE(app->countdownWindow().isVisible());
            endedByTheClose = endedByTheClose || app->endRequest().requested();
        }
    };
    Application& a = startUp({"now!"});  // no script: the run only pumps and reports
    EXPECT_FALSE(endedByTheClose);
    EXPECT_TRUE(a.endRequest().requested());  // the run's end ends the one-shot mode
    pump.onPump = nullptr;
    a.countdownWindow().showOnTop();
    a.countdownWindow().close();
    EXPECT_TRUE(a.endRequest().requested());
}

TEST_F(ApplicationTest, ErrorEscapingTheStartUpRunIsReportedAndStartUpGoesOn) {
    writeScript("exec fail\nexec after\n");
    Application& a = startUp({"now!"});
    EXPECT_EQ(notifier.errorReports, (std::vector<std::string>{"falha inesperada"}));
    EXPECT_EQ(starter.started, (std::vector<std::string>{"fail"}));
    EXPECT_TRUE(a.endRequest().requested());  // the one-shot mode ends after its box
    EXPECT_TRUE(a.countdownWindow().isMainWindow());

    // The program keeps working: the next run goes through the same path.
    writeScript("exec again\n");
    child<QPushButton>(a.countdownWindow(), "okButton")->click();
    EXPECT_EQ(starter.started.back(), "again");
}

TEST_F(ApplicationTest, ScheduledEntryShowsTheCountdownAndRuns100TicksLater) {
    writeScript("exec ran\n");
    for (const char* schedule : {"07:45:05", "*07:45:05"}) {
        SCOPED_TRACE(schedule);
        clock.nowMs = ((7 * 60 + 45) * 60) * 1000;
        starter.started.clear();
        beeps = 0;
        Application& a = startUp({schedule});
        auto tickAfter600 = [&](int times) {
            for (int i = 0; i < times; ++i) {
                clock.advance(600);
                a.countdownWindow().onTick();
            }
        };
        tickAfter600(8);  // 07:45:04.8
        EXPECT_FALSE(a.countdownWindow().isVisible());
        tickAfter600(1);
        EXPECT_TRUE(a.countdownWindow().isVisible());
        tickAfter600(99);
        EXPECT_TRUE(starter.started.empty());
        tickAfter600(1);
        EXPECT_EQ(starter.started, (std::vector<std::string>{"ran"}));
        EXPECT_FALSE(a.countdownWindow().isVisible());
        EXPECT_EQ(beeps, schedule[0] == '*' ? 0 : 50);
        EXPECT_FALSE(a.endRequest().requested());  // no "now": the program waits on
    }
}

TEST_F(ApplicationTest, NowModeCountdownEndsAfterItsRunOrOnCancel) {
    writeScript("exec ran\n");
    {
        Application& a = startUp({"now"});
        tick(101);
        EXPECT_EQ(starter.started.size(), 1u);
        EXPECT_EQ(beeps, 50);
        EXPECT_TRUE(a.endRequest().requested());
    }
    {
        Application& a = startUp({"now"});
        tick(10);
        child<QPushButton>(a.countdownWindow(), "cancelButton")->click();
        EXPECT_EQ(starter.started.size(), 1u);
        EXPECT_TRUE(a.endRequest().requested());
    }
    {
        Application& a = startUp({"now"});
        child<QPushButton>(a.countdownWindow(), "okButton")->click();
        EXPECT_EQ(starter.started.size(), 2u);
        EXPECT_TRUE(a.endRequest().requested());
    }
}

TEST_F(ApplicationTest, OneShotModeEndsAfterItsRunWhicheverWayTheRunEnded) {
    struct Script {
        const char* name;
        const char* text;  // null: no script file
        bool box;
    };
    const Script scripts[] = {
        {"to its last line", "exec ran\n", false},
        {"missing file", nullptr, true},
        {"error of a command", "enviar x\nexec never\n", true},
        {"error of a program start", "exec fail\n", true},
    };
    struct Start {
        const char* schedule;
        bool byOk;  // the countdown window's OK, else the run at start-up
        bool ends;
    };
    const Start starts[] = {{"now!", false, true}, {"now", true, true}, {"07:45", true, false}};
    for (const Script& script : scripts) {
        for (const Start& start : starts) {
            SCOPED_TRACE(std::string(script.name) + ", " + start.schedule);
            std::filesystem::remove(dir.file("vintalo_router.txt"));
            if (script.text != nullptr) {
                writeScript(script.text);
            }
            Application& a = startUp({start.schedule});
            if (start.byOk) {
                a.countdownWindow().showOnTop();
                EXPECT_FALSE(a.endRequest().requested());
                child<QPushButton>(a.countdownWindow(), "okButton")->click();
            }
            EXPECT_EQ(notifier.scriptMessages.size() + notifier.errorReports.size(),
                      script.box ? 1u : 0u);
            EXPECT_EQ(a.endRequest().requested(), start.ends);
            notifier.scriptMessages.clear();
            notifier.errorReports.clear();
        }
    }
}

TEST_F(ApplicationTest, WithoutNowNeitherTheRunNorCancelEndsTheProgram) {
    writeScript("exec ran\n");
    Application& a = startUp({"07:45"});
    a.countdownWindow().showOnTop();
    child<QPushButton>(a.countdownWindow(), "cancelButton")->click();
    a.countdownWindow().showOnTop();
    child<QPushButton>(a.countdownWindow(), "okButton")->click();
    EXPECT_EQ(starter.started.size(), 1u);
    EXPECT_FALSE(a.endRequest().requested());
}

TEST_F(ApplicationTest, RunRequestedDuringARunFollowsIt) {
    writeScript("exec ran\npausa 0\n");
    Application& a = startUp({"07:45"});
    bool clicked = false;
    pump.onPump = [&] {
        // The window comes back during the run's pause and its OK is pressed.
        if (!clicked && starter.started.size() == 1) {
            clicked = true;
            a.countdownWindow().showOnTop();
            child<QPushButton>(a.countdownWindow(), "okButton")->click();
            EXPECT_FALSE(a.countdownWindow().isVisible());
            EXPECT_EQ(starter.started.size(), 1u);
        }
    };
    a.countdownWindow().showOnTop();
    child<QPushButton>(a.countdownWindow(), "okButton")->click();
    EXPECT_EQ(starter.started.size(), 2u);
    EXPECT_FALSE(a.runner().running());
}

TEST_F(ApplicationTest, TelnetScriptTalksToThePeerAndClosesAtTheEndOfTheRun) {
    test::LoopbackPeer peer;
    writeScript("conectar 127.0.0.1\nesperar login:\nenviar admin\n");
    clock.onSleep = [&](std::int64_t ms) {
        if (ms == 1000) {  // the pause after connecting: the peer greets
            peer.accept();
            peer.send("Router\r\nlogin: ");
        } else if (ms == 100) {  // "esperar " between searches: let the reader deliver
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    Application& a = startUp({"now!"}, peer.port());
    EXPECT_EQ(peer.receive(7), "admin\r\n");
    EXPECT_TRUE(notifier.scriptMessages.empty());
    EXPECT_EQ(clock.sleeps.back(), 3000);  // the connection left open is closed after 3 s
    EXPECT_TRUE(a.endRequest().requested());
}

TEST_F(ApplicationTest, EnviarWithoutAConnectionStopsTheRunWithTheClientsError) {
    writeScript("enviar admin\nexec never\n");
    Application& a = startUp({"now!"});
    EXPECT_EQ(notifier.errorReports, (std::vector<std::string>{"Not connected."}));
    EXPECT_TRUE(starter.started.empty());
    EXPECT_TRUE(a.endRequest().requested());
}

}  // namespace
}  // namespace vintalo
