#include "script/console_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/fakes.h"
#include "support/loopback_peer.h"
#include "support/pair_console.h"
#include "support/recording_run_log.h"
#include "telnet/telnet_client.h"
#include "telnet/telnet_scheme.h"

namespace vintalo {
namespace {

using test::DataEvents;
using test::eventually;
using test::LoopbackPeer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

const std::vector<std::int64_t> kConnectPause = {1000};
constexpr std::size_t kBufferCapacity = 256u << 10;

// The client's limits, shortened from seconds to a fraction of one.
TelnetLimits shortLimits() {
    TelnetLimits limits;
    limits.connectMs = 300;
    limits.sendStallMs = 300;
    return limits;
}

std::string timeoutMessage(int line) {
    return "Timeout in the command \"esperar\" (line: " + std::to_string(line) +
           "), script aborted.";
}

class ConsoleCommandsTest : public ::testing::Test {
  protected:
    CommandOutcome run(Keyword keyword, const std::string& argument = "") {
        return commands.execute(keyword, argument, state);
    }

    // "conectar " to the peer, which accepts and sends `greeting` during the pause.
    void connect(const std::string& greeting = "") {
        clock.onSleep = [&](std::int64_t) {
            peer.accept();
            if (!greeting.empty()) {
                const std::size_t before = events.events().size();
                peer.send(greeting);
                ASSERT_TRUE(events.waitFor(before + 1));
            }
        };
        ASSERT_EQ(run(Keyword::Conectar, "127.0.0.1"), CommandOutcome::Continue);
        clock.onSleep = nullptr;
        clock.sleeps.clear();
    }

    // Expects "enviar " to fail with the client's error of exactly this text.
    void expectEnviarFailsWith(const char* text) {
        EXPECT_THROW(
            {
                try {
                    run(Keyword::Enviar, "admin");
                } catch (const TelnetError& error) {
                    EXPECT_STREQ(error.what(), text);
                    throw;
                }
            },
            TelnetError);
    }

    // Expects an "esperar " that ran to its time-out.
    void expectTimedOut(int line) {
        ASSERT_EQ(clock.sleeps.size(), 3000u);
        EXPECT_EQ(clock.totalSleptMs(), 300000);
        EXPECT_EQ(pump.count, 3000);
        EXPECT_THAT(notifier.scriptMessages, ElementsAre(timeoutMessage(line)));
        EXPECT_THAT(buffer.contents(), IsEmpty());
    }

