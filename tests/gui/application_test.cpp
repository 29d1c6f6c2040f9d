#include "gui/application.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <QProgressBar>
#include <QPushButton>
#include <filesystem>
#include <stdexcept>
#include <thread>

#include "gui/countdown_window.h"
#include "gui/desktop_notices.h"
#include "gui/engine_wording.h"
#include "gui/history_window.h"
#include "records/record_time.h"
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

class RecordingNotices final : public NoticeSender {
  public:
    void notify(const QString& title, const QString& body) override {
        sent.push_back((title + " | " + body).toStdString());
    }
    std::vector<std::string> sent;
};

// A port of 127.0.0.1 where nothing listens: a connection there is refused at once.
int closedPort() {
    test::LoopbackPeer peer;
    return peer.port();
}

class ApplicationTest : public ::testing::Test {
  protected:
    Application& startUp(std::vector<std::string> args, int telnetPort = 23) {
        Environment environment{clock,
                                pump,
                                notifier,
                                starter,
                                [this] { ++beeps; },
                                dir.path(),
                                telnetPort,
                                RegionalTimeFormat{},
                                [] { return true; }};
        environment.records = records.get();
        environment.notices = &notices;
        app = std::make_unique<Application>(std::move(environment));
        app->startUp(args);
        return *app;
    }
    void writeScript(const std::string& text) { dir.write("vintalo_router.txt", text); }
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            app->tickDriver().tickNow();
        }
    }

    test::TempDir dir;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    RecordingNotices notices;
    // Set by a test that looks at the run records.
    std::unique_ptr<RunStore> records;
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
        // What the dialog says after OK, when it does not take the text; Cancel follows.
        const char* refusal;
    } answers[] = {
        {"07:45", true, false, nullptr},
        {"now!", true, false, nullptr},
        {"07:45", false, true, nullptr},
        {"", true, true, "Sem nenhuma hora nem \"now\", nada seria executado."},
        {"amanha", true, true, "\"amanha\" não se lê como hora: nada seria executado."},
        // An entry that can never come due is refused beside one that can, and named.
        {"07:45;25:00", true, true, "\"25:00\" não se lê como hora e nunca chegaria."},
        {"07:45;19:30i;now", true, true, "\"19:30i\" não se lê como hora e nunca chegaria."},
        {"25:00;19h30", true, true,
         "\"25:00\", \"19h30\" não se leem como horas: nada seria executado."},
        {"now;07:45", true, false, nullptr},
    };
    for (const auto& answer : answers) {
        SCOPED_TRACE(std::string(answer.typed) + (answer.ok ? " OK" : " Cancel"));
        bool asked = false;
        QString refused;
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
            if (answer.refusal != nullptr && dialog->isVisible()) {
                refused = child<QLabel>(*dialog, "refusalLabel")->text();
                child<QPushButton>(*dialog, "cancelButton")->click();
            }
        });
        Application& a = startUp({});
        EXPECT_TRUE(asked);
        EXPECT_EQ(refused, answer.refusal != nullptr ? QString(answer.refusal) : QString());
        EXPECT_EQ(a.session().schedule().text,
                  answer.ok && answer.refusal == nullptr ? answer.typed : "");
        EXPECT_EQ(a.endRequest().requested(), answer.ends);
        EXPECT_FALSE(a.countdownWindow().isVisible());  // typed marks act only where tested later
        EXPECT_TRUE(starter.started.empty());
    }
}

TEST_F(ApplicationTest, TheTipFollowsTheScheduleAndFecharEndsTheProgram) {
    Application& a = startUp({"07:45;*"});
    tick(1);
    EXPECT_EQ(a.tray().tip(), "Vintalo — próxima: 07:45\nHorário: 07:45;*");
    a.session().setScheduleText("08:00");
    tick(1);
    EXPECT_EQ(a.tray().tip(), "Vintalo — próxima: 08:00\nHorário: 08:00");
    a.session().setScheduleText("amanha");
    EXPECT_EQ(a.tray().tip(), "Vintalo — próxima: nenhuma\nHorário: amanha");
    trayAction(a.tray(), "closeAction")->trigger();
    EXPECT_TRUE(a.endRequest().requested());
}

