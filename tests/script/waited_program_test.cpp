// Programs the script waits for: what they write and how they end, their bounds in time
// (on the virtual clock) and in output, a stop during the wait, and what they inherit.

#include "script/waited_program.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

#include "common/run_stop.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using Kind = ProgramEnd::Kind;

class WaitedProgramTest : public ::testing::Test {
  protected:
    ProgramEnd run(const std::vector<std::string>& words, Clock& on) {
        errorLines.clear();
        return runWaitedProgram(words, limits, on, pump,
                                [this](const std::string& line) { errorLines.push_back(line); });
    }

    ProgramLimits limits;
    SystemClock systemClock;
    test::VirtualClock clock;
    test::FakePump pump;
    std::vector<std::string> errorLines;
    test::TempDir dir;
};

TEST_F(WaitedProgramTest, GivesTheOutputAndTheEndAndTheStandardErrorLineByLine) {
    const struct {
        std::vector<std::string> words;
        Kind kind;
        int code;
        std::string output;
        std::vector<std::string> errorLines;
    } cases[] = {
        {{"printf", "%s|", "a b", "c"}, Kind::Exited, 0, "a b|c|", {}},
        {{"sh", "-c", "printf 'x\\n'; exit 3"}, Kind::Exited, 3, "x\n", {}},
        {{"sh", "-c", "echo one >&2; echo out; printf 'two\\nthree' >&2"},
         Kind::Exited,
         0,
         "out\n",
         {"one", "two", "three"}},
        {{"cat"}, Kind::Exited, 0, "", {}},  // standard input is empty
        {{"sh", "-c", "kill -9 $$"}, Kind::Signalled, SIGKILL, "", {}},
        {{"sh", "-c", "head -c 65536 /dev/zero"}, Kind::Exited, 0, std::string(65536, '\0'), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.back());
        const ProgramEnd end = run(c.words, systemClock);
        EXPECT_EQ(end.kind, c.kind) << end.why;
        EXPECT_EQ(end.code, c.code);
        EXPECT_EQ(end.output, c.output);
        EXPECT_EQ(errorLines, c.errorLines);
    }
    EXPECT_GT(pump.count, 0);
}

TEST_F(WaitedProgramTest, SaysWhyAProgramCannotStart) {
    const struct {
        std::vector<std::string> words;
        const char* why;
    } cases[] = {
        {{}, "no command"},
        {{"no-such-program-anywhere"}, "not found on PATH"},
        {{"/no/such/program", "--at-all"}, "No such file or directory"},
        {{dir.path()}, "Permission denied"},  // a folder
    };
    for (const auto& c : cases) {
        const ProgramEnd end = run(c.words, systemClock);
        EXPECT_EQ(end.kind, Kind::NotStarted);
        EXPECT_EQ(end.why, c.why);
    }
}