    LoopbackPeer peer;
    ReceiveBuffer buffer{kBufferCapacity};
    DataEvents events{buffer};
    TelnetClient client{std::ref(events), shortLimits()};
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    ConsoleCommands commands{client, buffer, clock, pump, notifier, peer.port()};
    RunState state;
};

TEST_F(ConsoleCommandsTest, HandlesTheFourTelnetKeywords) {
    for (const Keyword keyword :
         {Keyword::Conectar, Keyword::Enviar, Keyword::Esperar, Keyword::Disconectar}) {
        EXPECT_TRUE(commands.handles(keyword));
    }
    for (const Keyword keyword :
         {Keyword::HttpUser, Keyword::HttpPass, Keyword::HttpPin, Keyword::HttpGet,
          Keyword::PostVar, Keyword::HttpPost, Keyword::Exec, Keyword::Pausa}) {
        EXPECT_FALSE(commands.handles(keyword));
    }
}

TEST_F(ConsoleCommandsTest, ConectarEmptiesTheBufferConnectsAndPauses) {
    buffer.append("left over from the last run");
    bool openDuringPause = false;
    clock.onSleep = [&](std::int64_t) { openDuringPause = client.isOpen(); };
    EXPECT_EQ(run(Keyword::Conectar, "127.0.0.1"), CommandOutcome::Continue);
    EXPECT_EQ(clock.sleeps, kConnectPause);
    EXPECT_TRUE(openDuringPause);
    EXPECT_THAT(buffer.contents(), IsEmpty());
    peer.accept();
    EXPECT_FALSE(peer.readable(100));  // the client sends nothing of its own accord
}

TEST_F(ConsoleCommandsTest, FailedConectarEndsTheRunQuietlyWithoutPause) {
    LoopbackPeer refusing(false);
    for (const std::string host : {"", "127.0.0.1"}) {
        ConsoleCommands refused(client, buffer, clock, pump, notifier, refusing.port());
        buffer.append("old");
        EXPECT_EQ(refused.execute(Keyword::Conectar, host, state), CommandOutcome::EndRun) << host;
        EXPECT_THAT(buffer.contents(), IsEmpty());
        refused.endOfRun();
    }
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
    EXPECT_FALSE(client.isOpen());
}

TEST_F(ConsoleCommandsTest, SecondConectarEndsTheRunAndEndOfRunClosesTheFirst) {
    connect();
    EXPECT_EQ(run(Keyword::Conectar, "127.0.0.1"), CommandOutcome::EndRun);
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_TRUE(client.isOpen());

    bool openDuringPause = false;
    clock.onSleep = [&](std::int64_t) { openDuringPause = client.isOpen(); };
    commands.endOfRun();
    EXPECT_THAT(clock.sleeps, ElementsAre(3000));
    EXPECT_TRUE(openDuringPause);
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(peer.sawEndOfStream());
}

TEST_F(ConsoleCommandsTest, PromptReceivedDuringTheConnectPauseIsFoundAtTheFirstSearch) {
    connect("Login: ");
    EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::Continue);
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_EQ(pump.count, 0);
    EXPECT_THAT(buffer.contents(), IsEmpty());
}

TEST_F(ConsoleCommandsTest, PromptSplitAnywhereIsFoundOnceItsLastPieceArrives) {
    connect();
    const std::string prompt = "Password:";
    for (std::size_t split = 1; split < prompt.size(); ++split) {
        const std::size_t before = events.events().size();
        peer.send("\r\n" + prompt.substr(0, split));
        ASSERT_TRUE(events.waitFor(before + 1));
        clock.sleeps.clear();
        clock.onSleep = [&](std::int64_t) {
            if (clock.sleeps.size() == 1) {
                peer.send(prompt.substr(split));
                ASSERT_TRUE(events.waitFor(before + 2));
            }
        };
        EXPECT_EQ(run(Keyword::Esperar, prompt), CommandOutcome::Continue) << split;
        EXPECT_THAT(clock.sleeps, ElementsAre(100)) << split;
        clock.onSleep = nullptr;
    }
}

TEST_F(ConsoleCommandsTest, TwoPromptsInOneBurstSatisfyOnlyOneWait) {
    connect("Login: Password: ");
    EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::Continue);
    state.lineNumber = 4;
    EXPECT_EQ(run(Keyword::Esperar, "Password:"), CommandOutcome::EndRun);
    expectTimedOut(4);
}

// After "recusa TEXT", a wait that sees TEXT ends the run as refused credentials at once,
// without waiting for its prompt: a retry would count towards the device's lock-out.
TEST_F(ConsoleCommandsTest, ARefusalTextEndsTheWaitAsRefusedCredentials) {
    EXPECT_EQ(run(Keyword::Recusa, "Login incorrect"), CommandOutcome::Continue);
    connect("Password: \r\nLogin incorrect\r\nLogin: ");
    state.command = Keyword::Esperar;
    EXPECT_EQ(run(Keyword::Esperar, "#"), CommandOutcome::EndRun);
    EXPECT_TRUE(state.credentialsRefused);
    EXPECT_EQ(state.endedAt, Keyword::Esperar);
    EXPECT_THAT(state.failure, HasSubstr("Login incorrect"));
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
}

// Without "recusa", or when its text never comes, a wait is the wait it always was.
TEST_F(ConsoleCommandsTest, AWaitWithoutTheRefusalTextFindsItsPrompt) {
    EXPECT_EQ(run(Keyword::Recusa, "Login incorrect"), CommandOutcome::Continue);
    connect("Welcome\r\nrouter# ");
    EXPECT_EQ(run(Keyword::Esperar, "#"), CommandOutcome::Continue);
    EXPECT_FALSE(state.credentialsRefused);
}

