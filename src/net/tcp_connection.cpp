#include "net/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "text/duration_text.h"
#include "text/errno_text.h"

namespace vintalo {

namespace {

// How long one wait for the network lasts before the caller's hook runs again.
constexpr int kWaitSliceMs = 50;

using SteadyClock = std::chrono::steady_clock;

int remainingMs(SteadyClock::time_point deadline) {
    // Rounded up: a deadline is only passed once no part of a millisecond is left.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - SteadyClock::now());
    return static_cast<int>(std::max<std::int64_t>(0, left.count()));
}

// One address to connect to, as the resolver gives it.
struct Endpoint {
    sockaddr_storage address{};
    socklen_t length = 0;
};

std::vector<Endpoint> lookUpAddresses(const std::string& host) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        throw NetworkError("Cannot resolve host name \"" + host + "\": " + ::gai_strerror(status));
    }
    std::vector<Endpoint> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if ((entry->ai_family == AF_INET || entry->ai_family == AF_INET6) &&
            entry->ai_addr != nullptr && entry->ai_addrlen <= sizeof(sockaddr_storage)) {
            Endpoint endpoint;
            std::memcpy(&endpoint.address, entry->ai_addr, entry->ai_addrlen);
            endpoint.length = entry->ai_addrlen;
            addresses.push_back(endpoint);
        }
    }
    ::freeaddrinfo(found);
    if (addresses.empty()) {
        throw NetworkError("Cannot resolve host name \"" + host + "\".");
    }
    return addresses;
}

Endpoint ipv4Endpoint(std::uint32_t address) {
    Endpoint endpoint;
    auto* ipv4 = reinterpret_cast<sockaddr_in*>(&endpoint.address);
    ipv4->sin_family = AF_INET;
    ipv4->sin_addr.s_addr = htonl(address);
    endpoint.length = sizeof(sockaddr_in);
    return endpoint;
}

// An IPv6 address written in full (no zone): used as it stands, like a dotted IPv4.
std::optional<Endpoint> ipv6Endpoint(const std::string& host) {
    Endpoint endpoint;
    auto* ipv6 = reinterpret_cast<sockaddr_in6*>(&endpoint.address);
    if (::inet_pton(AF_INET6, host.c_str(), &ipv6->sin6_addr) != 1) {
        return std::nullopt;
    }
    ipv6->sin6_family = AF_INET6;
    endpoint.length = sizeof(sockaddr_in6);
    return endpoint;
}

// The resolver cannot be interrupted, so it runs on a thread of its own while the
// caller waits in slices; one that outlives the deadline is left to finish alone.
std::vector<Endpoint> resolve(const std::string& host, SteadyClock::time_point deadline,
                              int timeoutMs, const WaitHook& whileWaiting) {
    if (auto address = parseDottedIPv4(host)) {
        return {ipv4Endpoint(*address)};
    }
    // A name with a NUL inside would be cut short by the resolver and reach another host.
    if (host.find('\0') != std::string::npos) {
        throw NetworkError("Cannot resolve host name \"" + host + "\".");
    }
    if (auto address = ipv6Endpoint(host)) {
        return {*address};
    }
    std::packaged_task<std::vector<Endpoint>()> task([host] { return lookUpAddresses(host); });
    std::future<std::vector<Endpoint>> result = task.get_future();
    std::thread(std::move(task)).detach();
    for (;;) {
        const int left = remainingMs(deadline);
        if (result.wait_for(std::chrono::milliseconds(std::min(kWaitSliceMs, left))) ==
            std::future_status::ready) {
            return result.get();
        }
        if (left == 0) {
            throw NetworkError("Cannot resolve host name \"" + host + "\": no answer within " +
                               durationText(timeoutMs) + ".");
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

// Connects the non-blocking socket `fd`, waiting in slices until `deadline`. Returns 0,
// the errno of the failure, or -1 when the deadline passed without an answer.
int connectSocket(int fd, Endpoint target, std::uint16_t port, SteadyClock::time_point deadline,
                  const WaitHook& whileWaiting) {
    if (target.address.ss_family == AF_INET6) {
        reinterpret_cast<sockaddr_in6*>(&target.address)->sin6_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in*>(&target.address)->sin_port = htons(port);
    }
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target.address), target.length) == 0) {
        return 0;
    }
    if (errno != EINPROGRESS && errno != EINTR) {
        return errno;
    }
    for (;;) {
        const int left = remainingMs(deadline);
        pollfd entry{fd, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, std::min(kWaitSliceMs, left));
        if (ready < 0 && errno != EINTR) {
            return errno;
        }
        if (ready > 0) {
            int error = 0;
            socklen_t length = sizeof error;
            if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                return errno;
            }
            return error;
        }
        // Only a wait that saw no answer counts against the deadline, however long
        // the hook took.
        if (left == 0) {
            return -1;
        }
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

}  // namespace

