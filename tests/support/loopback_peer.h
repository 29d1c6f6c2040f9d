#pragma once

// A telnet peer for tests: a listening socket on 127.0.0.1 with an ephemeral port,
// plus a recorder of the client's data events. Every wait has a time limit, so a
// broken client fails a test instead of hanging it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "net/receive_buffer.h"

namespace vintalo::test {

inline constexpr int kPeerWaitMs = 5000;

inline std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) {
        out.push_back(static_cast<char>(v));
    }
    return out;
}

class LoopbackPeer {
  public:
    // Listens, or only binds (a port that refuses connections) when `listening` is false.
    // A `receiveBufferBytes` above 0 makes the accepted connection take in little at a time.
    explicit LoopbackPeer(bool listening = true, int receiveBufferBytes = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBufferBytes > 0) {
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes,
                         sizeof receiveBufferBytes);
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            (listening && ::listen(listener_, 4) != 0)) {
            throw std::runtime_error("loopback peer: cannot listen");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackPeer() {
        closeConnection();
        ::close(listener_);
    }
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    int port() const { return port_; }
    int connectionFd() const { return connection_; }

    void accept() {
        pollfd entry{listener_, POLLIN, 0};
        if (::poll(&entry, 1, kPeerWaitMs) != 1) {
            throw std::runtime_error("loopback peer: no client came");
        }
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    }

    void send(std::string_view data) const {
        while (!data.empty()) {
            const ssize_t sent = ::send(connection_, data.data(), data.size(), MSG_NOSIGNAL);
            if (sent <= 0) {
                throw std::runtime_error("loopback peer: send failed");
            }
            data.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    // Reads until `count` bytes have come, the client closes, or the time is up.
    std::string receive(std::size_t count) const {
        std::string got;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerWaitMs);
        while (got.size() < count && std::chrono::steady_clock::now() < deadline) {
            if (!readable(50)) {
                continue;
            }
            char chunk[4096];
            const std::size_t wanted = std::min(sizeof chunk, count - got.size());
            const ssize_t n = ::recv(connection_, chunk, wanted, 0);
            if (n <= 0) {
                break;
            }
            got.append(chunk, static_cast<std::size_t>(n));
        }
        return got;
    }

    // True when the client has ended its sending side (nothing more is read before it).
    bool sawEndOfStream() const {
        if (!readable(kPeerWaitMs)) {
            return false;
        }
        char byte = 0;
        return ::recv(connection_, &byte, 1, 0) == 0;
    }

    bool readable(int timeoutMs) const {
        pollfd entry{connection_, POLLIN, 0};
        return ::poll(&entry, 1, timeoutMs) == 1;
    }

    bool writable(int timeoutMs) const {
        pollfd entry{connection_, POLLOUT, 0};
        return ::poll(&entry, 1, timeoutMs) == 1;
    }

    void closeConnection() {
        if (connection_ >= 0) {
            ::close(connection_);
            connection_ = -1;
        }
    }

  private:
    int listener_ = -1;
    int connection_ = -1;
    int port_ = 0;
};

// A port on 127.0.0.1 where a connect gets no answer at all: the listener's accept
// queue holds one connection that is never accepted, and while it is full the system
// drops every further SYN, so the client waits as for a host that is not there.
class SilentListener {
  public:
    SilentListener() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(listener_, 0) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("silent listener: cannot listen");
        }
        port_ = ntohs(address.sin_port);
        filler_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (filler_ < 0 ||
            ::connect(filler_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("silent listener: cannot fill the queue");
        }
    }
    ~SilentListener() {
        ::close(filler_);
        ::close(listener_);
    }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    int port() const { return port_; }

  private:
    int listener_ = -1;
    int filler_ = -1;
    int port_ = 0;
};

// Ends the connection with a reset (RST) rather than a close.
inline void resetConnection(LoopbackPeer& peer) {
    const linger abort{1, 0};
    ::setsockopt(peer.connectionFd(), SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    peer.closeConnection();
}

// The client's data events, appended to a ReceiveBuffer as the program does and
// recorded one by one so that tests can wait for them.
class DataEvents {
  public:
    explicit DataEvents(ReceiveBuffer& buffer) : buffer_(buffer) {}

    void operator()(std::string_view data) {
        buffer_.append(data);
        const std::lock_guard<std::mutex> hold(mutex_);
        events_.emplace_back(data);
        changed_.notify_all();
    }

    // Waits until at least `count` events have come; false when the time is up.
    bool waitFor(std::size_t count) {
        std::unique_lock<std::mutex> hold(mutex_);
        return changed_.wait_for(hold, std::chrono::milliseconds(kPeerWaitMs),
                                 [&] { return events_.size() >= count; });
    }

    std::vector<std::string> events() {
        const std::lock_guard<std::mutex> hold(mutex_);
        return events_;
    }

  private:
    ReceiveBuffer& buffer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

// Polls `condition` until it holds or the time is up.
template <typename Condition>
bool eventually(Condition condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPeerWaitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace vintalo::test
