/*
 * Checks finding the link state from kernel-style route tables and carrier files. Two pure
 * functions take the text of the IPv4 and IPv6 route tables and return the interfaces of usable
 * default routes. SystemLinkState reads both tables and a carrier file under a net directory for
 * those interfaces, giving up or a reason for down. The fixture writes these files into a
 * temporary directory and builds a fresh SystemLinkState for each read, so later writes show in
 * the next reading.
 */
#include "watch/link_state.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/hang_guard.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Header line of the IPv4 table; a table holding only this line yields no interfaces.
constexpr const char* kIPv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

// One tab-separated IPv4 row with a fixed gateway; destination, flags and mask are given in hex,
// as the table shows them.
std::string ipv4Route(const std::string& iface, const std::string& destination,
                      const std::string& flags, const std::string& mask) {
    return iface + "\t" + destination + "\t010200C0\t" + flags + "\t0\t0\t0\t" + mask +
           "\t0\t0\t0\n";
}

// One blank-separated IPv6 row with fixed middle fields; only destination, prefix length, flags
// and interface vary.
std::string ipv6Route(const std::string& destination, const std::string& prefix,
                      const std::string& flags, const std::string& iface) {
    return destination + " " + prefix +
           " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 "
           "00000002 00000000 " +
           flags + "     " + iface + "\n";
}

// An all-zero IPv6 destination, which with prefix 00 makes a default route.
const std::string kZero6(32, '0');

TEST(LinkStateTest, FindsTheInterfacesOfUsableDefaultRoutes) {
    // Only rows with zero destination and zero mask, the low flag bit set, an interface other than
    // lo and readable fields count; eth0 listed twice appears once, in first-seen order.
    const std::string ipv4 = std::string(kIPv4Header) +
                             ipv4Route("eth0", "00000000", "0003", "00000000") +
                             ipv4Route("eth0", "000200C0", "0001", "00FFFFFF") +
                             ipv4Route("wlan0", "00000000", "0003", "00000000") +
                             // down, a host route, the loopback, a broken line
                             ipv4Route("eth1", "00000000", "0002", "00000000") +
                             ipv4Route("eth2", "00000000", "0003", "FFFFFFFF") +
                             ipv4Route("lo", "00000000", "0003", "00000000") +
                             ipv4Route("eth0", "00000000", "0003", "00000000") +
                             "eth3\t00000000\n" + ipv4Route("eth4", "00000000", "zz", "00000000");
    EXPECT_THAT(defaultRouteInterfacesIPv4(ipv4), ElementsAre("eth0", "wlan0"));
    EXPECT_THAT(defaultRouteInterfacesIPv4(""), IsEmpty());
    EXPECT_THAT(defaultRouteInterfacesIPv4(kIPv4Header), IsEmpty());

    // The fd route, eth2 with prefix 40, eth3 without the low flag bit and both reject routes are
    // left out, leaving wlan0.
    const std::string ipv6 =
        ipv6Route("fd000000000000000000000000000000", "40", "00000001", "eth0") +
        ipv6Route(kZero6, "00", "00000003", "wlan0") +
        // a reject route on the loopback, as the kernel always lists; a reject route elsewhere
        ipv6Route(kZero6, "00", "00200200", "lo") + ipv6Route(kZero6, "00", "00200201", "eth1") +
        ipv6Route(kZero6, "40", "00000003", "eth2") + ipv6Route(kZero6, "00", "00000002", "eth3");
    EXPECT_THAT(defaultRouteInterfacesIPv6(ipv6), ElementsAre("wlan0"));
}

TEST(LinkStateTest, NeverTakesAPathOutOfAnInterfaceName) {
    // Interface names become directory names under net, so .., a name with a slash and a
    // 16-character name are all dropped.
    const std::string ipv4 = std::string(kIPv4Header) +
                             ipv4Route("..", "00000000", "0003", "00000000") +
                             ipv4Route("a/b", "00000000", "0003", "00000000") +
                             ipv4Route(std::string(16, 'e'), "00000000", "0003", "00000000");
    EXPECT_THAT(defaultRouteInterfacesIPv4(ipv4), IsEmpty());
}