std::optional<std::uint32_t> parseDottedIPv4(std::string_view text) {
    std::uint32_t address = 0;
    int parts = 0;
    std::size_t i = 0;
    while (parts < 4) {
        if (parts > 0) {
            if (i >= text.size() || text[i] != '.') {
                return std::nullopt;
            }
            ++i;
        }
        const std::size_t start = i;
        std::uint32_t value = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
            if (value > 255) {
                return std::nullopt;
            }
            ++i;
        }
        if (i == start) {
            return std::nullopt;
        }
        address = (address << 8) | value;
        ++parts;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    return address;
}

TcpConnection TcpConnection::connect(const std::string& host, std::uint16_t port, int timeoutMs,
                                     const WaitHook& whileWaiting) {
    if (host.empty()) {
        throw NetworkError("Host name is empty.");
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
    const std::string target = host + " port " + std::to_string(port);
    int lastError = 0;
    for (const Endpoint& address : resolve(host, deadline, timeoutMs, whileWaiting)) {
        const int fd = ::socket(address.address.ss_family,
                                SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
        if (fd < 0) {
            throw NetworkError("Cannot create a socket: " + errnoText(errno));
        }
        TcpConnection connection(fd);
        lastError = connectSocket(fd, address, port, deadline, whileWaiting);
        if (lastError < 0) {
            throw NetworkError("Cannot connect to " + target + ": no answer within " +
                               durationText(timeoutMs) + ".");
        }
        if (lastError == 0) {
            // Receives wait in poll and sends never block, so the socket blocks again.
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
            // Each line and each answer is one write: send it at once.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return connection;
        }
    }
    throw NetworkError("Cannot connect to " + target + ": " + errnoText(lastError));
}

TcpConnection::TcpConnection(TcpConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

TcpConnection::~TcpConnection() {
    reset();
}

void TcpConnection::reset() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

TcpConnection::Wait TcpConnection::waitReadable(int timeoutMs) const {
    pollfd entry{fd_, POLLIN, 0};
    const int ready = ::poll(&entry, 1, timeoutMs);
    if (ready < 0) {
        return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    }
    if (ready == 0) {
        return Wait::TimedOut;
    }
    if ((entry.revents & POLLNVAL) != 0) {
        return Wait::Failed;
    }
    // Data, the peer's close and an error all show on the next receive.
    return Wait::Readable;
}

std::ptrdiff_t TcpConnection::receive(char* buffer, std::size_t size) const {
    for (;;) {
        const ssize_t count = ::recv(fd_, buffer, size, 0);
        if (count >= 0) {
            return count;
        }
        if (errno != EINTR) {
            return -1;
        }
    }
}

void TcpConnection::waitWritable(int timeoutMs) const {
    pollfd entry{fd_, POLLOUT, 0};
    (void)::poll(&entry, 1, timeoutMs);
}

std::ptrdiff_t TcpConnection::sendSome(std::string_view bytes) const {
    for (;;) {
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            return sent;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            return 0;
        }
        if (errno != EINTR) {
            return -errno;
        }
    }
}

void TcpConnection::shutdownSend() const {
    ::shutdown(fd_, SHUT_WR);
}

void TcpConnection::shutdownBoth() const {
    ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace vintalo
