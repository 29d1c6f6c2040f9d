/*
 * Checks how starts of one script find each other. The first start takes a lock and a private
 * socket named after the script's canonical path. A later start connects, sends a Start request
 * and ends with the answer's exit code. Starts with "now" run on their own, and an unsafe socket
 * folder leaves the program unguarded. The fixture points XDG_RUNTIME_DIR at a fresh folder for
 * each test. The server answers only from this thread's event loop, so claimWhileServing makes the
 * second claim on another thread while events are processed here.
 */
#include "instance/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "instance/instance_server.h"
#include "instance/script_instance.h"
#include "support/core_application.h"
#include "support/recording_run_log.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class SingleInstanceTest : public ::testing::Test {
  protected:
    SingleInstanceTest() {
        test::coreApplication();
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    // Unset again so that no later test sees a folder that has already been removed.
    ~SingleInstanceTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    // Claims on a thread of its own, as a second program would, while this thread serves
    // the first program's socket; returns the second claim.
    InstanceClaim claimWhileServing(InstanceServer& server, const StartClaim& start) {
        (void)server;
        // Atomic because the starting thread writes it while this thread polls it.
        std::atomic<bool> done{false};
        InstanceClaim second;
        std::thread starting([&] {
            second = claimInstance(start, out, err);
            done = true;
        });
        // The server on this thread answers only while events are processed, so joining straight
        // away would leave the claim waiting for an answer that never comes.
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        // Joining after done is seen makes the write to second visible before it is returned.
        starting.join();
        return second;
    }

    test::TempDir runtime;
    test::TempDir scripts;
    std::string script = scripts.write("vintalo_router.txt", "exec true\n");
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(SingleInstanceTest, TheFirstStartHoldsAPrivateSocketNamedAfterTheScript) {
    InstanceClaim first = claimInstance({script, FrontEnd::Desktop, "07:45"}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    EXPECT_TRUE(first.lock.valid());
    EXPECT_TRUE(first.listening.valid());
    // The claim records the canonical path, and that path is what the socket name and requests
    // use.
    EXPECT_EQ(first.scriptPath, std::filesystem::canonical(script).string());

    const std::string folder = runtime.path() + "/vintalo";
    struct stat facts {};
    ASSERT_EQ(::stat(folder.c_str(), &facts), 0);
    // The socket folder is open only to its owner.
    EXPECT_EQ(facts.st_mode & 0777, 0700u);
    const std::string socket = folder + "/" + instanceName(first.scriptPath) + ".sock";
    ASSERT_EQ(::stat(socket.c_str(), &facts), 0);
    EXPECT_TRUE(S_ISSOCK(facts.st_mode));
    EXPECT_EQ(facts.st_mode & 0777, 0600u);

    // Another script has a name of its own, and the same script by another path the same.
    EXPECT_NE(instanceName(first.scriptPath), instanceName(first.scriptPath + "2"));
    // The link resolves to the same canonical path, so a start through it reaches the first
    // start's socket and is handed over, while a different file gets a claim of its own.
    std::filesystem::create_symlink(script, scripts.file("link.txt"));
    // Every request gets an Accepted answer, whatever it says.
    InstanceServer server(std::move(first.listening), [&](const std::string&) {
        return InstanceServer::Handled{
            encodeAnswer({InstanceAnswer::Result::Accepted, FrontEnd::Desktop, 1, "", "ok"}),
            nullptr};
    });
    const InstanceClaim viaLink =
        claimWhileServing(server, {scripts.file("link.txt"), FrontEnd::Desktop, std::nullopt});
    EXPECT_EQ(viaLink.role, InstanceClaim::Role::HandedOver);
    const std::string other = scripts.write("other.txt", "");
    EXPECT_EQ(claimInstance({other, FrontEnd::Desktop, std::nullopt}, out, err).role,
              InstanceClaim::Role::First);
}

TEST_F(SingleInstanceTest, ASecondStartHandsItsStartOverAndEndsWithTheAnswersCode) {
    InstanceClaim first = claimInstance({script, FrontEnd::Headless, "03:00"}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    std::vector<InstanceRequest> requests;
    InstanceAnswer answer;
    // Records each request that decodes and replies with the current answer, which the loop below
    // changes for each case.
    InstanceServer server(std::move(first.listening), [&](const std::string& line) {
        const std::optional<InstanceRequest> request = decodeRequest(line);
        if (request) {
            requests.push_back(*request);
        }
        return InstanceServer::Handled{encodeAnswer(answer), nullptr};
    });
    struct Case {
        InstanceAnswer::Result result;
        std::string message;
        int exitCode;
        std::string said;  // on standard output for 0, else on standard error
    };
    // An accepted start exits 0 and reports on standard output, naming the holder's front end, pid
    // and script. A refusal exits with the code given in the answer. A holder with another front
    // end ends this start with kExitOtherInstance, and the message names that code.
    const Case cases[] = {
        {InstanceAnswer::Result::Accepted, "schedule replaced by \"04:00\"", 0,
         "the headless program (pid 4242) already runs " + first.scriptPath +
             ": schedule replaced by \"04:00\"\n"},
        {InstanceAnswer::Result::Refused, "cannot be read", 64, ": refused: cannot be read\n"},
        {InstanceAnswer::Result::OtherFrontEnd, "", kExitOtherInstance,
         "already runs " + first.scriptPath +
             "; a headless program for the same script would run it twice: ending (exit 75)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exitCode);
        answer = {c.result, FrontEnd::Headless, 4242, first.scriptPath, c.message};
        // The streams and the request list are reset so each case sees only its own output and
        // request.
        out.str("");
        err.str("");
        requests.clear();
        const InstanceClaim second =
            claimWhileServing(server, {script, FrontEnd::Headless, "04:00"});
        EXPECT_EQ(second.role, InstanceClaim::Role::HandedOver);
        EXPECT_EQ(second.exitCode, c.exitCode);
        // A start that was handed over keeps no listening socket of its own.
        EXPECT_FALSE(second.listening.valid());
        const std::string said = c.exitCode == 0 ? out.str() : err.str();
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].kind, InstanceRequest::Kind::Start);
        EXPECT_EQ(requests[0].frontEnd, FrontEnd::Headless);
        // The request carries the canonical path rather than the one the start was given, along
        // with the caller's own pid.
        EXPECT_EQ(requests[0].scriptPath, first.scriptPath);
        EXPECT_EQ(requests[0].scheduleText, "04:00");
        EXPECT_EQ(requests[0].pid, ::getpid());
    }
}

TEST_F(SingleInstanceTest, AProgramThatEndedLeavesTheScriptFreeItsSocketFileNotwithstanding) {
    std::string socketPath;
    {
        InstanceClaim first = claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, err);
        ASSERT_EQ(first.role, InstanceClaim::Role::First);
        socketPath = runtime.path() + "/vintalo/" + instanceName(first.scriptPath) + ".sock";
    }
    EXPECT_TRUE(std::filesystem::exists(socketPath));  // left behind, as by a crash
    const InstanceClaim next = claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, err);
    EXPECT_EQ(next.role, InstanceClaim::Role::First);
}