TEST_F(ConsoleCommandsTest, EsperarComparesBytesExactly) {
    const struct {
        std::string received, awaited;
        bool found;
    } rows[] = {
        {"login: ", "Login:", false},
        {"Login: ", "Login:", true},
        {"xxLOGIN:xx", "LOGIN:", true},
        {std::string("a\0b\xff", 4), std::string("\0b\xff", 3), true},
        {"anything", "", false},  // an empty text is never found
    };
    connect();
    for (const auto& row : rows) {
        buffer.clear();
        buffer.append(row.received);
        clock.sleeps.clear();
        notifier.scriptMessages.clear();
        const CommandOutcome outcome = run(Keyword::Esperar, row.awaited);
        EXPECT_EQ(outcome == CommandOutcome::Continue, row.found) << row.awaited;
        EXPECT_EQ(clock.sleeps.size(), row.found ? 0u : 3000u) << row.awaited;
        EXPECT_THAT(buffer.contents(), IsEmpty());
    }
}

TEST_F(ConsoleCommandsTest, EsperarTimeoutReportsTheLineAfter3000Searches) {
    connect();
    buffer.append("Welcome");
    state.lineNumber = 7;
    std::string bufferAtMessage = "(no message)";
    notifier.onMessage = [&] { bufferAtMessage = buffer.contents(); };
    EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::EndRun);
    expectTimedOut(7);
    EXPECT_EQ(notifier.scriptMessages[0],
              "Timeout in the command \"esperar\" (line: 7), script aborted.");
    EXPECT_THAT(bufferAtMessage, IsEmpty());
    EXPECT_TRUE(client.isOpen());  // the end of the run closes it, not the time-out
}

TEST_F(ConsoleCommandsTest, EsperarFindsTextThatArrivesLate) {
    connect();
    std::vector<std::int64_t> pumpedAt;
    pump.onPump = [&] {
        pumpedAt.push_back(clock.totalSleptMs());
        if (pump.count == 50) {
            buffer.append("ok> ");
        }
    };
    EXPECT_EQ(run(Keyword::Esperar, "ok>"), CommandOutcome::Continue);
    EXPECT_EQ(clock.sleeps.size(), 50u);
    EXPECT_EQ(pumpedAt.front(), 0);  // each failed search pumps, then sleeps
    EXPECT_EQ(pumpedAt.back(), 4900);
}

TEST_F(ConsoleCommandsTest, EnviarWritesTheArgumentAndCrLf) {
    connect();
    for (const std::string text : {"admin", "",
                                   "a\xff"
                                   "b",
                                   " two  blanks "}) {
        EXPECT_EQ(run(Keyword::Enviar, text), CommandOutcome::Continue);
        EXPECT_EQ(peer.receive(text.size() + 2), text + "\r\n");
    }
    EXPECT_THAT(clock.sleeps, IsEmpty());
}

TEST_F(ConsoleCommandsTest, EnviarStartsANewLastLineForTheNextPrompt) {
    connect();
    buffer.append("login: ");
    EXPECT_EQ(run(Keyword::Enviar, "admin"), CommandOutcome::Continue);
    EXPECT_EQ(buffer.lastLine(), "");
    buffer.append("Password: ");
    EXPECT_EQ(buffer.lastLine(), "Password:");
}

TEST_F(ConsoleCommandsTest, EnviarWithoutConnectionThrowsTheNotConnectedText) {
    expectEnviarFailsWith("Not connected.");

    connect();
    EXPECT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);
    expectEnviarFailsWith("Connection Closed Gracefully.");
}

TEST_F(ConsoleCommandsTest, PeerClosingMidRun) {
    connect();
    peer.send("bye\r\n");
    peer.closeConnection();
    ASSERT_TRUE(eventually([&] { return !client.isOpen(); }));

    EXPECT_EQ(run(Keyword::Esperar, "bye"), CommandOutcome::Continue);
    try {
        run(Keyword::Enviar, "x");
        ADD_FAILURE() << "enviar succeeded";
    } catch (const TelnetError& error) {
        EXPECT_STREQ(error.what(), "Connection Closed Gracefully.");
    }
    commands.endOfRun();
    EXPECT_THAT(clock.sleeps, IsEmpty());
}

