// The router's own side: the default route's gateway read from the route table and tried
// on several ports at once, and the probe --gateway names, which passes on any answer.

#include "watch/router_check.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "watch/link_state.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A listening TCP socket on a loopback address: connections are taken by the kernel.
class Listener {
  public:
    explicit Listener(const char* host) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        ::inet_pton(AF_INET, host, &address.sin_addr);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 16), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~Listener() { close(); }
    void close() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    std::uint16_t port() const { return port_; }

  private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

// A free port on `host`: bound, then let go.
std::uint16_t closedPort(const char* host) {
    Listener listener(host);
    return listener.port();
}

// The route table's line of a default route through `gateway`, the address written as
// the kernel does (the number its bytes make in memory).
std::string defaultRouteVia(const char* gateway, const char* flags = "0003") {
    in_addr address{};
    ::inet_pton(AF_INET, gateway, &address);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(address.s_addr));
    return std::string("eth0\t00000000\t") + hex + "\t" + flags + "\t0\t0\t0\t00000000\t0\t0\t0\n";
}

constexpr const char* kHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(RouterCheckTest, FindsTheGatewaysOfTheDefaultRoutes) {
    const std::string table =
        std::string(kHeader) + defaultRouteVia("192.168.1.1") +
        // no gateway flag, a gateway of 0, a route that is down, the same one again
        defaultRouteVia("10.0.0.1", "0001") + defaultRouteVia("0.0.0.0") +
        defaultRouteVia("10.0.0.2", "0002") + defaultRouteVia("192.168.1.1") +
        defaultRouteVia("10.0.0.3");
    EXPECT_THAT(defaultGatewaysIPv4(table), ElementsAre("192.168.1.1", "10.0.0.3"));
    EXPECT_THAT(defaultGatewaysIPv4(kHeader), IsEmpty());
}

TEST(RouterCheckTest, TheDefaultGatewayIsUpWhenAnyOfItsPortsTakesAConnection) {
    test::TempDir dir;
    const std::string routes = dir.path() + "/route";
    std::ofstream(routes) << kHeader << defaultRouteVia("127.0.0.81");
    Listener open("127.0.0.81");
    const std::uint16_t shut = closedPort("127.0.0.81");

    EXPECT_TRUE(DefaultGatewayCheck(routes, {shut, open.port()}, 2000).run().value().passed);
    open.close();
    const std::optional<ProbeOutcome> down =
        DefaultGatewayCheck(routes, {shut, open.port()}, 2000).run();
    ASSERT_TRUE(down);
    EXPECT_FALSE(down->passed);
    EXPECT_THAT(down->error, HasSubstr("the router 127.0.0.81 takes no connection on tcp "));

    // No default route through a gateway, or no table: no router to ask.
    std::ofstream(routes) << kHeader;
    EXPECT_FALSE(DefaultGatewayCheck(routes, {open.port()}, 2000).run());
    EXPECT_FALSE(DefaultGatewayCheck(dir.path() + "/none", {open.port()}, 2000).run());
}

TEST(RouterCheckTest, TheNamedRouterPassesOnAnyAnswer) {
    test::HttpTestServer router([](const test::HttpTestRequest&,
                                   std::size_t) { return test::answer("503 Service Unavailable"); },
                                "127.0.0.82");
    const auto check = [](const std::string& text) {
        const ParsedProbe parsed = parseGatewayProbe(text);
        EXPECT_TRUE(parsed.probe) << parsed.error;
        Probe probe = *parsed.probe;
        probe.timeoutMs = 2000;
        return makeGatewayCheck(probe)->run().value();
    };
    EXPECT_TRUE(check(router.url("/")).passed);
    const std::uint16_t shut = closedPort("127.0.0.82");
    EXPECT_FALSE(check("http://127.0.0.82:" + std::to_string(shut) + "/").passed);
    EXPECT_FALSE(check("tcp://127.0.0.82:" + std::to_string(shut)).passed);
    // TLS to a server that speaks none: the connection was made, so the router is there.
    Listener plain("127.0.0.82");
    EXPECT_TRUE(check("https://127.0.0.82:" + std::to_string(plain.port()) + "/").passed);
}

}  // namespace
}  // namespace vintalo
