#pragma once

// A TLS server for tests on a loopback address that hands what it decrypts to a plain
// HttpTestServer (the back) and encrypts its answers, so an https test reads the requests
// from the back as an http test does. It counts the handshakes it completed and the bytes
// it decrypted: a client that gives up after the handshake leaves both the back and that
// count empty. Every connection ends when either side closes or the front is destroyed.

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_server.h"
#include "support/test_certificate.h"

namespace vintalo::test {

class TlsTestFront {
  public:
    TlsTestFront(const TestCertificate& certificate, const HttpTestServer& back,
                 std::string host = "127.0.0.1")
        : context_(SSL_CTX_new(TLS_server_method()), &SSL_CTX_free),
          host_(std::move(host)),
          backPort_(back.port()) {
        // A client that hangs up makes a write fail with EPIPE rather than end the test.
        ::signal(SIGPIPE, SIG_IGN);
        if (!context_ || SSL_CTX_use_certificate(context_.get(), certificate.certificate()) != 1 ||
            SSL_CTX_use_PrivateKey(context_.get(), certificate.key()) != 1) {
            throw std::runtime_error("tls test front: bad certificate");
        }
        sockaddr_in address = loopbackAddress(host_, 0);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0) {
            throw std::runtime_error("tls test front: cannot listen");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        acceptor_ = std::thread([this] { acceptLoop(); });
    }
    ~TlsTestFront() {
        stop_ = true;
        acceptor_.join();
        for (std::thread& connection : connections_) {
            connection.join();
        }
        ::close(listener_);
    }
    TlsTestFront(const TlsTestFront&) = delete;
    TlsTestFront& operator=(const TlsTestFront&) = delete;

    int port() const { return port_; }
    std::string origin() const { return "https://" + host_ + ":" + std::to_string(port_); }
    std::string url(const std::string& path) const { return origin() + path; }

    int handshakes() const { return handshakes_; }
    // Waits until every connection the clients have closed is done with, so that no byte
    // sent on one is still on its way; then the count of bytes decrypted.
    std::size_t decryptedBytes() const {
        const auto end =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerWaitMs);
        while (open_ > 0 && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return decrypted_;
    }

  private:
    static sockaddr_in loopbackAddress(const std::string& host, int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        if (::inet_pton(AF_INET, host.c_str(), &address.sin_addr) != 1 ||
            (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
            throw std::runtime_error("tls test front: not a loopback address: " + host);
        }
        return address;
    }

    void acceptLoop() {
        while (!stop_) {
            pollfd entry{listener_, POLLIN, 0};
            if (::poll(&entry, 1, 20) == 1) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    ++open_;
                    connections_.emplace_back([this, fd] { serve(fd); });
                }
            }
        }
    }

    void serve(int fd) {
        // Bounds every blocking read and write of the handshake and of a record.
        const timeval limit{kServerWaitMs / 1000, 0};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        const std::unique_ptr<SSL, decltype(&SSL_free)> ssl(SSL_new(context_.get()), &SSL_free);
        SSL_set_fd(ssl.get(), fd);
        SSL_clear_mode(ssl.get(), SSL_MODE_AUTO_RETRY);
        int back = -1;
        if (SSL_accept(ssl.get()) == 1) {
            ++handshakes_;
            back = pump(ssl.get(), fd);
        }
        ERR_clear_error();
        if (back >= 0) {
            ::close(back);
        }
        ::close(fd);
        --open_;
    }

    // Passes bytes both ways until one side closes; returns the back connection, if made.
    // A connection the client keeps open counts as open until the front is destroyed.
    int pump(SSL* ssl, int fd) {
        int back = -1;
        char chunk[16384];
        while (!stop_) {
            pollfd entries[2] = {{fd, POLLIN, 0}, {back, POLLIN, 0}};
            if (SSL_pending(ssl) == 0 && ::poll(entries, back < 0 ? 1 : 2, 20) <= 0) {
                continue;
            }
            if (SSL_pending(ssl) > 0 || entries[0].revents != 0) {
                const int n = SSL_read(ssl, chunk, sizeof chunk);
                if (n <= 0) {
                    if (SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) {
                        continue;
                    }
                    return back;
                }
                decrypted_ += static_cast<std::size_t>(n);
                if (back < 0) {
                    back = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    const sockaddr_in address = loopbackAddress("127.0.0.1", backPort_);
                    if (::connect(back, reinterpret_cast<const sockaddr*>(&address),
                                  sizeof address) != 0) {
                        return back;
                    }
                }
                if (::send(back, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) {
                    return back;
                }
            }
            if (back >= 0 && entries[1].revents != 0) {
                const ssize_t n = ::recv(back, chunk, sizeof chunk, 0);
                if (n <= 0 || SSL_write(ssl, chunk, static_cast<int>(n)) != n) {
                    return back;
                }
            }
        }
        return back;
    }

    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context_;
    std::string host_;
    int backPort_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> handshakes_{0};
    std::atomic<std::size_t> decrypted_{0};
    std::atomic<int> open_{0};
    std::vector<std::thread> connections_;  // the acceptor's own until it has ended
    std::thread acceptor_;
};

}  // namespace vintalo::test
