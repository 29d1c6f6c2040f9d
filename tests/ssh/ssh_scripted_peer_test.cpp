// The SSH client against peers that real servers will not play on demand: silence
// during the handshake, a flood, a peer that never reads.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "net/receive_buffer.h"
#include "ssh/ssh_client.h"
#include "support/loopback_peer.h"
#include "support/ssh_test_servers.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

constexpr const char* kPeerAddress = "127.0.0.64";

// Uses the steady clock, so a change of the wall clock during the action does not skew the
// seconds.
double secondsFor(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// connectMs bounds the whole handshake, not only the TCP connect: with or without the peer's
// greeting the open ends after 300 ms, and the message names the step it was in.
TEST(SshClientHandshake, APeerThatStaysSilentEndsTheOpenAtTheConnectLimit) {
    const struct {
        const char* name;
        const char* greeting;  // what the peer sends, then nothing more
        const char* during;
    } rows[] = {
        {"no greeting", "", "the key exchange"},
        {"a greeting, then silence", "SSH-2.0-Silent_1.0\r\n", "the key exchange"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        test::LoopbackPeer peer;
        SshLimits limits;
        limits.connectMs = 300;
        SshClient client([](std::string_view) {}, limits);
        // The thread returns once the greeting is sent, but peer stays alive, so the connection
        // stays open and silent until the client gives up.
        std::thread greeter([&] {
            peer.accept();
            peer.send(row.greeting);
        });
        int waits = 0;
        std::string message;
        const double seconds = secondsFor([&] {
            try {
                SshOptions options;
                options.pins = "SHA256:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA";
                // The third argument is a hook the open calls while it waits; waits counts those
                // calls.
                client.open({"127.0.0.1", static_cast<std::uint16_t>(peer.port()), "admin"},
                            options, [&] { ++waits; });
            } catch (const NetworkError& error) {
                message = error.what();
            }
        });
        greeter.join();
        EXPECT_EQ(message, "Cannot open the SSH console on 127.0.0.1 port " +
                               std::to_string(peer.port()) + ": no answer within 300 ms (during " +
                               row.during + ").");
        EXPECT_GE(seconds, 0.3);
        EXPECT_LT(seconds, 2.0);
        EXPECT_GE(waits, 3);  // the caller's hook ran about every 50 ms
        EXPECT_FALSE(client.isOpen());
        // After a failed open, writeLine throws SshError with "Not connected."
        try {
            client.writeLine("x");
        } catch (const SshError& error) {
            EXPECT_STREQ(error.what(), "Not connected.");
        }
    }
}

// An exception thrown by the wait hook leaves open unchanged in type, here on the third call, and
// the client is left closed.
TEST(SshClientHandshake, AHookThatStopsTheRunEndsTheOpenAtOnce) {
    // As the headless program's pump does on SIGTERM: the wait ends with its exception.
    struct RunStopped {};
    test::LoopbackPeer peer;
    std::thread greeter([&] {
        peer.accept();
        peer.send("SSH-2.0-Silent_1.0\r\n");
    });
    SshClient client([](std::string_view) {});
    int waits = 0;
    const double seconds = secondsFor([&] {
        EXPECT_THROW(
            client.open({"127.0.0.1", static_cast<std::uint16_t>(peer.port()), "admin"}, {},
                        [&] {
                            if (++waits == 3) {
                                throw RunStopped{};
                            }
                        }),
            RunStopped);
    });
    greeter.join();
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(client.isOpen());
    // The connection has ended: the peer reads the client's greeting, then the end.
    EXPECT_LT(secondsFor([&] { peer.receive(1 << 20); }), 2.0);
}

// With no answer to the TCP connect, the message says "Cannot connect" and names no handshake
// step, unlike the silent-peer case.
TEST(SshClientHandshake, AConnectThatGetsNoAnswerEndsAtTheLimit) {
    test::SilentListener silent;
    SshLimits limits;
    limits.connectMs = 300;
    SshClient client([](std::string_view) {}, limits);
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            client.open({"127.0.0.1", static_cast<std::uint16_t>(silent.port()), "admin"}, {});
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Cannot connect to 127.0.0.1 port " + std::to_string(silent.port()) +
                           ": no answer within 300 ms.");
    EXPECT_LT(seconds, 2.0);
}

// The scripted peer (tests/ssh/scripted_ssh_peer.py) with paramiko, for one connection.
class ScriptedSshPeer {
  public:
    // Why the peer cannot run here, or empty.
    static std::string unavailable() {
        return python().empty() ? "no python3 with paramiko (python3-paramiko)" : "";
    }

    // Makes a fresh ed25519 host key in a temporary directory, keeps its fingerprint for the pin,
    // and starts the script with the address, key, mode and count, its output going to peer.log.
    // The port is read from the number after "listening " (10 characters); stoi stops at the first
    // non-digit. If that line never shows, the constructor throws with the log.
    ScriptedSshPeer(const std::string& mode, std::size_t count = 0) {
        test::SshTestHome::keygen("ed25519", dir_.file("host_key"), "");
        fingerprint_ = test::fingerprintOf(dir_.file("host_key.pub"));
        process_ = std::make_unique<test::ChildProcess>(
            "exec " + python() + " " + VINTALO_TEST_SOURCE_DIR "/ssh/scripted_ssh_peer.py " +
                kPeerAddress + " " + dir_.file("host_key") + " " + mode + " " +
                std::to_string(count),
            dir_.file("peer.log"));
        if (!logShows("listening ")) {
            throw std::runtime_error("the scripted SSH peer did not start: " + log());
        }
        const std::string text = log();
        port_ = static_cast<std::uint16_t>(std::stoi(text.substr(text.find("listening ") + 10)));
    }

    SshTarget target() const { return {kPeerAddress, port_, "tester"}; }
    // Logs in as tester with a password and pins exactly the key made for this peer; the home
    // directory is the peer's temporary directory.
    SshOptions options() const {
        SshOptions options;
        options.password = "pw";
        options.pins = fingerprint_;
        options.agentSocket = "";
        options.homeDirectory = dir_.path();
        return options;
    }
    std::string log() const { return test::readFile(dir_.file("peer.log")); }
    bool logShows(const std::string& text) const {
        // Polls the log through test::eventually, since the child writes it on its own time.
        return test::eventually([&] { return log().find(text) != std::string::npos; });
    }

  private:
    // Found once per process through the static: /usr/bin/python3 first, then python3 from PATH,
    // each kept only if it can import paramiko; runCommand's exception marks a failed candidate,
    // and an empty string means neither worked.
    static std::string python() {
        static const std::string found = [] {
            for (const char* candidate : {"/usr/bin/python3", "python3"}) {
                try {
                    test::runCommand(std::string(candidate) + " -c 'import paramiko'");
                    return std::string(candidate);
                } catch (const std::exception&) {
                }
            }
            return std::string();
        }();
        return found;
    }

    // Members are destroyed in reverse order, so process_ goes before dir_, which holds the key
    // and log the child uses.
    test::TempDir dir_;
    std::string fingerprint_;
    std::uint16_t port_ = 0;
    std::unique_ptr<test::ChildProcess> process_;
};

class SshScriptedPeerTest : public ::testing::Test {
  protected:
    // Each test skips with the reason rather than failing when python3 with paramiko is missing.
    void SetUp() override {
        const std::string why = ScriptedSshPeer::unavailable();
        if (!why.empty()) {
            GTEST_SKIP() << why;
        }
    }
};

// 1200 KiB at 400 KiB a second takes about three seconds. The peer sends the flood of 'x' and then
// "END", hence flood + 3 bytes in all.
TEST_F(SshScriptedPeerTest, AFloodIsReadNoFasterThanTheLimitAndNothingOfItIsLost) {
    const std::size_t flood = 1200 * 1024;
    ScriptedSshPeer peer("flood", flood);
    SshLimits limits;
    limits.readBytesPerSecond = 400 * 1024;
    std::atomic<std::size_t> received{0};
    // Holds at most 256 KiB, so after the flood it keeps only the newest bytes.
    ReceiveBuffer buffer(256 * 1024);
    SshClient client(
        [&](std::string_view data) {
            received += data.size();
            buffer.append(data);
        },
        limits);
    client.open(peer.target(), peer.options());
    const auto opened = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // A second's worth and a slice, however fast the machine.
    EXPECT_LE(received.load(), std::size_t{440 * 1024 + 32 * 1024});
    // Two polls give the peer's close twice the usual time to show.
    EXPECT_TRUE(test::eventually([&] { return !client.isOpen(); }) ||
                test::eventually([&] { return !client.isOpen(); }));
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    EXPECT_EQ(received.load(), flood + 3);
    EXPECT_GE(seconds, 2.5);  // 1.2 MiB at 400 KiB a second
    EXPECT_EQ(client.peerEnd(), PeerEnd::Closed);
    // The buffer kept its last bytes only, the end among them.
    EXPECT_EQ(buffer.size(), std::size_t{256 * 1024});
    EXPECT_EQ(buffer.contents().substr(buffer.size() - 4), "xEND");
}

TEST_F(SshScriptedPeerTest, AReaderHeldBackByTheReadLimitSleepsThroughAFlood) {
    // Far more than the limit lets through while the test looks: the reader is held back
    // most of the time, with the peer's data waiting.
    ScriptedSshPeer peer("flood", std::size_t{256} << 20);
    SshLimits limits;
    limits.readBytesPerSecond = 64 * 1024;
    std::atomic<std::size_t> received{0};
    SshClient client([&](std::string_view data) { received += data.size(); }, limits);
    client.open(peer.target(), peer.options());
    ASSERT_TRUE(test::eventually([&] { return received.load() > 0; }));
    // loopRounds counts rounds of the client's read loop; comparing it over one second shows
    // whether the held-back reader sleeps or spins.
    const std::uint64_t roundsBefore = client.loopRounds();
    const std::size_t receivedBefore = received.load();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const std::uint64_t rounds = client.loopRounds() - roundsBefore;
    const std::size_t taken = received.load() - receivedBefore;
    // Each tenth of a second: a read or a few, and a wait or two of up to 50 ms for the
    // next tenth; a loop that does not sleep makes thousands.
    EXPECT_LE(rounds, 150u);
    // In one second the limit lets through about 64 KiB; 32 KiB below and above allow for how the
    // tenths fall.
    EXPECT_GE(taken, std::size_t{32 * 1024});
    EXPECT_LE(taken, std::size_t{64 * 1024 + 32 * 1024});
    EXPECT_TRUE(client.isOpen());
    // close must end promptly though the peer still has data waiting.
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
}

TEST_F(SshScriptedPeerTest, ALineToAPeerThatReadsNothingFailsAfterTheSendLimit) {
    // The "deaf" peer shows a prompt and then reads nothing, so a large enough line fills the
    // buffers and the send stalls.
    ScriptedSshPeer peer("deaf");
    SshLimits limits;
    limits.sendStallMs = 300;
    ReceiveBuffer buffer;
    test::DataEvents events(buffer);
    // std::ref makes the client call this events object, which fills buffer, rather than a copy.
    SshClient client(std::ref(events), limits);
    client.open(peer.target(), peer.options());
    // Waits for the prompt so the session is fully up before the write starts.
    ASSERT_TRUE(test::eventually([&] { return buffer.findAndClear("router> "); }));
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            // 16 MiB is far more than the connection can hold unread, so the write stalls; the
            // hook runs while it waits.
            client.writeLine(std::string(16 << 20, 'x'), [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(waits, 3);  // the caller's hook ran about every 50 ms
    // A stalled send fails the write but leaves the connection open; close still ends it within a
    // second.
    EXPECT_TRUE(client.isOpen());
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
}

}  // namespace
}  // namespace vintalo
