/*
 * Tests TelnetClient against a LoopbackPeer on 127.0.0.1. Covered are the negotiation answers
 * written to the wire, data handed to the handler with commands removed, writeLine, and open and
 * close. Also covered are the "not connected" texts, how the peer ended, and the TelnetLimits
 * bounds on connect time, send stalls, read rate and negotiation loops. Several tests make the
 * peer's socket non-blocking and fill it until the client's reader can no longer write. They then
 * check that close or writeLine still returns within a bound. Fixture tests call connect() first;
 * the client hands what it reads to `events`.
 */
#include "telnet/telnet_client.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/sockios.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

#include "net/receive_buffer.h"
#include "support/loopback_peer.h"

namespace vintalo {
namespace {

using test::bytes;
using test::DataEvents;
using test::eventually;
using test::LoopbackPeer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// SB and SE open and close a subnegotiation. The others are the negotiation verbs that follow IAC.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
// `count` requests "DO" for one option, each of which the client answers.
std::string repeatedRequests(int count) {
    // Each request is 3 bytes, so 20000 requests make 60000 bytes for a single send.
    std::string all;
    for (int i = 0; i < count; ++i) {
        all += bytes({IAC, DO, 3});
    }
    return all;
}

std::string notConnectedText(TelnetClient& client) {
    // A write with no connection throws TelnetError. Its text tells how the last connection ended.
    // "(no error)" marks a write that went through.
    try {
        client.writeLine("x");
    } catch (const TelnetError& error) {
        return error.what();
    }
    return "(no error)";
}

double secondsFor(const std::function<void()>& action) {
    // Measured on the steady clock, so changes to the wall clock cannot skew the timing limits
    // below.
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

class TelnetClientTest : public ::testing::Test {
  protected:
    void connect() {
        // The client connects first; the peer then takes the connection from its listener.
        client.open("127.0.0.1", peer.port());
        peer.accept();
    }

    LoopbackPeer peer;
    ReceiveBuffer buffer;
    DataEvents events{buffer};
    // Declared after `events` and `buffer`, so it is destroyed before the handler it refers to.
    TelnetClient client{std::ref(events)};
};

TEST_F(TelnetClientTest, AnswersEachNegotiationRequestOnTheWire) {
    connect();
    const struct {
        std::string request, answer;
    } rows[] = {
        {bytes({IAC, DO, 24}), bytes({IAC, WILL, 24})},
        {bytes({IAC, SB, 24, 1, IAC, SE}), bytes({IAC, SB, 24, 0, 'd', 'u', 'm', 'b', IAC, SE})},
        {bytes({IAC, WILL, 1}), bytes({IAC, DO, 1})},
        {bytes({IAC, WILL, 3}), bytes({IAC, DONT, 3})},
        {bytes({IAC, DO, 31}), bytes({IAC, WONT, 31})},
        {bytes({IAC, WILL, 3, IAC, WILL, 3}), bytes({IAC, DONT, 3, IAC, DONT, 3})},
    };
    for (const auto& row : rows) {
        peer.send(row.request);
        // Receiving exactly the answer's length checks each row on its own bytes.
        EXPECT_EQ(peer.receive(row.answer.size()), row.answer);
    }
    // None of these reads carried data, so the handler was never called.
    EXPECT_THAT(events.events(), IsEmpty());
}

TEST_F(TelnetClientTest, ReadOfNegotiationOnlyRaisesNoDataEvent) {
    connect();
    peer.send(bytes({IAC, DO, 24, IAC, WILL, 1}));
    // Once the answers are back, the read that held the negotiation is over.
    ASSERT_EQ(peer.receive(6), bytes({IAC, WILL, 24, IAC, DO, 1}));
    // The read above is done; the next event can only come from the next read.
    peer.send("x");
    ASSERT_TRUE(events.waitFor(1));
    EXPECT_THAT(events.events(), ElementsAre("x"));
}

TEST_F(TelnetClientTest, DataReachesTheHandlerWithoutCommands) {
    connect();
    // IAC IAC stands for one literal 0xFF byte. IAC 249, IAC 241 and IAC 246 are commands and are
    // dropped. The NUL after the CR LF is data.
    peer.send("a" + bytes({IAC, IAC}) + "b" + bytes({IAC, 249}) + "c" +
              bytes({IAC, 241, IAC, 246}) + "d\r\n" + std::string(1, '\0'));
    ASSERT_TRUE(eventually([&] { return buffer.contents().size() >= 8; }));
    // The literal is split after \xff so the hex escape does not swallow "bcd". The 8 bytes are a,
    // 0xFF, b, c, d, CR, LF and NUL.
    EXPECT_EQ(buffer.contents(), std::string("a\xff"
                                             "bcd\r\n\0",
                                             8));
    EXPECT_FALSE(peer.readable(100));  // nothing was answered
}

TEST(TelnetClient, WritesAnswersBeforeHandingOnTheDataOfTheSameRead) {
    LoopbackPeer peer;
    std::atomic<bool> answerWasThere{false};
    std::atomic<int> calls{0};
    TelnetClient client([&](std::string_view) {
        // Runs in the reader's delivery of "data". True means the answer to IAC DO 1 was already
        // readable at the peer by then.
        answerWasThere = peer.readable(test::kPeerWaitMs);
        ++calls;
    });
    client.open("127.0.0.1", peer.port());
    peer.accept();
    peer.send(bytes({IAC, DO, 1}) + "data");
    ASSERT_TRUE(eventually([&] { return calls.load() > 0; }));
    EXPECT_TRUE(answerWasThere);
    EXPECT_EQ(peer.receive(3), bytes({IAC, WILL, 1}));
}

TEST_F(TelnetClientTest, WriteLineSendsTheBytesAsTheyStandAndCrLf) {
    connect();
    // Each text goes out as it stands, followed by CR LF. An empty text sends only CR LF, 0xFF is
    // not doubled, and a NUL is kept.
    const std::string texts[] = {"",
                                 "a\xff"
                                 "b",
                                 std::string("nul\0", 4), "login admin"};
    for (const auto& text : texts) {
        client.writeLine(text);
        EXPECT_EQ(peer.receive(text.size() + 2), text + "\r\n");
    }
}

TEST_F(TelnetClientTest, SecondOpenFailsAndLeavesTheConnectionOpen) {
    connect();
    try {
        client.open("127.0.0.1", peer.port());
        FAIL() << "second open succeeded";
    } catch (const TelnetError& error) {
        EXPECT_STREQ(error.what(), "Already connected.");
    }
    // The failed open must leave the first connection usable.
    EXPECT_TRUE(client.isOpen());
    client.writeLine("still");
    EXPECT_EQ(peer.receive(7), "still\r\n");
}

TEST(TelnetClient, OpenFailures) {
    LoopbackPeer refusing(false);
    // An empty host, and a host text holding a NUL before a trailing "x". Both must throw and
    // leave the client closed.
    const std::string hosts[] = {"", std::string("127.0.0.1\0", 10) + "x"};
    for (const auto& host : hosts) {
        TelnetClient client([](std::string_view) {});
        EXPECT_THROW(client.open(host, refusing.port()), NetworkError) << host;
        EXPECT_FALSE(client.isOpen());
    }
    TelnetClient client([](std::string_view) {});
    EXPECT_THROW(client.open("127.0.0.1", refusing.port()), NetworkError);
    // Port 0 cannot be connected to either.
    EXPECT_THROW(client.open("127.0.0.1", 0), NetworkError);
    EXPECT_FALSE(client.isOpen());
}

TEST(TelnetClient, ResolvesANameToIPv4) {
    LoopbackPeer peer;
    TelnetClient client([](std::string_view) {});
    client.open("localhost", peer.port());
    peer.accept();
    EXPECT_TRUE(client.isOpen());
}

// The text follows the last attempt. A refused open after a close brings "Not connected." back,
// while a second close leaves the graceful text in place.
TEST(TelnetClient, NotConnectedTextsFollowTheLastConnection) {
    LoopbackPeer peer;
    LoopbackPeer refusing(false);
    const auto openAndClose = [&](TelnetClient& client) {
        client.open("127.0.0.1", peer.port());
        peer.accept();
        client.close();
        peer.closeConnection();
    };
    const auto refused = [&](TelnetClient& client) {
        EXPECT_ANY_THROW(client.open("127.0.0.1", refusing.port()));
    };
    const struct {
        const char* name;
        std::function<void(TelnetClient&)> history;
        const char* text;
    } rows[] = {
        {"never connected", [](TelnetClient&) {}, "Not connected."},
        {"refused", refused, "Not connected."},
        {"empty host", [](TelnetClient& c) { EXPECT_ANY_THROW(c.open("", 23)); }, "Not connected."},
        {"opened and closed", openAndClose, "Connection Closed Gracefully."},
        {"closed by the peer",
         [&](TelnetClient& client) {
             client.open("127.0.0.1", peer.port());
             peer.accept();
             peer.closeConnection();
             // The reader must notice the close before the text is checked.
             EXPECT_TRUE(eventually([&] { return !client.isOpen(); }));
         },
         "Connection Closed Gracefully."},
        {"closed, then refused",
         [&](TelnetClient& client) {
             openAndClose(client);
             refused(client);
         },
         "Not connected."},
        {"closed twice",
         [&](TelnetClient& client) {
             openAndClose(client);
             client.close();
         },
         "Connection Closed Gracefully."},
    };
    for (const auto& row : rows) {
        TelnetClient client([](std::string_view) {});
        row.history(client);
        EXPECT_EQ(notConnectedText(client), row.text) << row.name;
    }
}

TEST_F(TelnetClientTest, PeerCloseDeliversEverythingThenEndsQuietly) {
    connect();
    peer.send("last words");
    peer.closeConnection();
    // Everything the peer sent before closing still reaches the handler.
    ASSERT_TRUE(eventually([&] { return !client.isOpen(); }));
    EXPECT_EQ(buffer.contents(), "last words");
    EXPECT_EQ(notConnectedText(client), "Connection Closed Gracefully.");
    client.close();  // nothing open: no effect, no failure

    // The same client opens again after the peer's close.
    LoopbackPeer second;
    client.open("127.0.0.1", second.port());
    second.accept();
    client.writeLine("again");
    EXPECT_EQ(second.receive(7), "again\r\n");
}

TEST_F(TelnetClientTest, CloseIsQuickAndThePeerSeesTheEnd) {
    connect();
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
    EXPECT_FALSE(client.isOpen());
    // The peer reads the end of the stream once the client has closed.
    EXPECT_TRUE(peer.sawEndOfStream());
    client.close();
}

TEST_F(TelnetClientTest, NoDataEventAfterCloseWhilePeerFloods) {
    connect();
    std::atomic<bool> flooding{true};
    const int fd = peer.connectionFd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    std::thread flood([&] {
        const std::string chunk(16384, 'z');
        while (flooding) {
            if (::send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL) >= 0) {
                continue;
            }
            if (errno != EAGAIN) {
                break;
            }
            // On EAGAIN, waits up to 10 ms for room before trying again.
            peer.writable(10);
        }
    });
    // Three events show that the reader is busy with the flood when close is called.
    ASSERT_TRUE(events.waitFor(3));
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
    const std::size_t afterClose = events.events().size();
    // 150 ms with no new event shows that close stopped delivery, even with data still pouring in.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(events.events().size(), afterClose);
    flooding = false;
    flood.join();
}

TEST(TelnetClient, CloseIsQuickWhileAnswersPileUpAtAPeerThatReadsNothing) {
    // A peer that takes in little and reads nothing, so the client's answers soon fill the way
    // back.
    LoopbackPeer peer(true, 4096);
    TelnetLimits answerEverything;
    // Raised so high that the guard never silences option 3, and every request gets an answer to
    // write.
    answerEverything.negotiationLoopCount = 1 << 30;
    TelnetClient client([](std::string_view) {}, answerEverything);
    client.open("127.0.0.1", peer.port());
    peer.accept();
    const int fd = peer.connectionFd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Requests until the client stops taking them: its answers fill the way back, and
    // the reader waits to write. Stalled once neither queue at the peer moves.
    const std::string requests = repeatedRequests(20000);
    const auto queues = [fd] {
        int unread = 0;
        int unsent = 0;
        ::ioctl(fd, SIOCINQ, &unread);
        ::ioctl(fd, SIOCOUTQ, &unsent);
        return std::make_pair(unread, unsent);
    };
    auto last = queues();
    int stillSamples = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (stillSamples < 10) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the client never stalled";
        // Sends until the socket refuses with EAGAIN.
        while (::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) >= 0) {
        }
        ASSERT_EQ(errno, EAGAIN);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const auto now = queues();
        // A sample counts as still when neither queue moved and the peer still has bytes unsent.
        // Ten in a row, 100 ms apart, means about a second of stall.
        stillSamples = now == last && now.second > 0 ? stillSamples + 1 : 0;
        last = now;
    }
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
    EXPECT_FALSE(client.isOpen());
}

