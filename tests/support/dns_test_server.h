#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace vintalo::test {

// A DNS server over UDP on a loopback address of its own: it answers every A query for
// any name with one address, or, once told to fail, with SERVFAIL. Each answer repeats
// the query's id and question as a real server does.
class DnsTestServer {
  public:
    explicit DnsTestServer(const char* host) : host_(host) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, host, &address.sin_addr);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("dns test server: cannot bind");
        }
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~DnsTestServer() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    DnsTestServer(const DnsTestServer&) = delete;
    DnsTestServer& operator=(const DnsTestServer&) = delete;

    // Names fail (SERVFAIL) while set.
    void failNames(bool fail) { fail_ = fail; }
    int queries() const { return queries_; }
    // "dns://NAME?server=HOST:PORT"
    std::string probe(const std::string& name) const {
        return "dns://" + name + "?server=" + host_ + ":" + std::to_string(port_);
    }

  private:
    void serve() {
        std::vector<std::uint8_t> buffer(1500);
        while (!stop_) {
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 5) != 1) {
                continue;
            }
            sockaddr_in from{};
            socklen_t length = sizeof from;
            const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0,
                                           reinterpret_cast<sockaddr*>(&from), &length);
            if (got < 12) {
                continue;
            }
            ++queries_;
            std::vector<std::uint8_t> reply(buffer.begin(), buffer.begin() + got);
            const bool fail = fail_;
            reply[2] = 0x81;                // an answer, recursion desired
            reply[3] = fail ? 0x82 : 0x80;  // recursion available; SERVFAIL or none
            reply[7] = fail ? 0 : 1;        // one answer record
            reply[8] = reply[9] = reply[10] = reply[11] = 0;
            if (!fail) {
                // The question's name by a pointer to offset 12, A, IN, TTL 60, 10.0.0.1.
                const std::uint8_t record[] = {0xC0, 0x0C, 0, 1, 0,  1, 0, 0,
                                               0,    60,   0, 4, 10, 0, 0, 1};
                reply.insert(reply.end(), std::begin(record), std::end(record));
            }
            ::sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from),
                     length);
        }
    }

    std::string host_;
    int fd_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<bool> fail_{false};
    std::atomic<int> queries_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace vintalo::test