TEST_F(ConsoleCommandsTest, EsperarEndsAtOnceWhenThePeerEndsTheConnection) {
    const struct {
        const char* name;
        std::function<void(LoopbackPeer&)> end;
        TelnetClient::PeerEnd peerEnd;
    } rows[] = {
        {"close", [](LoopbackPeer& p) { p.closeConnection(); }, TelnetClient::PeerEnd::Closed},
        {"reset", test::resetConnection, TelnetClient::PeerEnd::Reset},
    };
    for (const auto& row : rows) {
        LoopbackPeer ending;
        ConsoleCommands commandsThere(client, buffer, clock, pump, notifier, ending.port());
        clock.onSleep = [&](std::int64_t) { ending.accept(); };
        ASSERT_EQ(commandsThere.execute(Keyword::Conectar, "127.0.0.1", state),
                  CommandOutcome::Continue);
        ending.send("Welcome\r\n");
        ASSERT_TRUE(eventually([&] { return !buffer.contents().empty(); }));
        clock.sleeps.clear();
        notifier.scriptMessages.clear();
        // The peer ends the connection during the third pause of the wait.
        clock.onSleep = [&](std::int64_t) {
            if (clock.sleeps.size() == 3) {
                row.end(ending);
                ASSERT_TRUE(eventually([&] { return !client.isOpen(); }));
            }
        };
        state.lineNumber = 5;
        EXPECT_EQ(commandsThere.execute(Keyword::Esperar, "Login:", state), CommandOutcome::EndRun)
            << row.name;
        EXPECT_EQ(clock.sleeps.size(), 3u) << row.name;
        EXPECT_THAT(notifier.scriptMessages, ElementsAre(peerEndMessage(row.peerEnd, "Login:", 5)))
            << row.name;
        EXPECT_THAT(buffer.contents(), IsEmpty()) << row.name;
        clock.onSleep = nullptr;
        commandsThere.endOfRun();
    }
}

TEST_F(ConsoleCommandsTest, EsperarWithoutAConnectionEndsAtOnce) {
    // Never connected, and after disconectar: nothing can arrive, so nothing is waited for;
    // what came before the close is still there to be found.
    for (const bool connectedBefore : {false, true}) {
        SCOPED_TRACE(connectedBefore ? "after disconectar" : "never connected");
        if (connectedBefore) {
            connect("router> ");
            ASSERT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);
            clock.sleeps.clear();
            EXPECT_EQ(run(Keyword::Esperar, "router>"), CommandOutcome::Continue);
        }
        notifier.scriptMessages.clear();
        state.lineNumber = 4;
        EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::EndRun);
        EXPECT_THAT(clock.sleeps, IsEmpty());
        EXPECT_THAT(notifier.scriptMessages,
                    ElementsAre("no open connection while waiting for \"Login:\" (line: 4), "
                                "script aborted."));
    }
}

TEST_F(ConsoleCommandsTest, ConectarTakesAPortOrASchemeAndRefusesAPasswordInTheAddress) {
    // The configured port is the default; an address may name its own.
    ConsoleCommands elsewhere(client, buffer, clock, pump, notifier, 1);
    const std::string port = std::to_string(peer.port());
    for (const std::string& address : {"127.0.0.1:" + port, "telnet://127.0.0.1:" + port}) {
        SCOPED_TRACE(address);
        clock.onSleep = [&](std::int64_t) { peer.accept(); };
        EXPECT_EQ(elsewhere.execute(Keyword::Conectar, address, state), CommandOutcome::Continue);
        clock.onSleep = nullptr;
        elsewhere.endOfRun();
    }
    test::RecordingRunLog log;
    for (const char* refused : {"ssh://admin:segredo@127.0.0.1", "127.0.0.1:99999", "ftp://x"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(elsewhere.execute(Keyword::Conectar, refused, state), CommandOutcome::EndRun);
    }
    EXPECT_EQ(log.all().find("segredo"), std::string::npos) << log.all();
    EXPECT_NE(log.all().find("sshpass"), std::string::npos) << log.all();
}

TEST(PeerEndMessage, NamesTheEndTheAwaitedTextAndTheLine) {
    EXPECT_EQ(peerEndMessage(TelnetClient::PeerEnd::Closed, "Login:", 7),
              "connection closed by the other side while waiting for \"Login:\" (line: 7), "
              "script aborted.");
    EXPECT_EQ(peerEndMessage(TelnetClient::PeerEnd::Reset, "router>", 12),
              "connection reset by the other side while waiting for \"router>\" (line: 12), "
              "script aborted.");
}

TEST_F(ConsoleCommandsTest, EsperarThroughAFloodKeepsTheBufferBoundedAndFindsTheLatePrompt) {
    connect();
    std::atomic<bool> sawFull{false};
    std::thread flood([&] {
        const std::string chunk(16384, 'z');
        for (std::size_t sent = 0; sent < 16 * kBufferCapacity; sent += chunk.size()) {
            peer.send(chunk);
        }
        // The prompt comes once a pass has seen the buffer full (or the wait is up).
        eventually([&] { return sawFull.load(); });
        peer.send("Login: ");
    });
    std::size_t largest = 0;
    clock.onSleep = [&](std::int64_t) {
        largest = std::max(largest, buffer.size());
        sawFull = buffer.size() == kBufferCapacity;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));  // let the flood go on
    };
    EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::Continue);
    flood.join();
    EXPECT_EQ(largest, kBufferCapacity);
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
}