TEST_F(TelnetClientTest, NegotiationLoopIsAnswered50TimesThenTheConnectionGoesOn) {
    connect();
    // A peer that answers every answer with the same request again, as long as answers
    // come (at most 1000 rounds).
    int answers = 0;
    for (int round = 0; round < 1000; ++round) {
        // Each round asks once more, and an answer comes only while option 3's budget of 50 a
        // second lasts.
        peer.send(bytes({IAC, WILL, 3}));
        // 300 ms with nothing to read means the client has stopped answering.
        if (!peer.readable(300)) {
            break;
        }
        ASSERT_EQ(peer.receive(3), bytes({IAC, DONT, 3}));
        ++answers;
    }
    EXPECT_EQ(answers, 50);
    // Another option is still answered, and data and lines still flow.
    peer.send(bytes({IAC, DO, 24}) + "still here");
    EXPECT_EQ(peer.receive(3), bytes({IAC, WILL, 24}));
    ASSERT_TRUE(eventually([&] { return buffer.contents() == "still here"; }));
    client.writeLine("ok");
    EXPECT_EQ(peer.receive(4), "ok\r\n");
    EXPECT_TRUE(client.isOpen());
}

// The same loop spread over every option, each under its own rate, ran 12,288 exchanges a
// second for as long as the peer liked.
TEST_F(TelnetClientTest, ANegotiationLoopSpreadOverEveryOptionEndsToo) {
    connect();
    std::string round;
    for (int option = 0; option < 256; ++option) {
        // One round is 256 requests of 3 bytes, 768 bytes in all.
        round += bytes({IAC, WILL, option});
    }
    const int fd = peer.connectionFd();
    std::size_t answerBytes = 0;
    const auto drain = [&] {
        char chunk[65536];
        // Reads whatever answers have arrived without blocking, so the peer's receive queue never
        // fills.
        for (ssize_t n; (n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT)) > 0;) {
            answerBytes += static_cast<std::size_t>(n);
        }
    };
    // Every option 48 times a second, for a second and a half.
    const auto start = std::chrono::steady_clock::now();
    // 72 rounds spaced 1000/48 ms apart take a second and a half.
    for (int i = 0; i < 72; ++i) {
        peer.send(round);
        std::this_thread::sleep_until(start + std::chrono::milliseconds(i * 1000 / 48));
        drain();
    }
    // 1100 ms of quiet is more than the guard's quiet second, so it answers again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    drain();
    const std::size_t all = static_cast<std::size_t>(NegotiationGuard::kAllOptionsFactor *
                                                     NegotiationGuard::kMaxPerSecond);
    // Every answer is 3 bytes. The total can reach at most the overall cap and at least half of
    // it.
    EXPECT_LE(answerBytes / 3, all);
    EXPECT_GE(answerBytes / 3, all / 2);  // the first second's answers did go out
    // After a quiet second the client answers again, and the connection carries on.
    peer.send(bytes({IAC, DO, 24}) + "still here");
    EXPECT_EQ(peer.receive(3), bytes({IAC, WILL, 24}));
    ASSERT_TRUE(eventually([&] { return buffer.contents() == "still here"; }));
    client.writeLine("ok");
    EXPECT_EQ(peer.receive(4), "ok\r\n");
}

