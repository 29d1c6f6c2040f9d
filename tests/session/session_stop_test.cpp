// A stop signal while a run waits on a peer that never answers, or on a helper program that
// never ends: the run ends as stopped, its record says so and the program's exit code is
// that of a stopped run, whatever the command in the wait does with its own failures.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/run_stop.h"
#include "records/run_store.h"
#include "script/script_engine.h"
#include "session/session.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/recording_run_log.h"
#include "support/recording_starter.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

TEST(SessionStop, AStopWhileACommandWaitsOnASilentPeerStopsTheRun) {
    test::SilentListener telnetPeer;  // the connect itself is never answered
    test::LoopbackPeer sshPeer;       // connected, but never sends its greeting
    test::HttpTestServer httpServer([](const test::HttpTestRequest&, std::size_t) {
        return test::rawAnswer("", test::HttpTestAnswer::Then::Stall);
    });
    const struct {
        std::string line;
        const char* logged;  // the log's line of the command; the stop comes after it
    } cases[] = {
        {"conectar 127.0.0.1:" + std::to_string(telnetPeer.port()), "line 1: conectar"},
        {"conectar ssh://admin@127.0.0.1:" + std::to_string(sshPeer.port()), "line 1: conectar"},
        {"httpget " + httpServer.url("/"), "line 1: httpget"},
        {"executar v sleep 60", "line 1: executar"},  // a helper program that never ends
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempDir dir;
        test::TempDir state;
        const std::string script = dir.write("vintalo_router.txt", c.line + "\nexec never\n");
        test::RecordingRunLog log;
        test::VirtualClock clock;
        test::FakePump pump;
        test::RecordingNotifier notifier;
        test::RecordingStarter starter;
        ScriptEngine engine(script, {clock, pump, notifier, starter});
        RunStore store(state.path());
        Session session({clock, engine, notifier, RegionalTimeFormat{}, &store, script}, "07:45");
        int endRequests = 0;
        session.setEndHandler([&] { ++endRequests; });

        // As the program's pump: the signal shows among the pending messages during the
        // command's wait, the session is told, and every pump from then on stops the run.
        bool signalled = false;
        pump.onStopCheck = [&] {
            if (signalled) {
                throw RunStopped();
            }
        };
        pump.onPump = [&] {
            if (!signalled && log.all().find(c.logged) != std::string::npos) {
                signalled = true;
                session.endForSignal("SIGTERM");
            }
            pump.stopIfRequested();
        };
        session.start();
        const auto start = std::chrono::steady_clock::now();
        session.runNow();

        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_TRUE(signalled);
        EXPECT_EQ(session.exitCode(), kExitEndedEarly);
        EXPECT_EQ(endRequests, 1);
        std::string error;
        const auto records = store.read(error);
        ASSERT_TRUE(records) << error;
        ASSERT_EQ(records->runs.size(), 1u);
        EXPECT_EQ(records->runs[0].outcome, RecordedOutcome::EndedEarly);
        EXPECT_EQ(records->runs[0].line, 1);
        EXPECT_EQ(records->runs[0].error, "the program was asked to end");
        // No failure of the command is told, and nothing waits once the stop has come.
        EXPECT_EQ(log.all().find("failed"), std::string::npos) << log.all();
        EXPECT_TRUE(clock.sleeps.empty());
        EXPECT_TRUE(starter.started.empty());
        EXPECT_TRUE(notifier.scriptMessages.empty());
        EXPECT_TRUE(notifier.errorReports.empty());
    }
}

// A view that meets the stop, as a pump inside a tick but outside a run would.
class StoppingView final : public SessionView {
  public:
    void showCountdown() override { throw RunStopped(); }
    void stepCountdown(int, bool) override {}
    void resetCountdown() override {}
    void statusChanged() override {}
};

TEST(SessionStop, AStopDuringATickIsNoErrorToReport) {
    test::TempDir dir;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    test::RecordingStarter starter;
    ScriptEngine engine(dir.file("vintalo_router.txt"), {clock, pump, notifier, starter});
    clock.nowMs = (7 * 60 + 44) * 60000 + 59500;  // 07:44:59.5
    Session session({clock, engine, notifier, RegionalTimeFormat{}}, "07:45");
    StoppingView view;
    session.setView(view);
    session.start();
    clock.advance(session.msUntilNextTick());
    session.tick();
    EXPECT_TRUE(notifier.errorReports.empty());
}

}  // namespace
}  // namespace vintalo