TEST_F(SingleInstanceTest, AHolderThatGivesNoAnswerEndsTheSecondStartWithoutRunningTwice) {
    InstanceClaim first = claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    first.listening = UniqueFd();  // holds the lock, listens no more
    // The lock is still held but nothing accepts, so the start must neither become First nor run.
    // It ends with kExitOtherInstance.
    const InstanceClaim second = claimInstance({script, FrontEnd::Desktop, "now!"}, out, err);
    EXPECT_EQ(second.role, InstanceClaim::Role::HandedOver);
    EXPECT_EQ(second.exitCode, kExitOtherInstance);
    EXPECT_NE(err.str().find("gives no answer"), std::string::npos) << err.str();
}

TEST_F(SingleInstanceTest, AStartHandedOverKeepsItsLogLinesOffTheTerminal) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // holdEnds records, in order, whether each start ended its terminal hold showing the held
    // lines.
    test::RecordingRunLog log;
    // The first start of a script goes on: its lines go on to the terminal.
    const ScriptInstance alone(scripts.write("other.txt", "exec true\n"), FrontEnd::Desktop,
                               std::string("07:45"), RegionalTimeFormat{}, out, err);
    ASSERT_FALSE(alone.handedOver());
    EXPECT_EQ(log.holdEnds, std::vector<bool>{true});
    // A start of a script that another program holds ends, saying so in one line.
    InstanceClaim first = claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    first.listening = UniqueFd();  // gives no answer: the quickest way to be turned away
    const ScriptInstance second(script, FrontEnd::Desktop, std::string("08:00"),
                                RegionalTimeFormat{}, out, err);
    EXPECT_TRUE(second.handedOver());
    EXPECT_EQ(log.holdEnds, (std::vector<bool>{true, false}));
    ::unsetenv("XDG_CONFIG_HOME");
}

