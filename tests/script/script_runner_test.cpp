#include "script/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "support/fakes.h"
#include "support/recording_family.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class FakeHost final : public RunHost {
  public:
    void resetCountdown() override { ++resets; }
    bool nowMode() override { return scheduleText.find("now") != std::string::npos; }
    void requestEnd() override { ++endRequests; }
    bool endRequested() override { return endRequests > 0; }

    std::string scheduleText;
    int resets = 0;
    int endRequests = 0;
};

bool processHasFileOpen(const std::string& path) {
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        if (std::filesystem::read_symlink(entry.path(), error) == path) {
            return true;
        }
    }
    return false;
}

class ScriptRunnerTest : public ::testing::Test {
  protected:
    ScriptRunnerTest() {
        runner.addFamily(telnet);
        runner.addFamily(local);
    }
    void writeScript(const std::string& bytes) { dir.write("vintalo_router.txt", bytes); }

    test::TempDir dir;
    FakeHost host;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily telnet{{Keyword::Conectar, Keyword::Enviar, Keyword::Disconectar}};
    test::RecordingFamily local{{Keyword::Exec, Keyword::Pausa}};
    ScriptRunner runner{scriptPathInDirectory(dir.path()), host, pump, notifier};
};

TEST(ScriptPath, JoinsTheDirectoryWithTheFixedName) {
    EXPECT_EQ(scriptPathInDirectory("/opt/vintalo"), "/opt/vintalo/vintalo_router.txt");
    EXPECT_EQ(scriptPathInDirectory("/opt/vintalo/"), "/opt/vintalo/vintalo_router.txt");
    EXPECT_EQ(scriptPathInDirectory("/"), "/vintalo_router.txt");
}

TEST_F(ScriptRunnerTest, EveryKeywordMustHaveExactlyOneFamily) {
    // These two families leave most keywords to nobody.
    EXPECT_THROW(runner.checkEveryKeywordHasOneFamily(), std::logic_error);

    const std::vector<Keyword> keywords = allKeywords();
    test::RecordingFamily everything{{keywords.begin(), keywords.end()}};
    ScriptRunner complete{scriptPathInDirectory(dir.path()), host, pump, notifier};
    complete.addFamily(everything);
    EXPECT_NO_THROW(complete.checkEveryKeywordHasOneFamily());
    complete.addFamily(local);  // a second owner of exec and pausa
    EXPECT_THROW(complete.checkEveryKeywordHasOneFamily(), std::logic_error);
}

TEST_F(ScriptRunnerTest, RunsEachCommandLineWithItsArgumentAndLineNumber) {
    writeScript(
        "\nexec a b\r\nnot a command\nEnviar Ola\n pausa 1\nconectar  host\n"
        "httpget http://x/\ndisconectar e mais");
    runner.run();

    ASSERT_EQ(local.calls.size(), 1u);
    EXPECT_EQ(local.calls[0].argument, "a b");
    EXPECT_EQ(local.calls[0].line, 2);
    ASSERT_EQ(telnet.calls.size(), 3u);
    EXPECT_EQ(telnet.calls[0].keyword, Keyword::Enviar);
    EXPECT_EQ(telnet.calls[0].argument, "Ola");
    EXPECT_EQ(telnet.calls[0].line, 4);
    EXPECT_EQ(telnet.calls[1].argument, " host");
    EXPECT_EQ(telnet.calls[1].line, 6);
    EXPECT_EQ(telnet.calls[2].keyword, Keyword::Disconectar);
    EXPECT_EQ(telnet.calls[2].line, 8);

    // One pump after the reset, one after each of the eight lines.
    EXPECT_EQ(host.resets, 1);
    EXPECT_EQ(pump.count, 9);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(host.endRequests, 0);
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
}

TEST_F(ScriptRunnerTest, EndOfRunInNowModeRequestsTheEndEvenForAnEmptyScript) {
    writeScript("");
    host.scheduleText = "07:45;now";
    runner.run();
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(host.endRequests, 1);
    EXPECT_EQ(pump.count, 1);
}