TEST_F(ConsoleCommandsTest, ConectarToAHostThatNeverAnswersEndsTheRunQuietlyAndPumps) {
    test::SilentListener silent;
    ConsoleCommands silentThere(client, buffer, clock, pump, notifier, silent.port());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(silentThere.execute(Keyword::Conectar, "127.0.0.1", state), CommandOutcome::EndRun);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_GE(pump.count, 3);  // the window stayed alive during the wait
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
    EXPECT_FALSE(client.isOpen());
}

TEST_F(ConsoleCommandsTest, EnviarToAPeerThatReadsNothingFailsWithinTheLimitAndPumps) {
    LoopbackPeer deaf(true, 4096);
    ConsoleCommands deafThere(client, buffer, clock, pump, notifier, deaf.port());
    clock.onSleep = [&](std::int64_t) { deaf.accept(); };
    ASSERT_EQ(deafThere.execute(Keyword::Conectar, "127.0.0.1", state), CommandOutcome::Continue);
    try {
        deafThere.execute(Keyword::Enviar, std::string(16 << 20, 'x'), state);
        ADD_FAILURE() << "enviar succeeded";
    } catch (const NetworkError& error) {
        EXPECT_STREQ(error.what(),
                     "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    }
    EXPECT_GE(pump.count, 3);
    client.close();
}

TEST_F(ConsoleCommandsTest, DisconectarPausesThenCloses) {
    connect();
    bool openDuringPause = false;
    clock.onSleep = [&](std::int64_t) { openDuringPause = client.isOpen(); };
    EXPECT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);
    EXPECT_THAT(clock.sleeps, ElementsAre(3000));
    EXPECT_TRUE(openDuringPause);
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(peer.sawEndOfStream());

    commands.endOfRun();  // nothing open any more: no pause
    EXPECT_THAT(clock.sleeps, ElementsAre(3000));
}

TEST_F(ConsoleCommandsTest, DisconectarWithoutConnectionOnlyPauses) {
    EXPECT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);
    EXPECT_THAT(clock.sleeps, ElementsAre(3000));
    EXPECT_EQ(pump.count, 0);
    EXPECT_FALSE(client.isOpen());
}

TEST_F(ConsoleCommandsTest, EndOfRunWithNothingOpenDoesNothing) {
    commands.endOfRun();
    EXPECT_THAT(clock.sleeps, IsEmpty());
}

