/*
 * Resolves a host to IPv4 addresses and opens a TCP connection to the first one that accepts,
 * trying them in the resolver's order. TcpConnection owns the socket descriptor: a move hands it
 * over and leaves -1 behind, and reset or the destructor closes it. waitReadable and receive carry
 * the reading side. sendAll writes without blocking and polls between attempts, so another thread
 * can stop a stalled send through the `abandon` flag.
 */
#include "telnet/tcp_connection.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <utility>
#include <vector>

namespace vintalo {

namespace {

// A full send buffer is retried at this interval, so a raised `abandon` is seen within about 50
// ms.
constexpr int kSendRetryMs = 50;

std::string errnoText(int error) {
    return std::system_category().message(error);
}

// Dotted text bypasses the resolver. Otherwise only IPv4 stream results are kept, in host byte
// order and in the resolver's order; throws NetworkError when none remain.
std::vector<std::uint32_t> resolveIPv4(const std::string& host) {
    if (auto address = parseDottedIPv4(host)) {
        return {*address};
    }
    // A name with a NUL inside would be cut short by the resolver and reach another host.
    if (host.find('\0') != std::string::npos) {
        throw NetworkError("Cannot resolve host name \"" + host + "\".");
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        throw NetworkError("Cannot resolve host name \"" + host + "\": " + ::gai_strerror(status));
    }
    std::vector<std::uint32_t> addresses;
    for (const addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr != nullptr) {
            const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
            // Converted to host order because connectSocket applies htonl again.
            addresses.push_back(ntohl(ipv4->sin_addr.s_addr));
        }
    }
    ::freeaddrinfo(found);
    if (addresses.empty()) {
        throw NetworkError("Cannot resolve host name \"" + host + "\".");
    }
    return addresses;
}

// Connects `fd`, waiting as long as the system's own attempt lasts. Returns 0 or errno.
int connectSocket(int fd, std::uint32_t address, std::uint16_t port) {
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    target.sin_addr.s_addr = htonl(address);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0) {
        return 0;
    }
    // Other errors go back to the caller, which then tries the next address.
    if (errno != EINTR) {
        return errno;
    }
    // Interrupted by a signal: the connect goes on in the background; wait for its end.
    pollfd entry{fd, POLLOUT, 0};
    // No timeout: this waits as long as the interrupted connect itself would have.
    while (::poll(&entry, 1, -1) < 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    int error = 0;
    socklen_t length = sizeof error;
    // SO_ERROR holds the result of the background connect: 0 on success, otherwise its errno.
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        return errno;
    }
    return error;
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
            // The check runs after each digit, so a long run of digits cannot overflow the value.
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

TcpConnection TcpConnection::connect(const std::string& host, std::uint16_t port) {
    if (host.empty()) {
        throw NetworkError("Host name is empty.");
    }
    // Only the last address's failure reaches the error message.
    int lastError = 0;
    for (const std::uint32_t address : resolveIPv4(host)) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
        if (fd < 0) {
            throw NetworkError("Cannot create a socket: " + errnoText(errno));
        }
        // Wrapping the descriptor at once closes it when this address fails and the loop moves on.
        TcpConnection connection(fd);
        lastError = connectSocket(fd, address, port);
        if (lastError == 0) {
            // Each line and each answer is one write: send it at once.
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return connection;
        }
    }
    throw NetworkError("Cannot connect to " + host + " port " + std::to_string(port) + ": " +
                       errnoText(lastError));
}

TcpConnection::TcpConnection(TcpConnection&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

TcpConnection& TcpConnection::operator=(TcpConnection&& other) noexcept {
    // Without this check, a self-move would close the socket and then keep -1.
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
        // A signal is reported as a timeout, so the caller simply polls again.
        return errno == EINTR ? Wait::TimedOut : Wait::Failed;
    }
    if (ready == 0) {
        return Wait::TimedOut;
    }
    // Hang-ups and errors fall through to Readable, because the next recv reports them.
    if ((entry.revents & POLLNVAL) != 0) {
        return Wait::Failed;
    }
    // Data, the peer's close and an error all show on the next receive.
    return Wait::Readable;
}

// Returns the byte count, 0 once the peer has closed its sending side, or -1 with errno set;
// retries when interrupted.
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

// Returns 0 when every byte has gone, ECANCELED once `abandon` is set, and otherwise the errno of
// the failure. MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE. MSG_DONTWAIT makes
// a full buffer return EAGAIN, so `abandon` is checked between waits.
int TcpConnection::sendAll(std::string_view bytes, const std::atomic<bool>* abandon) const {
    while (!bytes.empty()) {
        if (abandon != nullptr && abandon->load()) {
            return ECANCELED;
        }
        const ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            bytes.remove_prefix(static_cast<std::size_t>(sent));
            continue;
        }
        if (errno == EINTR) {
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            return errno;
        }
        // The peer is not taking data: wait a little, then look at `abandon` again.
        pollfd entry{fd_, POLLOUT, 0};
        if (::poll(&entry, 1, kSendRetryMs) < 0 && errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

// Half-close: the peer sees end of stream, while this side can still receive.
void TcpConnection::shutdownSend() const {
    ::shutdown(fd_, SHUT_WR);
}

}  // namespace vintalo
