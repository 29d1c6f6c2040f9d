/*
 * Tests the local command family (pausa, exec and executar) and the DetachedProcessStarter that
 * starts programs for exec. LocalCommands is built from a starter, a clock and a pump. The fakes
 * record sleeps, pump calls and started command lines, so pausa and exec can be checked without
 * waiting or spawning anything. Executar runs real programs. It has one family on the system clock
 * and a second on a virtual clock, which lets the 30 s time-out pass at once. The
 * DetachedProcessStarter tests spawn real processes and read /proc to check leftover zombies,
 * inherited descriptors and signal settings.
 */
#include "script/local_commands.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "script/substitution.h"
#include "secrets/masked_values.h"
#include "support/fakes.h"
#include "support/recording_run_log.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class LocalCommandsTest : public ::testing::Test {
  protected:
    CommandOutcome run(Keyword keyword, const std::string& argument) {
        return commands.execute(keyword, argument, state);
    }

    test::RecordingStarter starter;
    test::VirtualClock clock;
    test::FakePump pump;
    LocalCommands commands{starter, clock, pump};
    RunState state;
};

// A whole number N of seconds gives 10*N+1 passes: "5" gives 51 and "  2" gives 21, so leading
// blanks are accepted. An argument that is not a plain whole number, such as "5 ", "1.5", "cinco"
// or the empty one, still makes a single pass, and a negative one makes none.
TEST_F(LocalCommandsTest, PausaMakesTenPassesPerSecondPlusOne) {
    const std::pair<std::string, std::size_t> cases[] = {
        {"5", 51},  {"0", 1},  {"", 1},     {"cinco", 1}, {"5 ", 1},
        {"1.5", 1}, {"-1", 0}, {"$A", 101}, {"  2", 21},
    };
    for (const auto& [argument, passes] : cases) {
        SCOPED_TRACE(argument);
        clock.sleeps.clear();
        pump.count = 0;
        EXPECT_EQ(run(Keyword::Pausa, argument), CommandOutcome::Continue);
        // Every pass sleeps exactly 100 ms and pumps once.
        EXPECT_EQ(clock.sleeps, std::vector<std::int64_t>(passes, 100));
        EXPECT_EQ(pump.count, static_cast<int>(passes));
    }
}

// Even the single pass of a zero pause pumps before it sleeps.
TEST_F(LocalCommandsTest, PausaPumpsBeforeEachSleep) {
    std::vector<std::string> order;
    pump.onPump = [&] { order.push_back("pump"); };
    clock.onSleep = [&](std::int64_t) { order.push_back("sleep"); };
    run(Keyword::Pausa, "0");
    EXPECT_EQ(order, (std::vector<std::string>{"pump", "sleep"}));
}

