#pragma once

// A console transport of the tests' own, on the lifecycle base and nothing else: each
// connection is one end of a socket pair whose other end the test holds as the peer. It
// has the two shapes the real transports have: lines written by any thread straight to
// the socket (as telnet's and a serial line's), or only by the link thread (as SSH's,
// whose library is not thread-safe); and an opening that is done at once, or one that
// waits on the link thread for the peer's "hello\n" (as SSH's key exchange does).
//
// The peer's text "BREAK" ends the connection as broken, with the text
// "The test link broke.", as a reset or a library's failure does.
//
// It is also a row of a table of schemes, "pair://NAME[:PORT]" (pairScheme()): opened
// through the Console interface, a connection leaves its peer's end on the switchboard
// under NAME for the test to take, and the login it was given; the name "untrusted" is
// refused with an error that asks the user, as an SSH host key that is not trusted is.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "net/console_error.h"
#include "net/console_link.h"
#include "net/console_scheme.h"

namespace vintalo::test {

class PairConsoleError : public ConsoleError {
  public:
    using ConsoleError::ConsoleError;
};

class PairTrustError : public PairConsoleError {
  public:
    using PairConsoleError::PairConsoleError;
    bool asksTheUser() const noexcept override { return true; }
};

// Where consoles opened through the Console interface leave their peers' ends.
class PairSwitchboard {
  public:
    static PairSwitchboard& instance() {
        static PairSwitchboard board;
        return board;
    }
    void leave(const std::string& name, int fd, const ConsoleLogin& login) {
        const std::lock_guard<std::mutex> hold(lock_);
        if (const auto old = peers_.find(name); old != peers_.end()) {
            ::close(old->second);
        }
        peers_[name] = fd;
        login_ = login;
    }
    // The peer's end of the last connection to `name` (the caller closes it), or -1.
    int take(const std::string& name) {
        const std::lock_guard<std::mutex> hold(lock_);
        const auto found = peers_.find(name);
        if (found == peers_.end()) {
            return -1;
        }
        const int fd = found->second;
        peers_.erase(found);
        return fd;
    }
    ConsoleLogin lastLogin() {
        const std::lock_guard<std::mutex> hold(lock_);
        return login_;
    }

  private:
    std::mutex lock_;
    std::map<std::string, int> peers_;
    ConsoleLogin login_;
};

inline const ConsoleScheme& pairScheme();

struct PairLimits {
    int connectMs = 20000;
    int sendStallMs = 30000;
    // Only the link thread writes the lines.
    bool writesOnLinkThread = false;
    // The opening waits on the link thread for the peer's "hello\n".
    bool awaitsGreeting = false;
};

// One end of a socket pair, written without waiting.
class PairSocket final : public ByteSink {
  public:
    explicit PairSocket(int fd) : fd_(fd) {}
    ~PairSocket() { ::close(fd_); }
    PairSocket(const PairSocket&) = delete;
    PairSocket& operator=(const PairSocket&) = delete;

    int fd() const { return fd_; }
    std::ptrdiff_t sendSome(std::string_view bytes) const override {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            return sent;
        }
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR ? 0 : -errno;
    }
    void waitWritable(int timeoutMs) const override {
        pollfd entry{fd_, POLLOUT, 0};
        (void)::poll(&entry, 1, timeoutMs);
    }

  private:
    const int fd_;
};

class PairConnection final : public LinkConnection {
  public:
    PairConnection(int fd, PairLimits limits) : socket_(fd), limits_(limits) {}

