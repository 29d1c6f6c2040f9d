#include "net/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

// A listening socket on ::1 with a port of its own; or only bound, so that a connect is
// refused.
class Ipv6Listener {
  public:
    explicit Ipv6Listener(bool listening = true) {
        fd_ = ::socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in6 address{};
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            (listening && ::listen(fd_, 4) != 0) ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            available_ = false;
            return;
        }
        port_ = ntohs(address.sin6_port);
    }
    ~Ipv6Listener() { ::close(fd_); }
    Ipv6Listener(const Ipv6Listener&) = delete;
    Ipv6Listener& operator=(const Ipv6Listener&) = delete;

    bool available() const { return available_; }
    std::uint16_t port() const { return port_; }
    // True when a client came within a second.
    bool accepted() const {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, 1000) != 1) {
            return false;
        }
        const int client = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        ::close(client);
        return client >= 0;
    }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
    bool available_ = true;
};

TEST(TcpConnection, ConnectsToAnIPv6Address) {
    Ipv6Listener listener;
    if (!listener.available()) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    TcpConnection connection = TcpConnection::connect("::1", listener.port(), 2000, {});
    EXPECT_TRUE(listener.accepted());
    EXPECT_EQ(connection.sendSome("x"), 1);
}

TEST(TcpConnection, ARefusedIPv6AddressNamesHostAndPort) {
    Ipv6Listener refusing(false);
    if (!refusing.available()) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    try {
        TcpConnection::connect("::1", refusing.port(), 2000, {});
        FAIL() << "connected";
    } catch (const NetworkError& error) {
        EXPECT_EQ(std::string(error.what()), "Cannot connect to ::1 port " +
                                                 std::to_string(refusing.port()) +
                                                 ": Connection refused");
    }
}

// Runs `body` in a child process whose /etc/hosts is `hosts` (a mount namespace of its
// own, so nothing changes for anyone else). Returns the child's exit code, or -1 when
// such a namespace cannot be made here (no root).
int withHostsFile(const std::string& hosts, const std::function<int()>& body) {
    test::TempDir dir;
    const std::string path = dir.write("hosts", hosts);
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(path.c_str(), "/etc/hosts", nullptr, MS_BIND, nullptr) != 0) {
            ::_exit(100);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 101;
    return code == 100 ? -1 : code;
}

TEST(TcpConnection, ANameThatResolvesToIPv6TooIsTriedAddressByAddress) {
    Ipv6Listener listener;
    if (!listener.available()) {
        GTEST_SKIP() << "no IPv6 loopback here";
    }
    const std::uint16_t port = listener.port();
    // Nothing listens on 127.0.0.1 at the IPv6 listener's port: whichever address comes
    // first, the connection reaches ::1.
    const int code = withHostsFile(
        "127.0.0.1 dual.vintalo.test\n::1 dual.vintalo.test\n::1 six.vintalo.test\n", [port] {
            for (const char* name : {"six.vintalo.test", "dual.vintalo.test"}) {
                try {
                    TcpConnection::connect(name, port, 2000, {});
                } catch (const NetworkError& error) {
                    std::fprintf(stderr, "%s: %s\n", name, error.what());
                    return 1;
                }
            }
            return 0;
        });
    if (code < 0) {
        GTEST_SKIP() << "cannot give a child a hosts file of its own here (needs root)";
    }
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(listener.accepted());
    EXPECT_TRUE(listener.accepted());
}

}  // namespace
}  // namespace vintalo