// A start with "now" runs once in its own process, with its own environment and exit
// code, whoever holds the script: it asks nothing of the holder, takes neither its lock
// nor its socket, and its log lines go on to the terminal.
TEST_F(SingleInstanceTest, AOneShotStartRunsOnItsOwnBesideTheProgramThatHoldsTheScript) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    // A resident holder serves the script, and the counter shows whether any one-shot start asks
    // it anything.
    InstanceClaim first = claimInstance({script, FrontEnd::Headless, "03:00"}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    int requests = 0;
    InstanceServer server(std::move(first.listening), [&](const std::string&) {
        ++requests;
        return InstanceServer::Handled{
            encodeAnswer({InstanceAnswer::Result::Accepted, FrontEnd::Headless, 1, "", "ok"}),
            nullptr};
    });
    // Every form of one-shot text is tried with both front ends. Each must run here with exit 0,
    // show its held lines, keep its own text as its start schedule and print nothing to the
    // streams.
    for (const char* text : {"now!", "now", "07:45;now", "now!*"}) {
        for (const FrontEnd frontEnd : {FrontEnd::Headless, FrontEnd::Desktop}) {
            SCOPED_TRACE(text);
            test::RecordingRunLog log;
            out.str("");
            err.str("");
            const ScriptInstance oneShot(script, frontEnd, std::string(text), RegionalTimeFormat{},
                                         out, err);
            EXPECT_FALSE(oneShot.endsHere());
            EXPECT_EQ(oneShot.exitCode(), 0);
            EXPECT_EQ(log.holdEnds, std::vector<bool>{true});
            EXPECT_EQ(oneShot.startSchedule(), std::optional<std::string>(text));
            EXPECT_EQ(out.str() + err.str(), "");
        }
    }
    // Gives any connection time to be served before the count is checked.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(requests, 0);
    // Nothing of a one-shot text is kept.
    EXPECT_FALSE(std::filesystem::exists(config.path() + "/vintalo/vintalo.conf"));
    ::unsetenv("XDG_CONFIG_HOME");
}

