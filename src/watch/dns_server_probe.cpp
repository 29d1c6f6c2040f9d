/*
 * Asks one DNS server directly over UDP for the A records of a name. It passes when the server
 * answers with no error and either an address or a truncated answer. ask() opens a connected,
 * non-blocking socket, sends one query with a fresh id, and polls until a deadline fixed at its
 * start, skipping replies that do not match the query. run() times ask() and builds the outcome
 * from its message, where an empty message means a pass.
 */
#include "watch/dns_server_probe.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "text/duration_text.h"
#include "watch/dns_message.h"

namespace vintalo {

namespace {

// A socket closed however the run ends.
class Socket {
  public:
    // Owns the descriptor; a negative value, from a failed socket(), is never closed.
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

  private:
    int fd_;
};

// Two random bytes without blocking. When getrandom cannot give both, it uses the low 16 bits of
// the steady clock's tick count.
std::uint16_t newQueryId() {
    std::uint16_t id = 0;
    if (::getrandom(&id, sizeof id, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof id)) {
        id = static_cast<std::uint16_t>(
            std::chrono::steady_clock::now().time_since_epoch().count() & 0xFFFF);
    }
    return id;
}

}  // namespace

DnsServerProbe::DnsServerProbe(std::string name, std::string server, std::uint16_t port,
                               int timeoutMs)
    : name_(std::move(name)), server_(std::move(server)), port_(port), timeoutMs_(timeoutMs) {}

ProbeOutcome DnsServerProbe::run() {
    const auto start = std::chrono::steady_clock::now();
    ProbeOutcome outcome;
    outcome.error = ask();
    outcome.passed = outcome.error.empty();
    outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - start)
                     .count();
    return outcome;
}

std::string DnsServerProbe::ask() {
    // Fixed once, so socket setup and every skipped reply count against the one time-out.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs_);
    // The text for messages gets ":port" only for a port other than 53, for example "server:5353".
    const std::string server = server_ + (port_ == 53 ? "" : ":" + std::to_string(port_));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port_);
    // inet_pton accepts only IPv4 text, so a host name given as the server is refused here.
    if (::inet_pton(AF_INET, server_.c_str(), &address.sin_addr) != 1) {
        return "\"" + server_ + "\" is no IPv4 address";
    }
    const Socket socket(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd() < 0) {
        return std::string("cannot open a UDP socket: ") + std::strerror(errno);
    }
    // Connected, so the kernel drops datagrams from anyone else and reports an ICMP refusal.
    if (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return "cannot reach the DNS server " + server + ": " + std::strerror(errno);
    }
    const std::uint16_t id = newQueryId();
    const std::vector<std::uint8_t> query = dnsQuery(id, name_);
    if (query.empty()) {
        return "\"" + name_ + "\" cannot be asked of a DNS server";
    }
    if (::send(socket.fd(), query.data(), query.size(), MSG_NOSIGNAL) < 0) {
        return "cannot ask the DNS server " + server + ": " + std::strerror(errno);
    }
    std::vector<std::uint8_t> buffer(kLargestDnsAnswer);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        // Checked before each poll, so a stream of non-matching replies cannot keep the probe
        // waiting past the deadline.
        if (left <= 0) {
            return "no answer from the DNS server " + server + " within " +
                   durationText(timeoutMs_);
        }
        pollfd entry{socket.fd(), POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) {
            return std::string("cannot wait for the DNS server: ") + std::strerror(errno);
        }
        // A poll interrupted by a signal or timed out loops back, and the next pass recomputes the
        // time left or ends at the deadline.
        if (ready <= 0) {
            continue;
        }
        // The buffer holds kLargestDnsAnswer bytes, so a longer datagram is cut, and the parser
        // then sees it as a message cut short.
        const ssize_t got = ::recv(socket.fd(), buffer.data(), buffer.size(), 0);
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                continue;
            }
            // On a connected UDP socket, an ICMP port-unreachable reply to the query shows up as
            // ECONNREFUSED on the recv.
            if (errno == ECONNREFUSED) {
                return "the DNS server " + server + " refused the query (no server on that port)";
            }
            return "no answer from the DNS server " + server + ": " + std::strerror(errno);
        }
        const DnsAnswer answer =
            parseDnsAnswer(buffer.data(), static_cast<std::size_t>(got), id, name_);
        if (!answer.matches) {
            continue;  // a late answer to an earlier query, or no answer at all
        }
        // A non-zero rcode fails the probe even when the answer also lists addresses.
        if (answer.rcode != 0) {
            return "the DNS server " + server + " answered " + dnsRcodeText(answer.rcode) +
                   " for \"" + name_ + "\"";
        }
        // A truncated answer without addresses still passes, since its cut-off part may have held
        // them.
        if (answer.addresses.empty() && !answer.truncated) {
            return "the DNS server " + server + " gave no address for \"" + name_ + "\"";
        }
        return {};
    }
}

}  // namespace vintalo