// The desktop is woken for each step of a countdown, else only when an entry is due (at
// least once a minute): an idle program does not poll.
TEST_F(ApplicationTest, WakesForTheCountdownAndTheNextEntryOnly) {
    const struct {
        const char* schedule;
        int wakeInMs;
    } cases[] = {
        {"07:45", Session::kIdleTickMs},
        {"07:00:30", 30000},
        {"now", Session::kTickMs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.schedule);
        clock.nowMs = 7 * 3600 * 1000;
        Application& a = startUp({c.schedule});
        EXPECT_EQ(a.tickDriver().nextTickInMs(), c.wakeInMs);
    }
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
    EXPECT_TRUE(
        desktopWording(notifier.scriptMessages[0]).startsWith("Não foi possível encontrar"));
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
                a.tickDriver().tickNow();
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

// A refused "conectar" used to end the run with nothing on the screen and the tip as it was.
TEST_F(ApplicationTest, AQuietFailureLeavesARecordANoticeTheTipAndAMarkUntilARunGetsThrough) {
    test::TempDir state;
    records = std::make_unique<RunStore>(state.path());
    writeScript("Religar\nconectar 127.0.0.1\nenviar admin\n");
    Application& a = startUp({"07:45"}, closedPort());
    trayAction(a.tray(), "runNowAction")->trigger();

    std::string error;
    const std::optional<StoreRecords> stored = records->read(error);
    ASSERT_TRUE(stored) << error;
    ASSERT_EQ(stored->runs.size(), 1u);
    const RunRecord& run = stored->runs[0];
    EXPECT_EQ(run.outcome, RecordedOutcome::EndedEarly);
    EXPECT_EQ(run.line, 2);
    EXPECT_EQ(run.command, "conectar");
    EXPECT_EQ(run.trigger, "tray menu");
    const std::string summary = localHourMinute(run.startMs) + " falhou na linha 2 (conectar)";

    ASSERT_EQ(notices.sent.size(), 1u);
    // The notice in the desktop's language, the record in the log's.
    EXPECT_EQ(notices.sent[0].rfind("Vintalo: " + summary + " | a ligação a 127.0.0.1:", 0), 0u)
        << notices.sent[0];
    EXPECT_NE(notices.sent[0].find("Ligação recusada"), std::string::npos) << notices.sent[0];
    EXPECT_EQ(run.error.rfind("connection to 127.0.0.1:", 0), 0u) << run.error;
    EXPECT_TRUE(notifier.scriptMessages.empty());  // no box: the notice goes by itself
    EXPECT_TRUE(notifier.errorReports.empty());
    EXPECT_EQ(a.tray().tip(), QString::fromStdString("Vintalo — próxima: 07:45 — última: " +
                                                     summary + "\nHorário: 07:45"));
    EXPECT_EQ(a.tray().badge(), TrayBadge::Failed);

    writeScript("exec ok\n");
    trayAction(a.tray(), "runNowAction")->trigger();
    EXPECT_EQ(a.tray().badge(), TrayBadge::None);
    EXPECT_EQ(notices.sent.size(), 1u);
    EXPECT_NE(a.tray().tip().indexOf(" concluída\n"), -1) << a.tray().tip().toStdString();
}

TEST_F(ApplicationTest, OnlyAFailureWithoutABoxOfItsOwnGetsANotice) {
    const int closed = closedPort();
    const struct {
        const char* name;
        const char* script;  // null: no script file
        const char* title;   // the notice's title after the run's time; null: no notice
        const char* body;
    } cases[] = {
        {"refused connection", "conectar 127.0.0.1\n", "falhou na linha 1 (conectar)",
         "| a ligação a 127.0.0.1:"},
        {"failed request", "httpget http://127.0.0.1:{port}/\nexec ok\n",
         "concluída com falha HTTP", "| GET falhou: "},
        {"program that cannot start", "exec missing\nexec ok\n", "concluída, com uma falha",
         "| exec na linha 1: não foi possível iniciar missing: não encontrado no PATH"},
        {"every line run", "exec ok\n", nullptr, nullptr},
        {"esperar with its box", "esperar Login:\n", nullptr, nullptr},
        {"missing script with its box", nullptr, nullptr, nullptr},
        {"error with its report", "enviar admin\n", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir.file("vintalo_router.txt"));
        if (c.script != nullptr) {
            std::string script = c.script;
            const std::size_t port = script.find("{port}");
            if (port != std::string::npos) {
                script.replace(port, 6, std::to_string(closed));
            }
            writeScript(script);
        }
        notices.sent.clear();
        Application& a = startUp({"07:45"}, closed);
        trayAction(a.tray(), "runNowAction")->trigger();
        if (c.title == nullptr) {
            EXPECT_TRUE(notices.sent.empty()) << ::testing::PrintToString(notices.sent);
            continue;
        }
        ASSERT_EQ(notices.sent.size(), 1u);
        EXPECT_NE(notices.sent[0].find(c.title), std::string::npos) << notices.sent[0];
        EXPECT_NE(notices.sent[0].find(c.body), std::string::npos) << notices.sent[0];
    }
}

TEST_F(ApplicationTest, DuringARunVintaloAgoraIsOffAndTheIconAndTipSaySo) {
    writeScript("exec first\npausa 0\n");
    Application& a = startUp({"07:45"});
    bool offDuringTheRun = false;
    bool tipSaysSo = false;
    bool markedRunning = false;
    pump.onPump = [&] {
        offDuringTheRun = !trayAction(a.tray(), "runNowAction")->isEnabled();
        tipSaysSo = a.tray().tip().startsWith("Vintalo — a executar — ");
        markedRunning = a.tray().badge() == TrayBadge::Running;
        // A click the menu lets through all the same asks for nothing more.
        trayAction(a.tray(), "runNowAction")->trigger();
    };
    trayAction(a.tray(), "runNowAction")->trigger();
    EXPECT_TRUE(offDuringTheRun);
    EXPECT_TRUE(tipSaysSo);
    EXPECT_TRUE(markedRunning);
    EXPECT_EQ(starter.started, (std::vector<std::string>{"first"}));  // no run queued
    EXPECT_TRUE(trayAction(a.tray(), "runNowAction")->isEnabled());
    EXPECT_EQ(a.tray().badge(), TrayBadge::None);
}

TEST_F(ApplicationTest, StartUpTellsTheLastRecordedRunOfTheScriptAndTheHistoryShowsIt) {
    test::TempDir state;
    records = std::make_unique<RunStore>(state.path());
    writeScript("exec ok\n");
    const std::int64_t startMs = currentEpochMs() - 3600000;
    const RunId other = records->begin({startMs, dir.file("other.txt"), "schedule"});
    records->end(other, RunEnd(startMs + 1000, RecordedOutcome::Completed));
    const RunId failed = records->begin({startMs + 2000, dir.file("vintalo_router.txt"), "now!"});
    records->end(failed, RunEnd(startMs + 5000, RecordedOutcome::EndedEarly, 3, "esperar",
                                "Timeout no comando \"esperar\" (linha: 3), script abortado."));
    const RunId later = records->begin({startMs + 9000, dir.file("other.txt"), "schedule"});
    records->end(later, RunEnd(startMs + 9500, RecordedOutcome::Completed));

    Application& a = startUp({"07:45"});
    EXPECT_NE(a.tray().tip().indexOf(QString::fromStdString(
                  "última: " + localHourMinute(startMs + 2000) + " falhou na linha 3 (esperar)")),
              -1)
        << a.tray().tip().toStdString();
    EXPECT_EQ(a.tray().badge(), TrayBadge::Failed);

    EXPECT_EQ(a.historyWindow(), nullptr);
    trayAction(a.tray(), "historyAction")->trigger();
    ASSERT_NE(a.historyWindow(), nullptr);
    EXPECT_TRUE(a.historyWindow()->isVisible());
    auto* table = child<QTableWidget>(*a.historyWindow(), "runTable");
    EXPECT_EQ(table->rowCount(), 3);

    // The list follows each run while the window is open.
    trayAction(a.tray(), "runNowAction")->trigger();
    EXPECT_EQ(table->rowCount(), 4);
    EXPECT_EQ(table->item(0, 1)->text(), "menu");
    EXPECT_EQ(table->item(0, 2)->text(), "concluída");
    a.historyWindow()->close();
}

TEST_F(ApplicationTest, TheCountdownSaysWhatWillRun) {
    const struct {
        const char* script;  // null: no script file
        const char* says;
    } cases[] = {
        {"conectar 192.168.1.1\nesperar Login:\nhttpget http://192.168.1.1/reboot\n",
         "Vai executar vintalo_router.txt (telnet 192.168.1.1, http 192.168.1.1)"},
        {"pausa 1\n", "Vai executar vintalo_router.txt"},
        // A run by hand or by schedule runs the first step of a script with steps.
        {"etapa reconectar\npausa 1\netapa reiniciar\nconectar 192.168.1.1\n",
         "Vai executar vintalo_router.txt (telnet 192.168.1.1), etapa reconectar"},
        {nullptr, "Vai executar vintalo_router.txt (não encontrado)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        std::filesystem::remove(dir.file("vintalo_router.txt"));
        if (c.script != nullptr) {
            writeScript(c.script);
        }
        Application& a = startUp({"now"});
        EXPECT_TRUE(a.countdownWindow().isVisible());
        EXPECT_EQ(child<QLabel>(a.countdownWindow(), "runLabel")->text(), c.says);
        a.countdownWindow().hide();
    }
}

}  // namespace
}  // namespace vintalo