    const ByteSink* sink() const override {
        return limits_.writesOnLinkThread ? nullptr : &socket_;
    }
    bool opensOnLinkThread() const override { return limits_.awaitsGreeting; }
    void finishOpening(LinkIo& io) override {
        std::string greeting;
        while (greeting.find("hello\n") == std::string::npos) {
            if (io.stopRequested()) {
                throw PairConsoleError("stopped while opening");
            }
            pollfd entry{socket_.fd(), POLLIN, 0};
            if (::poll(&entry, 1, 50) <= 0) {
                continue;
            }
            char chunk[64];
            const ssize_t count = ::recv(socket_.fd(), chunk, sizeof chunk, 0);
            if (count <= 0) {
                throw PairConsoleError("The test peer went away while opening.");
            }
            greeting.append(chunk, static_cast<std::size_t>(count));
        }
    }
    std::string openTimeoutText(int connectMs) const override {
        return "No greeting from the test peer within " + std::to_string(connectMs) + " ms.";
    }
    LinkEnd exchange(LinkIo& io) override {
        std::string chunk;
        char received[4096];
        while (!io.stopRequested()) {
            if (limits_.writesOnLinkThread) {
                io.queue().peek(chunk, 65536);
                const std::ptrdiff_t sent = chunk.empty() ? 0 : socket_.sendSome(chunk);
                if (sent < 0) {
                    return {PeerEnd::Reset, "The test link broke."};
                }
                io.queue().consume(static_cast<std::size_t>(sent));
            }
            const bool waiting = !chunk.empty();
            pollfd entries[] = {
                {socket_.fd(), static_cast<short>(POLLIN | (waiting ? POLLOUT : 0)), 0},
                {wake_[0], POLLIN, 0}};
            ::poll(entries, 2, 50);
            if ((entries[1].revents & POLLIN) != 0) {
                char drained[64];
                (void)!::read(wake_[0], drained, sizeof drained);
            }
            if ((entries[0].revents & (POLLIN | POLLHUP)) == 0) {
                continue;
            }
            const ssize_t count = ::recv(socket_.fd(), received, sizeof received, MSG_DONTWAIT);
            if (count == 0) {
                return {PeerEnd::Closed, ""};
            }
            if (count < 0) {
                if (errno == EAGAIN || errno == EINTR) {
                    continue;
                }
                return {PeerEnd::Reset, "The test link broke."};
            }
            const std::string_view data(received, static_cast<std::size_t>(count));
            if (data.find("BREAK") != std::string_view::npos) {
                return {PeerEnd::Reset, "The test link broke."};
            }
            io.deliver(data);
        }
        return {};
    }
    void wake() noexcept override { (void)!::write(wake_[1], "w", 1); }

  private:
    struct WakePipe {
        WakePipe() {
            if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
                throw PairConsoleError("no pipe");
            }
        }
        ~WakePipe() {
            ::close(fds[0]);
            ::close(fds[1]);
        }
        int fds[2];
        int operator[](int i) const { return fds[i]; }
    };

    PairSocket socket_;
    const PairLimits limits_;
    WakePipe wake_;
};

// The console of the test transport; its line end is given, the row's "\r" unless told.
class PairConsole final : public ConsoleLink {
  public:
    explicit PairConsole(ConsoleDataHandler onData, PairLimits limits = {},
                         std::string lineEnd = std::string(pairScheme().lineEnd))
        : ConsoleLink(std::move(onData), std::move(lineEnd), limits.connectMs, limits.sendStallMs),
          limits_(limits) {}
    ~PairConsole() override { close(); }

    // Opens a connection to a new peer and returns the peer's end, which the test then
    // owns (and closes to end the connection). With a greeting awaited, the peer must
    // send it before the connect limit, from another thread or from `whileWaiting`; it
    // can reach its end through peerFd() meanwhile.
    int open(const WaitHook& whileWaiting = {}) {
        beginOpen();
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
            throw NetworkError("Cannot make a socket pair.");
        }
        peerFd_.store(fds[1]);
        const auto deadline = SteadyClock::now() + std::chrono::milliseconds(connectMs());
        try {
            startLink(std::make_unique<PairConnection>(fds[0], limits_), deadline, whileWaiting);
        } catch (...) {
            ::close(peerFd_.exchange(-1));
            throw;
        }
        return peerFd_.exchange(-1);
    }
    int peerFd() const { return peerFd_.load(); }

    void open(const ConsoleAddress& address, const ConsoleLogin& login,
              const WaitHook& whileWaiting) override {
        if (address.host == "untrusted") {
            throw PairTrustError("The test peer \"untrusted\" is not trusted: nothing was sent.");
        }
        PairSwitchboard::instance().leave(address.host, open(whileWaiting), login);
    }

  private:
    void raise(const std::string& text) const override { throw PairConsoleError(text); }

    const PairLimits limits_;
    std::atomic<int> peerFd_{-1};
};

inline const ConsoleScheme& pairScheme() {
    static const ConsoleScheme scheme{
        "pair",
        "test pair",
        AddressForm::Host,
        7,
        false,
        "\r",
        {},
        [](ConsoleDataHandler onData) -> std::unique_ptr<Console> {
            return std::make_unique<PairConsole>(std::move(onData));
        },
        nullptr,
        nullptr,
    };
    return scheme;
}

}  // namespace vintalo::test