TEST_F(LocalCommandsTest, PausaBeyondThirtyTwoBitsOfTenthsStillWaits) {
    // 214748365 tenfold leaves the 32-bit range; it must wait, not wrap to a negative.
    struct Enough {};
    // The full pause would run for over two billion passes. Throwing at the third sleep ends it,
    // and reaching that sleep already proves the count did not wrap.
    clock.onSleep = [&](std::int64_t) {
        if (clock.sleeps.size() == 3) {
            throw Enough{};
        }
    };
    EXPECT_THROW(run(Keyword::Pausa, "214748365"), Enough);
    clock.sleeps.clear();
    clock.onSleep = nullptr;
    // The negative counterpart must give no sleep at all, not wrap around to a large positive
    // count.
    run(Keyword::Pausa, "-214748365");
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(LocalCommandsTest, ExecHandsTheArgumentOnUntouchedAndGoesOn) {
    // The argument reaches the starter byte for byte, quotes and trailing blanks included. Exec
    // returns at once without sleeping.
    EXPECT_EQ(run(Keyword::Exec, "Touch \"/tmp/a b\"  "), CommandOutcome::Continue);
    EXPECT_EQ(run(Keyword::Exec, ""), CommandOutcome::Continue);
    EXPECT_EQ(starter.started, (std::vector<std::string>{"Touch \"/tmp/a b\"  ", ""}));
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST_F(LocalCommandsTest, AProgramThatCannotStartIsNotedAndTheScriptGoesOn) {
    state.lineNumber = 4;
    // A program that cannot start is recorded in state.failure with its line number, but it does
    // not end the run.
    EXPECT_EQ(run(Keyword::Exec, "missing"), CommandOutcome::Continue);
    EXPECT_EQ(state.failure, "exec on line 4: could not start missing: not found on PATH");
    state.lineNumber = 5;
    EXPECT_EQ(run(Keyword::Exec, "missing"), CommandOutcome::Continue);
    EXPECT_EQ(state.failure.rfind("exec on line 4", 0), 0u);  // the first failure stays
}

// "executar ": programs run for real; the time-out on the virtual clock.
class ExecutarTest : public ::testing::Test {
  protected:
    ExecutarTest() {
        forgetMaskedValues();
        state.lineNumber = 4;
        // During the grace after SIGTERM, real time passes too.
        virtualClock.onSleep = [this](std::int64_t) {
            // 30000 ms is the executar time-out used below. Sleeps before it cost no real time, so
            // the 30 s pass at once.
            if (virtualClock.steadyMs > 30000) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
    }
    ~ExecutarTest() override { forgetMaskedValues(); }

    // The line as the runner gives it, with the values of `state` put in.
    CommandOutcome executar(const std::string& written, LocalCommands& family) {
        return family.execute(
            Keyword::Executar,
            substitutedArgument(Keyword::Executar, written, state.variables.lookup()), state);
    }

    test::RecordingStarter starter;
    SystemClock clock;
    test::VirtualClock virtualClock;
    test::FakePump pump;
    test::RecordingRunLog log;
    // Both families share one starter: commands waits in real time, virtualCommands on
    // virtualClock.
    LocalCommands commands{starter, clock, pump};
    LocalCommands virtualCommands{starter, virtualClock, pump};
    RunState state;
};

// Only one line end is dropped, either \n or \r\n. A second empty line, or text with no final line
// end, is kept. Standard error goes to the log, not into the value.
TEST_F(ExecutarTest, KeepsTheStandardOutputLessTheEndOfItsLastLine) {
    const struct {
        const char* line;
        std::string value;
    } cases[] = {
        {R"(v printf "%s\n" hi)", "hi"},
        {R"(v printf "a\r\n")", "a"},
        {R"(v printf "a\n\n")", "a\n"},
        {R"(v printf "a\nb")", "a\nb"},
        {"v true", ""},
        {R"(v sh -c "echo um >&2; printf 'dois'")", "dois"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(executar(c.line, commands), CommandOutcome::Continue);
        EXPECT_EQ(state.variables.value("v"), c.value);
    }
    EXPECT_NE(log.all().find("  sh (standard error): um"), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("  sh ended with exit status 0; v: \"dois\" (4 bytes)"),
              std::string::npos)
        << log.all();
    // executar spawns its program itself, so the starter that exec uses is never called.
    EXPECT_TRUE(starter.started.empty());
}

TEST_F(ExecutarTest, AValueStaysOneArgumentAndTheNameStaysAsWritten) {
    state.variables.capture("v", "a\" \"--extra");
    // The substituted value stays one argument, whether bare or inside quoted text, even with
    // quotes and blanks of its own. Substitution may not supply the name, so ${v} in the name's
    // place throws.
    EXPECT_EQ(executar("out printf [%s] ${v}", commands), CommandOutcome::Continue);
    EXPECT_EQ(state.variables.value("out"), "[a\" \"--extra]");
    EXPECT_EQ(executar(R"(out printf [%s] "x ${v} y")", commands), CommandOutcome::Continue);
    EXPECT_EQ(state.variables.value("out"), "[x a\" \"--extra y]");
    EXPECT_THROW(executar("${v} printf x", commands), std::runtime_error);
}

TEST_F(ExecutarTest, AValueNamedLikeASecretIsMaskedButOneFromASecretArgumentIsNot) {
    state.variables.capture("senha", "S3nh@");
    // The name token makes its value masked, and the log must not show it. hash is not masked, and
    // its value is logged in full.
    EXPECT_EQ(executar("token printf t0k3n-${senha}", commands), CommandOutcome::Continue);
    EXPECT_EQ(state.variables.value("token"), "t0k3n-S3nh@");
    EXPECT_TRUE(state.variables.masked("token"));
    EXPECT_EQ(executar("hash printf h4sh", commands), CommandOutcome::Continue);
    EXPECT_FALSE(state.variables.masked("hash"));
    EXPECT_EQ(log.all().find("t0k3n"), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("hash: \"h4sh\""), std::string::npos) << log.all();
}

// Each way a program can fail throws an error naming the line and how the program ended. Only the
// sleep case runs on virtual time, where the 30 s time-out passes at once. yes is ended with
// SIGTERM once its output passes 64 KiB.
TEST_F(ExecutarTest, AProgramThatFailsStopsTheRunNamingTheLineAndHowItEnded) {
    const struct {
        const char* line;
        bool virtualTime;
        const char* error;
    } cases[] = {
        {"v false", false, "executar v on line 4: false ended with exit status 1"},
        {"v sh -c \"exit 3\"", false, "executar v on line 4: sh ended with exit status 3"},
        {"v sh -c \"kill -TERM $$\"", false,
         "executar v on line 4: sh was ended by signal 15 (Terminated)"},
        {"v no-such-program-anywhere", false,
         "executar v on line 4: could not start no-such-program-anywhere: not found on PATH"},
        {"v sleep 60", true,
         "executar v on line 4: sleep did not end within 30 s: ended (SIGTERM)"},
        {"v yes", false,
         "executar v on line 4: yes wrote more than 64 KiB to its standard output: ended "
         "(SIGTERM)"},
        {"v", false, "executar v on line 4: no command line after the name"},
        {"v  ", false, "executar v on line 4: no command line after the name"},
        {"9v true", false, "executar on line 4: \"9v\" is no name for a value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        try {
            executar(c.line, c.virtualTime ? virtualCommands : commands);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
        }
    }
    // None of the failing cases may leave v captured.
    EXPECT_FALSE(state.variables.captured("v"));
    // The sleep case must have moved virtual time to at least the 30 s time-out.
    EXPECT_GE(virtualClock.steadyMs, 30000);
}

// Scans /proc for any process whose parent is this test and whose state is Z, that is, a child
// that ended and was never reaped.
bool hasZombieChild() {
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        // pid (comm) state ppid ...
        const auto close = line.rfind(')');
        // close + 4 must lie inside the line so that strtol has something to read.
        if (close == std::string::npos || close + 4 >= line.size()) {
            continue;
        }
        char state = line[close + 2];
        long ppid = std::strtol(line.c_str() + close + 4, nullptr, 10);
        if (ppid == getpid() && state == 'Z') {
            return true;
        }
    }
    return false;
}

// Starting an empty line or a missing program must not throw. The file made by touch shows that
// the quoted path, blank included, arrived as one argument.
TEST(DetachedProcessStarter, StartsTheProgramWithQuotedArgumentsAndLeavesNoZombie) {
    test::TempDir dir;
    const std::string target = dir.file("made by exec");
    DetachedProcessStarter starter;
    starter.start("touch \"" + target + "\"");
    starter.start("");                           // nothing to start
    starter.start("/no/such/program --at-all");  // cannot start: ignored

    // The child runs detached, so the test polls for the file for up to 10 s.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(target) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(target));
    // Once the file exists, no child of this test may be left as a zombie.
    EXPECT_FALSE(hasZombieChild());
}

// Polls for up to 10 s, then returns whatever the file holds, or an empty string if it never
// appeared.
std::string waitForFile(const std::string& path) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(DetachedProcessStarter, TheProgramGetsOnlyTheStandardDescriptorsAndDefaultSignals) {
    test::TempDir dir;
    // Descriptors a careless opening would pass on, and signal settings a child keeps.
    int leaky[2];
    // pipe() and open() without close-on-exec leave these descriptors open across exec, unless the
    // starter closes them for the child.
    ASSERT_EQ(::pipe(leaky), 0);
    const int file = ::open(dir.write("script", "httppass x\n").c_str(), O_RDONLY);
    ASSERT_GE(file, 0);
    // Ignoring SIGPIPE and blocking SIGUSR1 here sets up signal state that a child would keep
    // unless the starter resets it.
    const auto oldPipe = ::signal(SIGPIPE, SIG_IGN);
    sigset_t usr1;
    sigemptyset(&usr1);
    sigaddset(&usr1, SIGUSR1);
    ::pthread_sigmask(SIG_BLOCK, &usr1, nullptr);

    DetachedProcessStarter starter;
    const std::string out = dir.file("out");
    // The child writes to a .tmp file and renames it when done, so waitForFile sees the listing
    // only once it is whole.
    starter.start("sh -c \"ls -l /proc/self/fd > " + out + ".tmp; grep -E '^Sig(Ign|Blk)' " +
                  "/proc/self/status >> " + out + ".tmp; mv " + out + ".tmp " + out + "\"");
    const std::string listing = waitForFile(out);

    ::pthread_sigmask(SIG_UNBLOCK, &usr1, nullptr);
    ::signal(SIGPIPE, oldPipe);
    ::close(leaky[0]);
    ::close(leaky[1]);
    ::close(file);

    // "... 3 -> /proc/1234/fd" is the listing's own look at the folder.
    const std::regex entry(" ([0-9]+) -> (.*)");
    std::vector<std::string> others;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        // Any descriptor above 2 counts as passed on, except the one ls opens on the fd folder
        // itself.
        if (std::regex_search(line, match, entry) && std::stoi(match[1]) > 2 &&
            !std::regex_match(match[2].str(), std::regex("/proc/[0-9]+/fd"))) {
            others.push_back(line);
        }
    }
    EXPECT_TRUE(others.empty()) << listing;
    // Masks of all zeros mean the child ignores and blocks no signal, despite the settings made
    // above.
    EXPECT_NE(listing.find("SigIgn:\t0000000000000000"), std::string::npos) << listing;
    EXPECT_NE(listing.find("SigBlk:\t0000000000000000"), std::string::npos) << listing;
}

TEST(DetachedProcessStarter, SaysWhyAProgramCannotStart) {
    test::RecordingRunLog log;
    DetachedProcessStarter starter;
    // start returns its reason as text and logs it too. A path gets the system's error text, and a
    // bare name not found on PATH says so.
    EXPECT_EQ(starter.start("/no/such/program --at-all"),
              "could not start /no/such/program: No such file or directory");
    EXPECT_EQ(starter.start("no-such-program-anywhere"),
              "could not start no-such-program-anywhere: not found on PATH");
    // The value of an environment assignment must not appear in the returned reason or in the log.
    EXPECT_EQ(starter.start("PASSWORD=segredo tool").find("segredo"), std::string::npos);
    // An empty line starts nothing and gives no reason.
    EXPECT_EQ(starter.start(""), "");
    EXPECT_NE(log.all().find("could not start /no/such/program: No such file or directory"),
              std::string::npos)
        << log.all();
    EXPECT_NE(log.all().find("could not start no-such-program-anywhere: not found on PATH"),
              std::string::npos)
        << log.all();
    EXPECT_EQ(log.all().find("segredo"), std::string::npos) << log.all();
}

}  // namespace
}  // namespace vintalo