TEST_F(ScriptRunnerTest, MissingScriptIsReportedAndNothingElseHappens) {
    host.scheduleText = "now!";
    for (bool asDirectory : {false, true}) {
        if (asDirectory) {
            std::filesystem::create_directory(runner.scriptPath());
        }
        notifier.scriptMessages.clear();
        runner.run();
        ASSERT_EQ(notifier.scriptMessages.size(), 1u);
        EXPECT_EQ(notifier.scriptMessages[0],
                  "Não foi possível encontrar o ficheiro de script (vintalo_router.txt). O "
                  "ficheiro deverá estar na mesma directoria que o executável do programa.");
    }
    EXPECT_EQ(host.resets, 2);
    EXPECT_TRUE(telnet.events.empty());
    EXPECT_EQ(host.endRequests, 0);
}

TEST_F(ScriptRunnerTest, CommandEndingTheRunSkipsTheRestButNotTheEndOfRunSteps) {
    writeScript("exec 1\nexec 2\nconectar nowhere\nexec 4\n");
    telnet.endRunOn = "nowhere";
    host.scheduleText = "now";
    runner.run();
    EXPECT_EQ(local.calls.size(), 2u);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_EQ(host.endRequests, 1);
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
}

TEST_F(ScriptRunnerTest, UnhandledErrorStopsTheRunClosesTheFileAndReachesTheCaller) {
    writeScript("exec 1\nenviar boom\nexec 3\n");
    telnet.throwOn = "boom";
    host.scheduleText = "now";
    bool fileOpenAtThrow = false;
    telnet.onExecute = [&](Keyword, const std::string&) {
        fileOpenAtThrow = processHasFileOpen(runner.scriptPath());
    };

    EXPECT_THROW(runner.run(), std::runtime_error);
    EXPECT_TRUE(fileOpenAtThrow);
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
    EXPECT_EQ(local.calls.size(), 1u);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start"}));  // no end-of-run duty
    EXPECT_EQ(host.endRequests, 0);
    EXPECT_FALSE(runner.running());

    // The runner is usable again afterwards.
    telnet.throwOn = "<none>";
    runner.run();
    EXPECT_EQ(host.endRequests, 1);
}

TEST_F(ScriptRunnerTest, RequestsDuringARunMakeOneRunAfterIt) {
    writeScript("exec a\nexec b\n");
    int runsRequestedInside = 0;
    local.onExecute = [&](Keyword, const std::string& arg) {
        if (arg == "a" && local.calls.size() == 1) {
            runner.run();  // e.g. OK pressed during the run
            runner.run();  // and the tray's run-now item
            runsRequestedInside = 2;
            EXPECT_EQ(local.calls.size(), 1u) << "a request must not nest a run";
        }
    };
    runner.run();
    EXPECT_EQ(runsRequestedInside, 2);
    // a, b of the first run, then a, b of the one remembered run.
    ASSERT_EQ(local.calls.size(), 4u);
    EXPECT_EQ(local.calls[2].line, 1);
    // Two run starts and two requests, each resetting the countdown window.
    EXPECT_EQ(host.resets, 4);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end", "start", "end"}));
}

TEST_F(ScriptRunnerTest, RememberedRunIsDroppedOnceTheEndIsRequested) {
    writeScript("exec a\n");
    host.scheduleText = "now";
    local.onExecute = [&](Keyword, const std::string&) {
        if (local.calls.size() == 1) {
            runner.run();
        }
    };
    runner.run();
    EXPECT_EQ(local.calls.size(), 1u);
    EXPECT_EQ(host.endRequests, 1);
}

TEST_F(ScriptRunnerTest, ErrorOfARunWithARememberedRunIsReportedAndTheNextRunGoesOn) {
    writeScript("enviar x\n");
    telnet.onExecute = [&](Keyword, const std::string&) {
        if (telnet.calls.size() == 1) {
            runner.run();
            telnet.throwOn = "x";
        } else {
            telnet.throwOn = "<none>";
        }
    };
    runner.run();
    EXPECT_EQ(telnet.calls.size(), 2u);
    EXPECT_EQ(notifier.errorReports, (std::vector<std::string>{"falhou: x"}));
}

}  // namespace
}  // namespace vintalo
