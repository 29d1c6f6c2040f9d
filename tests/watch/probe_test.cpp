#include "watch/probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

using ::testing::HasSubstr;

TEST(ProbeTest, ReadsEachFormAndWritesItBack) {
    const struct {
        std::string text;
        Probe::Kind kind;
        std::string url;
        std::string host;
        int port;
        std::string written;
    } cases[] = {
        {"http://connectivitycheck.example/generate_204", Probe::Kind::Http,
         "http://connectivitycheck.example/generate_204", "", 0,
         "http://connectivitycheck.example/generate_204"},
        {"HTTPS://example.org", Probe::Kind::Http, "https://example.org/", "", 0,
         "https://example.org/"},
        {"http://127.0.0.1:8080/a b?x=1", Probe::Kind::Http, "http://127.0.0.1:8080/a%20b?x=1", "",
         0, "http://127.0.0.1:8080/a%20b?x=1"},
        {"http://[::1]:80/", Probe::Kind::Http, "http://[::1]:80/", "", 0, "http://[::1]:80/"},
        {"tcp://192.168.1.1:23", Probe::Kind::Tcp, "", "192.168.1.1", 23, "tcp://192.168.1.1:23"},
        {"TCP://router.lan:080", Probe::Kind::Tcp, "", "router.lan", 80, "tcp://router.lan:80"},
        {"tcp://a:65535", Probe::Kind::Tcp, "", "a", 65535, "tcp://a:65535"},
        {"dns://example.org", Probe::Kind::Dns, "", "example.org", 0, "dns://example.org"},
        {"dns://example.org.", Probe::Kind::Dns, "", "example.org.", 0, "dns://example.org."},
        {"Dns://my_host-1", Probe::Kind::Dns, "", "my_host-1", 0, "dns://my_host-1"},
        {"dns://router.lan?server=192.168.1.1", Probe::Kind::Dns, "", "router.lan", 53,
         "dns://router.lan?server=192.168.1.1"},
        {"dns://a.lan?server=127.0.0.1:5353", Probe::Kind::Dns, "", "a.lan", 5353,
         "dns://a.lan?server=127.0.0.1:5353"},
        {"dns://a.lan?server=127.0.0.1:53", Probe::Kind::Dns, "", "a.lan", 53,
         "dns://a.lan?server=127.0.0.1"},
    };
    for (const auto& c : cases) {
        const ParsedProbe parsed = parseProbe(c.text);
        ASSERT_TRUE(parsed.probe) << c.text << ": " << parsed.error;
        EXPECT_TRUE(parsed.error.empty()) << c.text;
        const Probe& probe = *parsed.probe;
        EXPECT_EQ(probe.kind, c.kind) << c.text;
        EXPECT_EQ(probe.url, c.url) << c.text;
        EXPECT_EQ(probe.host, c.host) << c.text;
        EXPECT_EQ(probe.port, c.port) << c.text;
        EXPECT_EQ(probe.timeoutMs, kProbeTimeoutMs) << c.text;
        EXPECT_EQ(probeText(probe), c.written) << c.text;
        const ParsedProbe again = parseProbe(probeText(probe));
        ASSERT_TRUE(again.probe) << c.text;
        EXPECT_EQ(*again.probe, probe) << c.text;
    }
}