TEST_F(TelnetClientTest, HowThePeerEndedTheConnection) {
    const struct {
        const char* name;
        std::function<void()> end;
        TelnetClient::PeerEnd peerEnd;
        const char* notConnected;
    } rows[] = {
        {"closed by the peer", [this] { peer.closeConnection(); }, TelnetClient::PeerEnd::Closed,
         "Connection Closed Gracefully."},
        {"reset by the peer", [this] { test::resetConnection(peer); }, TelnetClient::PeerEnd::Reset,
         "Connection reset by peer."},
        {"closed by this side", [this] { client.close(); }, TelnetClient::PeerEnd::None,
         "Connection Closed Gracefully."},
    };
    for (const auto& row : rows) {
        // Each row connects afresh: the previous row's end leaves the client closed, and a second
        // open would fail.
        connect();
        // A live connection reports no end by the peer.
        EXPECT_EQ(client.peerEnd(), TelnetClient::PeerEnd::None) << row.name;
        peer.send("last words");
        ASSERT_TRUE(eventually([&] { return buffer.contents() == "last words"; })) << row.name;
        row.end();
        ASSERT_TRUE(eventually([&] { return !client.isOpen(); })) << row.name;
        // When this side closed, the peer did not end anything, so the result stays None.
        EXPECT_EQ(client.peerEnd(), row.peerEnd) << row.name;
        EXPECT_EQ(notConnectedText(client), row.notConnected) << row.name;
        // Clean-up so the next row starts from nothing: close the client, close the peer's end,
        // and clear the data.
        client.close();
        peer.closeConnection();
        buffer.clear();
    }
}