// A transport is a row: the commands drive the tests' own transport through the Console
// interface and the table alone, as they do telnet, SSH and serial lines.
class ConsoleCommandsOverATableTest : public ::testing::Test {
  protected:
    CommandOutcome run(Keyword keyword, const std::string& argument = "") {
        return commands.execute(keyword, argument, state);
    }
    // The peer's end of the last connection to `name`.
    static int peerOf(const std::string& name) {
        return test::PairSwitchboard::instance().take(name);
    }
    static std::string receive(int fd, std::size_t count) {
        std::string got;
        while (got.size() < count) {
            char chunk[256];
            const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, count - got.size()), 0);
            if (n <= 0) {
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    test::RecordingRunLog log;
    ReceiveBuffer buffer;
    test::VirtualClock clock;
    test::FakePump pump;
    test::RecordingNotifier notifier;
    ConsoleCommands commands{
        {&telnetScheme(), &test::pairScheme()}, buffer, clock, pump, notifier, kTelnetPort};
    RunState state;
};

TEST_F(ConsoleCommandsOverATableTest, ATransportOfOneRowIsDrivenLikeTheOthers) {
    ASSERT_EQ(run(Keyword::SshPass, "segredo"), CommandOutcome::Continue);
    ASSERT_EQ(run(Keyword::Conectar, "PAIR://router"), CommandOutcome::Continue);
    const int peer = peerOf("router");
    ASSERT_GE(peer, 0);
    // The login of the run reaches the console through the interface.
    EXPECT_EQ(test::PairSwitchboard::instance().lastLogin().password, "segredo");
    EXPECT_THAT(clock.sleeps, ElementsAre(1000));

    // The row's line end, and the log tells the bytes that went.
    EXPECT_EQ(run(Keyword::Enviar, "admin"), CommandOutcome::Continue);
    EXPECT_EQ(receive(peer, 6), "admin\r");

    ASSERT_EQ(::send(peer, "router> ", 8, MSG_NOSIGNAL), 8);
    ASSERT_TRUE(eventually([&] { return buffer.contents() == "router> "; }));
    EXPECT_EQ(run(Keyword::Esperar, "router>"), CommandOutcome::Continue);

    // The peer's end ends a wait at once, with the end's message.
    clock.onSleep = [&](std::int64_t) {
        if (clock.sleeps.size() == 3) {
            ::close(peer);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    state.lineNumber = 5;
    EXPECT_EQ(run(Keyword::Esperar, "Login:"), CommandOutcome::EndRun);
    EXPECT_THAT(notifier.scriptMessages, ElementsAre(peerEndMessage(PeerEnd::Closed, "Login:", 5)));
    EXPECT_LT(clock.sleeps.size(), 3000u);
    clock.onSleep = nullptr;
    EXPECT_EQ(run(Keyword::Disconectar), CommandOutcome::Continue);

    const std::string text = log.all();
    EXPECT_NE(text.find("  connected to pair://router:7\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  sent 6 bytes\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  test pair connection closed\n"), std::string::npos) << text;
}

TEST_F(ConsoleCommandsOverATableTest, AFailureThatAsksTheUserIsShownOthersEndTheRunQuietly) {
    EXPECT_EQ(run(Keyword::Conectar, "pair://untrusted"), CommandOutcome::EndRun);
    EXPECT_THAT(notifier.scriptMessages,
                ElementsAre("The test peer \"untrusted\" is not trusted: nothing was sent."));
    EXPECT_EQ(state.failure, "The test peer \"untrusted\" is not trusted: nothing was sent.");
    notifier.scriptMessages.clear();
    // The table's own schemes are the ones named.
    EXPECT_EQ(run(Keyword::Conectar, "ssh://admin@router"), CommandOutcome::EndRun);
    EXPECT_THAT(notifier.scriptMessages, IsEmpty());
    EXPECT_NE(log.all().find("Unknown scheme \"ssh\" in the console address: use telnet:// or "
                             "pair://."),
              std::string::npos)
        << log.all();
    EXPECT_THAT(clock.sleeps, IsEmpty());
}

TEST_F(ConsoleCommandsOverATableTest, AnAbandonedRunClosesTheConsolesOfEverySchemeAtOnce) {
    LoopbackPeer telnetPeer;
    clock.onSleep = [&](std::int64_t) { telnetPeer.accept(); };
    ASSERT_EQ(run(Keyword::Conectar, "127.0.0.1:" + std::to_string(telnetPeer.port())),
              CommandOutcome::Continue);
    clock.onSleep = nullptr;
    ASSERT_EQ(run(Keyword::Conectar, "pair://router"), CommandOutcome::Continue);
    const int peer = peerOf("router");
    clock.sleeps.clear();
    commands.closeAll();
    EXPECT_THAT(clock.sleeps, IsEmpty());
    EXPECT_TRUE(telnetPeer.sawEndOfStream());
    EXPECT_EQ(receive(peer, 1), "");
    ::close(peer);
    const std::string text = log.all();
    EXPECT_NE(text.find("telnet connection closed\n"), std::string::npos) << text;
    EXPECT_NE(text.find("test pair connection closed\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace vintalo