TEST(ProbeTest, RefusesWhatIsNoProbeAndSaysWhy) {
    const struct {
        std::string text;
        std::string why;
    } cases[] = {
        {"", "is no probe; use http://URL, https://URL, tcp://HOST:PORT or dns://NAME"},
        {"8.8.8.8", "is no probe"},
        {"ping", "ICMP is not offered"},
        {"icmp://8.8.8.8", "ICMP is not offered"},
        {"ftp://example.org/", "is no probe"},
        {" http://example.org/", "is no probe"},
        {"example.org/generate_204", "is no probe"},
        {"http://", "\"http://\": "},
        {"http://user:secret@example.org/", "no user name or password"},
        {"http://:secret@example.org/", "no user name or password"},
        {"http://exa mple.org/", "\"http://exa mple.org/\": "},
        {"tcp://router.lan", "names a port"},
        {"dns://a.lan?server=", "an IPv4 address"},
        {"dns://a.lan?server=router.lan", "an IPv4 address"},
        {"dns://a.lan?server=1.2.3", "an IPv4 address"},
        {"dns://a.lan?server=1.2.3.4:0", "a number from 1 to 65535"},
        {"dns://a.lan?server=1.2.3.4:", "a number from 1 to 65535"},
        {"dns://a.lan?srv=1.2.3.4", "only ?server=ADDR[:PORT]"},
        {"dns://?server=1.2.3.4", "no host name"},
        {"tcp://router.lan:", "a number from 1 to 65535"},
        {"tcp://router.lan:0", "a number from 1 to 65535"},
        {"tcp://router.lan:65536", "a number from 1 to 65535"},
        {"tcp://router.lan:99999999999999999999", "a number from 1 to 65535"},
        {"tcp://router.lan:+80", "a number from 1 to 65535"},
        {"tcp://router.lan:80/", "a number from 1 to 65535"},
        {"tcp://:80", "no host name"},
        {"tcp://[::1]:80", "IPv4 hosts and host names only"},
        {"tcp://a..b:80", "1 to 63 characters"},
        {"tcp://a b:80", "only letters, digits"},
        {"tcp://a\n:80", "only letters, digits"},
        {"dns://", "no host name"},
        {"dns://8.8.8.8", "is an address"},
        {"dns://127.1", "is an address"},
        {"dns://0x7f000001", "is an address"},
        {"dns://.example.org", "1 to 63 characters"},
        {"dns://example..org", "1 to 63 characters"},
        {"dns://example.org/", "only letters, digits"},
        {"dns://" + std::string(64, 'a') + ".org", "1 to 63 characters"},
        {"dns://" + std::string(50, 'a') + "." + std::string(50, 'b') + "." + std::string(50, 'c') +
             "." + std::string(50, 'd') + "." + std::string(50, 'e'),
         "253 characters at most"},
    };
    for (const auto& c : cases) {
        const ParsedProbe parsed = parseProbe(c.text);
        EXPECT_FALSE(parsed.probe) << c.text;
        EXPECT_THAT(parsed.error, HasSubstr(c.why)) << c.text;
    }
}

TEST(ProbeTest, TheRoutersProbeIsHttpOrTcp) {
    EXPECT_TRUE(parseGatewayProbe("http://192.168.1.1/").probe);
    EXPECT_TRUE(parseGatewayProbe("tcp://192.168.1.1:22").probe);
    EXPECT_THAT(parseGatewayProbe("dns://a.lan?server=192.168.1.1").error,
                HasSubstr("the router is probed by http://URL, https://URL or tcp://HOST:PORT"));
    EXPECT_THAT(parseGatewayProbe("ping").error, HasSubstr("ICMP is not offered"));
}

TEST(ProbeTest, SaysWhichProbesNeedANameLookedUp) {
    const struct {
        const char* text;
        bool byName;
    } cases[] = {
        {"http://connectivitycheck.example/generate_204", true},
        {"http://1.1.1.1/", false},
        {"https://[2606:4700::1111]/", false},
        {"tcp://192.168.1.1:80", false},
        {"tcp://router.lan:80", true},
        {"dns://example.org", true},
        {"dns://example.org?server=192.168.1.1", true},
    };
    for (const auto& c : cases) {
        const ParsedProbe parsed = parseProbe(c.text);
        ASSERT_TRUE(parsed.probe) << c.text;
        EXPECT_EQ(asksByName(*parsed.probe), c.byName) << c.text;
    }
}

}  // namespace
}  // namespace vintalo