TEST_F(WaitedProgramTest, AProgramPastTheTimeLimitIsEndedOnTheVirtualClock) {
    // During the grace, real time passes too: enough for the program to meet SIGTERM.
    clock.onSleep = [&](std::int64_t) {
        if (clock.steadyMs > limits.timeLimitMs) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const auto start = std::chrono::steady_clock::now();
    const ProgramEnd end = run({"sleep", "60"}, clock);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(end.kind, Kind::TimedOut);
    EXPECT_FALSE(end.killed);
    EXPECT_GE(clock.steadyMs, limits.timeLimitMs);
    EXPECT_LT(clock.steadyMs, limits.timeLimitMs + limits.graceMs);
}

TEST_F(WaitedProgramTest, AProgramThatIgnoresSigtermIsKilledAfterTheGrace) {
    const std::string ready = dir.file("ready");
    clock.onSleep = [&](std::int64_t) {
        // The virtual time runs once the program ignores SIGTERM.
        for (int i = 0; i < 1000 && !std::filesystem::exists(ready); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    const ProgramEnd end =
        run({"sh", "-c", "trap '' TERM; : >'" + ready + "'; exec sleep 60"}, clock);
    EXPECT_EQ(end.kind, Kind::TimedOut);
    EXPECT_TRUE(end.killed);
    EXPECT_GE(clock.steadyMs, limits.timeLimitMs + limits.graceMs);
}

TEST_F(WaitedProgramTest, AProgramThatWritesPastTheOutputLimitIsEnded) {
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{"yes"}, {"sh", "-c", "head -c 65537 /dev/zero; sleep 60"}}) {
        SCOPED_TRACE(words.back());
        const auto start = std::chrono::steady_clock::now();
        const ProgramEnd end = run(words, systemClock);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_EQ(end.kind, Kind::Flooded);
        EXPECT_EQ(end.output, "");
    }
}

// Whether the process `pid` has gone (or waits only to be reaped by another parent).
bool gone(pid_t pid) {
    for (int i = 0; i < 500; ++i) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) {
            return true;
        }
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_F(WaitedProgramTest, AStopDuringTheWaitKillsTheProgramAndItsChildrenAndPassesOn) {
    const std::string pids = dir.file("pids");
    // The shell and a child of its own in the background.
    const std::string script =
        "sleep 60 & echo $$ $! >'" + pids + ".tmp'; mv '" + pids + ".tmp' '" + pids + "'; wait";
    pump.onPump = [&] {
        if (std::filesystem::exists(pids)) {
            throw RunStopped();
        }
    };
    EXPECT_THROW(run({"sh", "-c", script}, systemClock), RunStopped);
    std::ifstream in(pids);
    pid_t shell = 0;
    pid_t child = 0;
    in >> shell >> child;
    ASSERT_GT(shell, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(gone(shell));
    EXPECT_TRUE(gone(child));
}

TEST_F(WaitedProgramTest, TheProgramGetsOnlyItsStandardDescriptorsAndDefaultSignals) {
    // Descriptors a careless start would pass on, and signal settings a child keeps.
    int leaky[2];
    ASSERT_EQ(::pipe(leaky), 0);
    const int file = ::open(dir.write("script", "httppass x\n").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);

    const ProgramEnd end =
        run({"sh", "-c", "ls -l /proc/self/fd; grep -E '^Sig(Ign|Blk)' /proc/self/status"},
            systemClock);

    ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    ::signal(SIGPIPE, oldPipe);
    ::close(leaky[0]);
    ::close(leaky[1]);
    ::close(file);

    ASSERT_EQ(end.kind, Kind::Exited);
    const std::string& listing = end.output;
    // "... 3 -> /proc/1234/fd" is the listing's own look at the folder.
    const std::regex entry(" ([0-9]+) -> (.*)");
    std::vector<std::string> others;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entry) && std::stoi(match[1]) > 2 &&
            !std::regex_match(match[2].str(), std::regex("/proc/[0-9]+/fd"))) {
            others.push_back(line);
        }
    }
    EXPECT_TRUE(others.empty()) << listing;
    EXPECT_NE(listing.find(" 0 -> /dev/null"), std::string::npos) << listing;
    EXPECT_NE(listing.find("SigIgn:\t0000000000000000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("SigBlk:\t0000000000000000"), std::string::npos) << listing;
}

TEST_F(WaitedProgramTest, WorksWithAStandardDescriptorOfOursClosed) {
    // A pipe then gets the number of the closed descriptor.
    const int saved = ::dup(0);
    ASSERT_GE(saved, 0);
    ::close(0);
    const ProgramEnd end = run({"sh", "-c", "echo out; echo err >&2; cat"}, systemClock);
    ::dup2(saved, 0);
    ::close(saved);
    EXPECT_EQ(end.kind, Kind::Exited) << end.why;
    EXPECT_EQ(end.code, 0);
    EXPECT_EQ(end.output, "out\n");
    EXPECT_EQ(errorLines, std::vector<std::string>{"err"});
}

}  // namespace
}  // namespace vintalo
