// The lifecycle of a console's connection, over the tests' own transport in both of its
// shapes (lines written by any thread, or by the link thread alone): what every
// transport gets from the base without writing it again.

#include "net/console_link.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "net/receive_buffer.h"
#include "support/loopback_peer.h"
#include "support/pair_console.h"

namespace vintalo {
namespace {

using test::DataEvents;
using test::eventually;
using test::PairConsole;
using test::PairConsoleError;
using test::PairLimits;

double secondsFor(const std::function<void()>& action) {
    const auto start = std::chrono::steady_clock::now();
    action();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Action>
std::string errorOf(Action action) {
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

// The test's end of a connection.
class Peer {
  public:
    explicit Peer(int fd = -1) : fd_(fd) {}
    ~Peer() { close(); }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    Peer& operator=(int fd) {
        close();
        fd_ = fd;
        return *this;
    }

    void send(std::string_view data) const {
        while (!data.empty()) {
            const ssize_t sent = ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
            ASSERT_GT(sent, 0);
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
    }
    // Sends what the socket takes at once, if anything.
    void sendSome(std::string_view data) const {
        (void)::send(fd_, data.data(), data.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        pollfd entry{fd_, POLLOUT, 0};
        (void)::poll(&entry, 1, 10);
    }
    // Reads until `count` bytes have come, the console ends, or the time is up.
    std::string receive(std::size_t count) const {
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 50) != 1) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::recv(fd_, chunk, std::min(sizeof chunk, count - got.size()), 0);
            if (n <= 0) {
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

  private:
    int fd_;
};

struct Shape {
    const char* name;
    bool writesOnLinkThread;
};

class ConsoleLinkTest : public ::testing::TestWithParam<Shape> {
  protected:
    PairLimits limits(int connectMs = 300, int sendStallMs = 300) const {
        PairLimits chosen;
        chosen.connectMs = connectMs;
        chosen.sendStallMs = sendStallMs;
        chosen.writesOnLinkThread = GetParam().writesOnLinkThread;
        return chosen;
    }

    ReceiveBuffer buffer;
    DataEvents events{buffer};
};

INSTANTIATE_TEST_SUITE_P(Shapes, ConsoleLinkTest,
                         ::testing::Values(Shape{"AnyThreadWrites", false},
                                           Shape{"LinkThreadWrites", true}),
                         [](const auto& shape) { return std::string(shape.param.name); });

TEST_P(ConsoleLinkTest, LinesGoOutWholeWithTheLineEndAndTheCountOfBytesSent) {
    PairConsole console(std::ref(events), limits(), "\r");
    Peer peer(console.open());
    EXPECT_TRUE(console.isOpen());
    const struct {
        std::string text;
        std::size_t sent;
    } rows[] = {{"AT+CFUN=1,1", 12}, {"", 1}, {std::string("a\0b", 3), 4}, {"x\r\n", 4}};
    for (const auto& row : rows) {
        EXPECT_EQ(console.writeLine(row.text), row.sent);
        EXPECT_EQ(peer.receive(row.text.size() + 1), row.text + "\r");
    }
    PairConsole crlf([](std::string_view) {}, limits(), "\r\n");
    Peer other(crlf.open());
    EXPECT_EQ(crlf.writeLine("admin"), 7u);
    EXPECT_EQ(other.receive(7), "admin\r\n");
}

TEST_P(ConsoleLinkTest, WhatThePeerSendsIsHandedOnAndItsEndComesAfterAllOfIt) {
    const struct {
        const char* name;
        const char* last;  // what the peer sends last
        bool closes;
        PeerEnd end;
        const char* notConnected;
    } rows[] = {
        {"closed by the peer", "last words", true, PeerEnd::Closed,
         "Connection Closed Gracefully."},
        {"broken", "BREAK", false, PeerEnd::Reset, "The test link broke."},
    };
    PairConsole console(std::ref(events), limits());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Peer peer(console.open());
        EXPECT_EQ(console.peerEnd(), PeerEnd::None);
        peer.send("router> ");
        ASSERT_TRUE(eventually([&] { return buffer.contents() == "router> "; }));
        peer.send(row.last);
        if (row.closes) {
            peer.close();
        }
        ASSERT_TRUE(eventually([&] { return !console.isOpen(); }));
        EXPECT_EQ(console.peerEnd(), row.end);
        if (row.closes) {
            EXPECT_EQ(buffer.contents(), std::string("router> ") + row.last);
        }
        EXPECT_EQ(errorOf([&] { console.writeLine("x"); }), row.notConnected);
        console.close();  // the peer has gone: nothing to do, no failure
        buffer.clear();
    }
}

TEST_P(ConsoleLinkTest, TheNotConnectedTextsFollowTheLastConnection) {
    PairConsole console([](std::string_view) {}, limits());
    EXPECT_EQ(errorOf([&] { console.writeLine("x"); }), "Not connected.");
    Peer peer(console.open());
    EXPECT_EQ(errorOf([&] { console.open(); }), "Already connected.");
    EXPECT_TRUE(console.isOpen());
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(console.peerEnd(), PeerEnd::None);  // this side's close is no end by the peer
    EXPECT_EQ(peer.receive(1), "");               // the peer sees the end
    EXPECT_EQ(errorOf([&] { console.writeLine("x"); }), "Connection Closed Gracefully.");
    console.close();
    // The same console opens again.
    peer = console.open();
    EXPECT_EQ(console.writeLine("again"), 6u);
    EXPECT_EQ(peer.receive(6), "again\r");
}

TEST_P(ConsoleLinkTest, NoDataIsHandedOnAfterTheCloseWhileThePeerFloods) {
    PairConsole console(std::ref(events), limits());
    Peer peer(console.open());
    std::atomic<bool> flooding{true};
    std::thread flood([&] {
        const std::string chunk(4096, 'z');
        while (flooding) {
            peer.sendSome(chunk);
        }
    });
    ASSERT_TRUE(events.waitFor(3));
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
    const std::size_t afterClose = events.events().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(events.events().size(), afterClose);
    flooding = false;
    flood.join();
}

TEST_P(ConsoleLinkTest, ALineToAPeerThatReadsNothingFailsAfterTheSendLimit) {
    PairConsole console([](std::string_view) {}, limits(300, 300));
    Peer peer(console.open());
    int waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            console.writeLine(std::string(16 << 20, 'x'), [&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "Cannot write to the connection: the peer has taken nothing for 300 ms.");
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 5.0);
    EXPECT_GE(waits, 3);  // the caller's hook ran about every 50 ms
    EXPECT_TRUE(console.isOpen());
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
}

TEST_P(ConsoleLinkTest, ACloseEndsTheWaitOfALineOnAnotherThread) {
    PairConsole console([](std::string_view) {}, limits(300, 0));  // no send limit
    Peer peer(console.open());
    std::string message;
    std::thread writer(
        [&] { message = errorOf([&] { console.writeLine(std::string(16 << 20, 'x')); }); });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_LT(secondsFor([&] { console.close(); }), 1.0);
    writer.join();
    EXPECT_EQ(message, "Connection Closed Gracefully.");
}

TEST_P(ConsoleLinkTest, AnOpeningOnTheLinkThreadWaitsForThePeerWithinTheConnectLimit) {
    PairLimits greeted = limits(5000);
    greeted.awaitsGreeting = true;
    PairConsole console(std::ref(events), greeted);
    // The peer greets during the third wait: the console is open, the hook ran meanwhile.
    int waits = 0;
    Peer peer(console.open([&] {
        if (++waits == 3) {
            ASSERT_EQ(::send(console.peerFd(), "hello\n", 6, MSG_NOSIGNAL), 6);
        }
    }));
    EXPECT_TRUE(console.isOpen());
    EXPECT_GE(waits, 3);
    EXPECT_EQ(console.writeLine("go"), 3u);
    EXPECT_EQ(peer.receive(3), "go\r");
    console.close();

    // A silent peer: the attempt ends at the limit with the transport's text.
    greeted.connectMs = 300;
    PairConsole silent([](std::string_view) {}, greeted);
    waits = 0;
    std::string message;
    const double seconds = secondsFor([&] {
        try {
            silent.open([&] { ++waits; });
        } catch (const NetworkError& error) {
            message = error.what();
        }
    });
    EXPECT_EQ(message, "No greeting from the test peer within 300 ms.");
    EXPECT_GE(seconds, 0.3);
    EXPECT_LT(seconds, 2.0);
    EXPECT_GE(waits, 3);
    EXPECT_FALSE(silent.isOpen());
    EXPECT_EQ(errorOf([&] { silent.writeLine("x"); }), "Not connected.");
}

TEST_P(ConsoleLinkTest, AHookThatThrowsEndsTheOpeningAtOnceWithItsException) {
    // As a stop does: the exception is no std::exception, and it passes.
    struct Stopped {};
    PairLimits greeted = limits(20000, 300);
    greeted.awaitsGreeting = true;
    PairConsole console([](std::string_view) {}, greeted);
    int waits = 0;
    const double seconds = secondsFor([&] {
        EXPECT_THROW(console.open([&] {
            if (++waits == 3) {
                throw Stopped{};
            }
        }),
                     Stopped);
    });
    EXPECT_LT(seconds, 1.0);
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(errorOf([&] { console.writeLine("x"); }), "Not connected.");
}

TEST_P(ConsoleLinkTest, AFailedOpeningTellsWhyAndLeavesNothingOpen) {
    PairLimits greeted = limits(5000, 300);
    greeted.awaitsGreeting = true;
    PairConsole console([](std::string_view) {}, greeted);
    const std::string message = errorOf([&] {
        console.open([&] {
            if (console.peerFd() >= 0) {
                ::shutdown(console.peerFd(), SHUT_RDWR);
            }
        });
    });
    EXPECT_EQ(message, "The test peer went away while opening.");
    EXPECT_FALSE(console.isOpen());
    EXPECT_EQ(errorOf([&] { console.writeLine("x"); }), "Not connected.");
}

}  // namespace
}  // namespace vintalo