// A start keeps the notices its line gives as it keeps its schedule; a one-shot start runs
// with the kept ones and keeps nothing of its own.
TEST_F(SingleInstanceTest, NoticesAreKeptByAStartAndNotByAOneShotRun) {
    test::TempDir config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    const std::string conf = config.path() + "/vintalo/vintalo.conf";
    // The two sets differ only in their address, so the test can tell which one was kept.
    const GivenNotices mine{{{"https://hooks.example/a"}, std::nullopt}, false};
    const GivenNotices oneShots{{{"https://hooks.example/b"}, std::nullopt}, false};
    {
        // A one-shot start with notices of its own stores nothing, so no configuration file
        // appears.
        const ScriptInstance oneShot(script, FrontEnd::Headless, std::string("now!"),
                                     RegionalTimeFormat{}, out, err, oneShots);
        EXPECT_FALSE(oneShot.keptNotices());
    }
    EXPECT_FALSE(std::filesystem::exists(conf));
    {
        const ScriptInstance resident(script, FrontEnd::Headless, std::string("07:45"),
                                      RegionalTimeFormat{}, out, err, mine);
        // Nothing was stored before this first resident start, so it finds no kept notices. Its
        // own notices are saved along with its schedule.
        EXPECT_FALSE(resident.keptNotices());
    }
    {
        // A one-shot start with other notices must not replace the kept ones, as the next checks
        // show.
        const ScriptInstance oneShot(script, FrontEnd::Headless, std::string("now!"),
                                     RegionalTimeFormat{}, out, err, oneShots);
    }
    {
        const ScriptInstance oneShot(script, FrontEnd::Headless, std::string("now!"),
                                     RegionalTimeFormat{}, out, err);
        EXPECT_EQ(oneShot.keptNotices(), mine.words);
    }
    {
        // A start given no schedule takes both the kept schedule and the kept notices.
        const ScriptInstance later(script, FrontEnd::Headless, std::nullopt, RegionalTimeFormat{},
                                   out, err);
        EXPECT_EQ(later.keptNotices(), mine.words);
        EXPECT_EQ(later.startSchedule(), std::optional<std::string>("07:45"));
    }
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(SingleInstanceTest, AFolderOthersMayEnterLeavesTheProgramUnguarded) {
    // Each case plants something in place of the socket folder: a folder others can enter, a
    // symbolic link, or a plain file.
    const struct {
        const char* name;
        std::function<void(const std::string&)> make;
    } cases[] = {
        {"open to others",
         [](const std::string& folder) {
             std::filesystem::create_directory(folder);
             ::chmod(folder.c_str(), 0755);
         }},
        {"a symbolic link",
         [this](const std::string& folder) {
             std::filesystem::create_directory_symlink(scripts.path(), folder);
         }},
        {"a file", [](const std::string& folder) { std::ofstream{folder}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir place;
        ::setenv("XDG_RUNTIME_DIR", place.path().c_str(), 1);
        c.make(place.path() + "/vintalo");
        const InstanceClaim claim =
            claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, err);
        // The start runs without a lock rather than use a folder it cannot keep private.
        EXPECT_EQ(claim.role, InstanceClaim::Role::Unguarded);
        EXPECT_FALSE(claim.lock.valid());
    }
}

// Only this user's programs may hand a start over: another user's connection is closed
// unread, even where the socket is open to everyone.
TEST_F(SingleInstanceTest, AnotherUsersConnectionIsClosedUnanswered) {
    // The test connects as another uid, and only root can switch to it.
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to connect as another user";
    }
    test::TempDir open;
    ::chmod(open.path().c_str(), 0777);
    const std::string path = open.path() + "/open.sock";
    std::string error;
    UniqueFd listening = listenAt(path, error);
    ASSERT_TRUE(listening.valid()) << error;
    ::chmod(path.c_str(), 0777);
    int handled = 0;
    InstanceServer server(std::move(listening), [&](const std::string&) {
        ++handled;
        return InstanceServer::Handled{"answer\n", nullptr};
    });
    // The first uid differs from the test's own and must be refused. Uid 0 is the server's own
    // user and must get its answer.
    for (const uid_t uid : {uid_t{65534}, uid_t{0}}) {
        SCOPED_TRACE(uid);
        // Everything the child needs is made before the fork: after it, only system calls
        // (the parent's threads may hold the allocator's locks).
        const std::string request = encodeRequest({});
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        int pipeEnds[2];
        ASSERT_EQ(::pipe(pipeEnds), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(pipeEnds[0]);
            // Exit codes 3 and 4 separate a failed setuid from a failed connect in the status that
            // the parent reports.
            if (uid != 0 && ::setuid(uid) != 0) {
                ::_exit(3);
            }
            // By hand: the program's own client would not talk to another user's socket.
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
                ::_exit(4);
            }
            (void)!::write(fd, request.data(), request.size());
            char answer[64];
            // A read that hits end of file or fails means the server closed the connection without
            // answering.
            const char got = ::read(fd, answer, sizeof answer) > 0 ? 'y' : 'n';
            (void)!::write(pipeEnds[1], &got, 1);
            ::_exit(0);
        }
        ::close(pipeEnds[1]);
        int status = 0;
        // Polls with WNOHANG while processing events so that the server on this thread can serve
        // the child it is waiting for.
        while (::waitpid(child, &status, WNOHANG) == 0) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        char got = '?';
        EXPECT_EQ(::read(pipeEnds[0], &got, 1), 1) << "child ended with " << status;
        ::close(pipeEnds[0]);
        EXPECT_EQ(got, uid == 0 ? 'y' : 'n');
    }
    // Only root's connection reached the handler.
    EXPECT_EQ(handled, 1);
}

}  // namespace
}  // namespace vintalo