// Route tables and interfaces written by the test, as the kernel shows them.
class SystemLinkStateTest : public ::testing::Test {
  protected:
    // The IPv4 header is added here, so callers pass rows only.
    void routes(const std::string& ipv4, const std::string& ipv6) {
        dir.write("route", std::string(kIPv4Header) + ipv4);
        dir.write("ipv6_route", ipv6);
    }
    // Carrier contents of 1 mean a carrier and 0 none, as the tests below use them.
    void carrier(const std::string& iface, const std::string& value) {
        std::filesystem::create_directories(dir.file("net/" + iface));
        dir.write("net/" + iface + "/carrier", value);
    }
    // A new reader each call, pointed at the two tables and the net directory inside the temporary
    // directory.
    LinkReading read() {
        return SystemLinkState({dir.file("route"), dir.file("ipv6_route"), dir.file("net")}).read();
    }

    test::TempDir dir;
};

TEST_F(SystemLinkStateTest, UpWithADefaultRouteWhoseInterfaceHasCarrier) {
    routes(ipv4Route("eth0", "00000000", "0003", "00000000"), "");
    carrier("eth0", "1\n");
    const LinkReading reading = read();
    EXPECT_TRUE(reading.up);
    EXPECT_EQ(reading.reason, "");
}

TEST_F(SystemLinkStateTest, DownWithoutADefaultRoute) {
    routes(ipv4Route("eth0", "000200C0", "0001", "00FFFFFF"),
           ipv6Route(kZero6, "00", "00200200", "lo"));
    carrier("eth0", "1\n");
    const LinkReading reading = read();
    EXPECT_FALSE(reading.up);
    EXPECT_EQ(reading.reason, "no default route");
}

TEST_F(SystemLinkStateTest, DownWhenNoDefaultRouteHasCarrier) {
    routes(ipv4Route("eth0", "00000000", "0003", "00000000"),
           ipv6Route(kZero6, "00", "00000003", "wlan0"));
    carrier("eth0", "0\n");
    carrier("wlan0", "0\n");
    const LinkReading reading = read();
    EXPECT_FALSE(reading.up);
    // The reason names each default-route interface without carrier, joined with and.
    EXPECT_EQ(reading.reason, "eth0 and wlan0 have no carrier");

    // One interface with carrier is enough for up.
    carrier("wlan0", "1\n");
    EXPECT_TRUE(read().up);
}

TEST_F(SystemLinkStateTest, AnIPv6DefaultRouteAloneIsEnough) {
    routes("", ipv6Route(kZero6, "00", "00000003", "eth0"));
    carrier("eth0", "1\n");
    EXPECT_TRUE(read().up);
}

TEST_F(SystemLinkStateTest, WhatCannotBeReadCountsAsUp) {
    // No route files at all.
    EXPECT_TRUE(read().up);
    // An interface without a carrier file (a tunnel, another namespace).
    routes(ipv4Route("tun0", "00000000", "0003", "00000000"), "");
    EXPECT_TRUE(read().up);
    // An empty carrier file.
    carrier("tun0", "");
    EXPECT_TRUE(read().up);
}

// Opening a FIFO for reading blocks until a writer appears, so the reader must not wait on the
// carrier file or on either table; both readings still count as up.
TEST_F(SystemLinkStateTest, AFifoInThePlaceOfAKernelFileIsNotWaitedOn) {
    const test::HangGuard guard;
    routes(ipv4Route("eth0", "00000000", "0003", "00000000"), "");
    std::filesystem::create_directories(dir.file("net/eth0"));
    ASSERT_TRUE(test::makeFifo(dir.file("net/eth0/carrier")));
    EXPECT_TRUE(read().up);
    ASSERT_TRUE(test::makeFifo(dir.file("route")));
    ASSERT_TRUE(test::makeFifo(dir.file("ipv6_route")));
    EXPECT_TRUE(read().up);
}

TEST(SystemLinkState, ReadsThisMachine) {
    // Whatever the machine's link is, reading it works and gives a reason when down.
    const LinkReading reading = SystemLinkState().read();
    EXPECT_TRUE(reading.up || !reading.reason.empty());
}

}  // namespace
}  // namespace vintalo