TEST(TelnetClient, ConnectGivesUpWhenNoAnswerComesInTime) {
    test::SilentListener silent;
    TelnetLimits limits;
    limits.connectMs = 300;
    TelnetClient client([](std::string_view) {}, limits);
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            client.open("127.0.0.1", silent.port(), [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    // The message names the address, the port and the limit, here 300 ms.
    EXPECT_EQ(message, "Cannot connect to 127.0.0.1 port " + std::to_string(silent.port()) +
                           ": no answer within 300 ms.");
    // The attempt lasts at least the 300 ms limit and returns well within 2 s.
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 2.0);
    EXPECT_GE(waits, 3);  // the caller's hook ran about every 50 ms
    EXPECT_FALSE(client.isOpen());
    EXPECT_EQ(notConnectedText(client), "Not connected.");
}

TEST(TelnetClient, LineToAPeerThatReadsNothingFailsAfterTheSendLimit) {
    // 16 MiB cannot fit in the peer's small buffers. After 300 ms with nothing taken, the write
    // must fail.
    LoopbackPeer peer(true, 4096);  // takes in little, and reads nothing
    TelnetLimits limits;
    limits.sendStallMs = 300;
    TelnetClient client([](std::string_view) {}, limits);
    client.open("127.0.0.1", peer.port());
    peer.accept();
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            client.writeLine(std::string(16 << 20, 'x'), [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(waits, 3);  // the caller's hook ran about every 50 ms
    // Even after a failed write, close stays quick.
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
}

TEST(TelnetClient, AFloodIsReadNoFasterThanTheLimitAndNothingOfItIsLost) {
    LoopbackPeer peer;
    TelnetLimits limits;
    // 100 KiB a second, while the flood is 400 KiB, so delivery takes about four seconds.
    limits.readBytesPerSecond = 100 * 1024;
    std::atomic<std::size_t> received{0};
    TelnetClient client([&](std::string_view data) { received += data.size(); }, limits);
    client.open("127.0.0.1", peer.port());
    peer.accept();
    const std::size_t flood = 400 * 1024;
    // The flood is sent from its own thread, so the test can sample progress while the send is
    // still blocked.
    std::thread sender([&] { peer.send(std::string(flood, 'x')); });

    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    // A second's worth and a slice, however fast the machine.
    EXPECT_LE(received.load(), std::size_t{110 * 1024 + 1024});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (received.load() < flood && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The rate only slows delivery; every byte arrives in the end.
    EXPECT_EQ(received.load(), flood);
    sender.join();
    client.close();
}

TEST(TelnetClient, AnswersWaitingForTheSocketDoNotHoldALineUp) {
    LoopbackPeer peer(true, 4096);
    TelnetLimits limits;
    limits.sendStallMs = 300;
    limits.negotiationLoopCount = 1 << 30;  // answer every request
    TelnetClient client([](std::string_view) {}, limits);
    client.open("127.0.0.1", peer.port());
    peer.accept();
    const int fd = peer.connectionFd();
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    // Requests until the client's answers fill the way back and its reader, waiting to
    // write them, reads no more: the peer's sends then stay refused.
    const std::string requests = repeatedRequests(4000);
    int refusedRounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Five rounds in a row in which the peer could send nothing mean the reader has stopped taking
    // requests.
    while (refusedRounds < 5) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the reader never stalled";
        bool took = false;
        while (::send(fd, requests.data(), requests.size(), MSG_NOSIGNAL) > 0) {
            took = true;
        }
        refusedRounds = took ? 0 : refusedRounds + 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The line queues behind the answers and fails by its own limit, rather than
    // waiting for the reader for good.
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            client.writeLine("admin", [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    // writeLine fails because the peer took nothing for 300 ms, the same text as a plain stalled
    // write.
    EXPECT_EQ(message, "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    EXPECT_LT(seconds, 2.0);
    EXPECT_GE(waits, 3);
    EXPECT_LT(secondsFor([&] { client.close(); }), 1.0);
}

TEST(ParseDottedIPv4, TakesOnlyFourDecimalNumbersUpTo255) {
    EXPECT_EQ(parseDottedIPv4("127.0.0.1"), 0x7F000001u);
    EXPECT_EQ(parseDottedIPv4("255.255.255.255"), 0xFFFFFFFFu);
    // A leading zero is read as decimal, so 010 is 10, and the result is 0x0A000001.
    EXPECT_EQ(parseDottedIPv4("010.0.0.1"), 0x0A000001u);  // decimal, not octal
    // Rejected: too few or too many parts, a part above 255, spaces, an empty part, a port suffix,
    // hex, and a name.
    for (const char* text : {"", "1.2.3", "1.2.3.4.5", "256.1.1.1", "1.2.3.4 ", " 1.2.3.4",
                             "1..2.3", "1.2.3.4:23", "0x7f.0.0.1", "router"}) {
        EXPECT_FALSE(parseDottedIPv4(text).has_value()) << text;
    }
}

}  // namespace
}  // namespace vintalo
