#include "script/script_runner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "script/script_file.h"
#include "support/fakes.h"
#include "support/recording_family.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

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
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingFamily telnet{{Keyword::Conectar, Keyword::Enviar, Keyword::Disconectar}};
    test::RecordingFamily local{{Keyword::Exec, Keyword::Pausa}};
    ScriptRunner runner{scriptPathInDirectory(dir.path()), pump, notifier};
};

TEST(ScriptPath, JoinsTheDirectoryWithTheFixedName) {
    EXPECT_EQ(scriptPathInDirectory("/opt/vintalo"), "/opt/vintalo/vintalo_router.txt");
    EXPECT_EQ(scriptPathInDirectory("/opt/vintalo/"), "/opt/vintalo/vintalo_router.txt");
    EXPECT_EQ(scriptPathInDirectory("/"), "/vintalo_router.txt");
}

TEST_F(ScriptRunnerTest, EveryKeywordMustHaveExactlyOneFamily) {
    // These two families leave most keywords to nobody.
    EXPECT_THROW(runner.checkEveryKeywordHasOneFamily(), std::logic_error);

    // Every keyword that a family carries out: a step's heading has none.
    std::vector<Keyword> keywords;
    for (const KeywordFacts& row : keywordTable()) {
        if (row.group != CommandGroup::Structure) {
            keywords.push_back(row.keyword);
        }
    }
    test::RecordingFamily everything{{keywords.begin(), keywords.end()}};
    ScriptRunner complete{scriptPathInDirectory(dir.path()), pump, notifier};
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

    // One pump at the start, one after each of the eight lines.
    EXPECT_EQ(pump.count, 9);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
}

TEST_F(ScriptRunnerTest, AStepRunsThePreambleAndItsOwnLinesWithTheFilesLineNumbers) {
    writeScript(
        "exec login\netapa reconectar\nenviar one\netapa reiniciar se internet\n"
        "enviar two\npausa 2\netapa tomada\nexec plug\n");
    struct Case {
        std::size_t step;
        std::vector<int> lines;
        std::string name;
    };
    for (const Case& c : {Case{0, {1, 3}, "reconectar"}, Case{1, {1, 5, 6}, "reiniciar"},
                          Case{2, {1, 8}, "tomada"}, Case{7, {1, 8}, "tomada"}}) {
        telnet.calls.clear();
        local.calls.clear();
        const RunResult result = runner.run("watch", c.step);
        std::vector<int> lines;
        for (const auto* calls : {&telnet.calls, &local.calls}) {
            for (const auto& call : *calls) {
                lines.push_back(call.line);
            }
        }
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(lines, c.lines) << "step " << c.step;
        EXPECT_EQ(result.step, c.name);
        EXPECT_EQ(result.outcome, RunOutcome::Completed);
    }
}

TEST_F(ScriptRunnerTest, MissingScriptIsReportedAndNothingElseHappens) {
    for (bool asDirectory : {false, true}) {
        if (asDirectory) {
            std::filesystem::create_directory(runner.scriptPath());
        }
        notifier.scriptMessages.clear();
        runner.run();
        ASSERT_EQ(notifier.scriptMessages.size(), 1u);
        EXPECT_EQ(notifier.scriptMessages[0],
                  "Could not find the script file (vintalo_router.txt). The file should be in "
                  "the same directory as the program's executable.");
    }
    EXPECT_TRUE(telnet.events.empty());
}

TEST_F(ScriptRunnerTest, CommandEndingTheRunSkipsTheRestButNotTheEndOfRunSteps) {
    writeScript("exec 1\nexec 2\nconectar nowhere\nexec 4\n");
    telnet.endRunOn = "nowhere";
    runner.run();
    EXPECT_EQ(local.calls.size(), 2u);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start", "end"}));
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
}

TEST_F(ScriptRunnerTest, UnhandledErrorStopsTheRunClosesTheFileAndReachesTheCaller) {
    writeScript("exec 1\nenviar boom\nexec 3\n");
    telnet.throwOn = "boom";
    bool fileOpenAtThrow = false;
    telnet.onExecute = [&](Keyword, const std::string&) {
        fileOpenAtThrow = processHasFileOpen(runner.scriptPath());
    };

    EXPECT_THROW(runner.run(), std::runtime_error);
    EXPECT_TRUE(fileOpenAtThrow);
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));
    EXPECT_EQ(local.calls.size(), 1u);
    EXPECT_EQ(telnet.events, (std::vector<std::string>{"start"}));  // no end-of-run duty
    EXPECT_FALSE(runner.running());

    // The runner is usable again afterwards.
    telnet.throwOn = "<none>";
    runner.run();
}

// A command line over the bound stops the run before any line of it has run, as a read
// error naming that line; a comment over it is read through and the run goes on.
TEST_F(ScriptRunnerTest, ALineOverTheBoundStopsTheRunBeforeItsFirstCommand) {
    const std::string over(kMaxScriptLineBytes + 1 - 5, 'x');
    writeScript("exec 1\n# " + over + "\nexec 3\nexec " + over + "\nexec 5\n");
    try {
        runner.run();
        ADD_FAILURE() << "the run went on";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("Line 4 is longer than 1 MiB"), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(local.calls.empty());
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::Error);
    EXPECT_EQ(runner.lastResult().line, 4);
    EXPECT_NE(runner.lastResult().errorText.find("Line 4 is longer than 1 MiB"), std::string::npos);
    EXPECT_FALSE(processHasFileOpen(runner.scriptPath()));

    writeScript("exec 1\n# " + over + "\nexec 3\n");
    runner.run();
    EXPECT_EQ(runner.lastOutcome(), RunOutcome::Completed);
    ASSERT_EQ(local.calls.size(), 2u);
    EXPECT_EQ(local.calls[1].argument, "3");
    EXPECT_EQ(local.calls[1].line, 3);
}

}  // namespace
}  // namespace vintalo
