// The console commands over a serial line of pseudo-terminals joined by socat, the test
// playing a USB modem at the other end: the third transport, through the table and the
// Console interface alone, under the same limits and the same stop rule as the others.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "common/run_stop.h"
#include "script/console_commands.h"
#include "script/console_schemes.h"
#include "serial/baud_rates.h"
#include "support/fakes.h"
#include "support/loopback_peer.h"
#include "support/recording_run_log.h"
#include "support/socat_pair.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using test::ModemEnd;
using test::SocatPair;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

double secondsFor(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class SerialConsoleCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string why = SocatPair::unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
        line = std::make_unique<SocatPair>(dir.path());
    }
    void TearDown() override { commands.closeAll(); }

    CommandOutcome run(Keyword keyword, const std::string& argument = "") {
        return commands.execute(keyword, argument, state);
    }
    // "conectar " to the line, whose modem end is then open.
    void connect(const std::string& settings = "?baud=115200") {
        ASSERT_EQ(run(Keyword::Conectar, "serial://" + line->a() + settings),
                  CommandOutcome::Continue)
            << log.all();
        modem = std::make_unique<ModemEnd>(line->b());
        clock.sleeps.clear();
    }
    // Time for the reader thread between the virtual pauses of a wait.
    void giveTheReaderTime(const std::function<void()>& atThirdPause = {}) {
        clock.onSleep = [this, atThirdPause](std::int64_t) {
            if (clock.sleeps.size() == 3 && atThirdPause) {
                atThirdPause();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }

    test::TempDir dir;
    std::unique_ptr<SocatPair> line;
    std::unique_ptr<ModemEnd> modem;
    test::RecordingRunLog log;
    ReceiveBuffer buffer;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    ConsoleCommands commands{consoleSchemes(), buffer, clock, pump, notifier, kTelnetPort};
    RunState state;
};

TEST_F(SerialConsoleCommandsTest, AModemIsResetByAnAtCommand) {
    connect();
    std::thread device([&] {
        if (modem->awaits("AT+CFUN=1,1\r")) {
            modem->send("\r\nOK\r\n");
        }
    });
    EXPECT_EQ(run(Keyword::Enviar, "AT+CFUN=1,1"), CommandOutcome::Continue);
    giveTheReaderTime();
    EXPECT_EQ(run(Keyword::Esperar, "OK"), CommandOutcome::Continue);
    device.join();
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
    clock.onSleep = nullptr;
    clock.sleeps.clear();
    EXPECT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);
    EXPECT_THAT(clock.sleeps, ElementsAre(3000));

    const std::string text = log.all();
    EXPECT_NE(text.find("  connected to serial://" + line->a() + "?baud=115200\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  sent 12 bytes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  serial connection closed\n"), std::string::npos) << text;
}

TEST_F(SerialConsoleCommandsTest, ADeviceThatNeverAnswersEndsByTheEsperarLimit) {
    connect("");
    EXPECT_EQ(run(Keyword::Enviar, "AT"), CommandOutcome::Continue);
    state.lineNumber = 3;
    EXPECT_EQ(run(Keyword::Esperar, "OK"), CommandOutcome::EndRun);
    EXPECT_EQ(clock.sleeps.size(), 3000u);
    EXPECT_EQ(clock.totalSleptMs(), 300000);
    EXPECT_THAT(notifier.scriptMessages,
                ElementsAre("Timeout in the command \"esperar\" (line: 3), script aborted."));
    EXPECT_TRUE(modem->awaits("AT\r"));
}

TEST_F(SerialConsoleCommandsTest, ADeviceThatVanishesEndsTheWaitWithThePeersEnd) {
    connect();
    EXPECT_EQ(run(Keyword::Enviar, "AT+CFUN=1,1"), CommandOutcome::Continue);
    // The modem leaves the bus as it resets, during the third pause of the wait.
    giveTheReaderTime([&] { line->vanish(); });
    state.lineNumber = 4;
    EXPECT_EQ(run(Keyword::Esperar, "OK"), CommandOutcome::EndRun);
    EXPECT_LT(clock.sleeps.size(), 3000u);
    EXPECT_THAT(notifier.scriptMessages, ElementsAre(peerEndMessage(PeerEnd::Closed, "OK", 4)));
    clock.onSleep = nullptr;
    // A line that has gone closes without fault; the next run may open it again.
    commands.endOfRun();
}

TEST_F(SerialConsoleCommandsTest, AMissingBusyOrMisspelledDeviceIsAClearConectarFailure) {
    const int other = ::open(line->a().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    const std::string missing = dir.file("ttyUSB9");
    const struct {
        std::string argument;
        std::string logged;
    } rows[] = {
        {"serial://" + missing, "  connection to serial://" + missing +
                                    "?baud=115200 failed: Cannot open the serial "
                                    "device " +
                                    missing + ": No such file or directory.\n"},
        {"serial://" + line->a(), "  connection to serial://" + line->a() +
                                      "?baud=115200 failed: The serial device " + line->a() +
                                      " is in use: another program has locked it.\n"},
        {"serial://" + line->a() + "?baud=12345",
         "  connection to serial://" + line->a() +
             "?baud=12345 failed: Unsupported baud rate 12345 in the console address: use one of " +
             supportedBauds() + ".\n"},
        {"serial://" + line->a() + "?parity=n",
         "failed: Unknown setting \"parity\" in the console address: a serial address takes only "
         "baud.\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.argument);
        EXPECT_EQ(run(Keyword::Conectar, row.argument), CommandOutcome::EndRun);
        EXPECT_NE(log.all().find(row.logged), std::string::npos) << log.all();
    }
    ::close(other);
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
}

TEST_F(SerialConsoleCommandsTest, AStopEndsAWaitOnTheLineAtOnce) {
    connect();
    // During esperar: the pump that a stop reaches throws, and nothing holds it.
    pump.onPump = [&] {
        if (pump.count == 3) {
            throw RunStopped();
        }
    };
    EXPECT_THROW(run(Keyword::Esperar, "OK"), RunStopped);
    EXPECT_EQ(clock.sleeps.size(), 2u);
    // During enviar to a line that takes nothing (nobody reads the other end).
    pump.count = 0;
    const double seconds = secondsFor(
        [&] { EXPECT_THROW(run(Keyword::Enviar, std::string(16 << 20, 'x')), RunStopped); });
    EXPECT_LT(seconds, 5.0);
    EXPECT_EQ(pump.count, 3);
}

}  // namespace
}  // namespace vintalo
