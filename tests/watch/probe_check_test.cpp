#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "support/dns_test_server.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"
#include "support/tls_test_front.h"
#include "watch/dns_probe.h"
#include "watch/dns_server_probe.h"
#include "watch/http_probe.h"
#include "watch/probe_check.h"
#include "watch/tcp_probe.h"

namespace vintalo {
namespace {

using test::answer;
using test::HttpTestAnswer;
using test::HttpTestRequest;
using test::HttpTestServer;
using ::testing::HasSubstr;

constexpr const char* kHost = "127.0.0.71";
constexpr int kShortMs = 300;

// An address that is no connectivity check: any 2xx passes.
TEST(HttpProbeTest, A2xxAnswerPassesAnythingElseFailsAndSaysWhat) {
    const struct {
        std::string reply;
        bool passes;
        std::string error;
    } cases[] = {
        {"HTTP/1.1 204 No Content\r\n\r\n", true, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello", true, ""},
        // A body without end: the status is known at its first byte.
        {"HTTP/1.1 200 OK\r\n\r\nendless", true, ""},
        {"HTTP/1.1 302 Found\r\nLocation: http://portal.lan/\r\nContent-Length: 0\r\n\r\n", false,
         "answered 302 (a redirect"},
        {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", false, "answered 503"},
        {"garbage\r\n\r\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        HttpTestServer server(
            [&](const HttpTestRequest&, std::size_t) {
                return test::rawAnswer(c.reply, HttpTestAnswer::Then::HangUp);
            },
            kHost);
        HttpProbe probe(server.url("/status"), 2000);
        const ProbeOutcome outcome = probe.run();
        EXPECT_EQ(outcome.passed, c.passes) << outcome.error;
        EXPECT_THAT(outcome.error, HasSubstr(c.error));
        EXPECT_EQ(outcome.error.empty(), c.passes);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].requestLine(), "GET /status HTTP/1.1");
    }
}

// A connectivity-check address expects 204: a page instead, a redirect to another host
// and 511 are a captive portal's answers.
TEST(HttpProbeTest, AConnectivityCheckThatGetsAPageFailsAsAPortal) {
    const struct {
        std::string reply;
        bool passes;
        bool unexpected;
        std::string error;
    } cases[] = {
        {"HTTP/1.1 204 No Content\r\n\r\n", true, false, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", true, false, ""},
        {"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 23\r\n\r\n"
         "<html>Sign in</html>\r\n",
         false, true, "answered 200 with a page where 204 was expected"},
        {"HTTP/1.1 302 Found\r\nLocation: http://portal.lan/login\r\nContent-Length: 0\r\n\r\n",
         false, true, "a redirect to another host"},
        {"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n\r\n", false, false,
         "answered 302 (a redirect, as"},
        {"HTTP/1.1 511 Network Authentication Required\r\nContent-Length: 0\r\n\r\n", false, true,
         "a captive portal"},
        {"HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n", false, false,
         "answered 503"},
    };
    for (const char* path : {"/generate_204", "/gen_204", "/check/204?x=1"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(path) + " " + c.reply);
            HttpTestServer server(
                [&](const HttpTestRequest&, std::size_t) {
                    return test::rawAnswer(c.reply, HttpTestAnswer::Then::HangUp);
                },
                kHost);
            HttpProbe probe(server.url(path), 2000);
            const ProbeOutcome outcome = probe.run();
            EXPECT_EQ(outcome.passed, c.passes) << outcome.error;
            EXPECT_EQ(outcome.unexpected, c.unexpected) << outcome.error;
            EXPECT_THAT(outcome.error, HasSubstr(c.error));
        }
    }
}

TEST(HttpProbeTest, OnlyAConnectivityCheckPathExpects204) {
    EXPECT_EQ(expectationOf("http://connectivitycheck.gstatic.com/generate_204"),
              HttpExpect::NoContent);
    EXPECT_EQ(expectationOf("http://www.google.com/gen_204"), HttpExpect::NoContent);
    EXPECT_EQ(expectationOf("http://192.168.1.1/204"), HttpExpect::NoContent);
    EXPECT_EQ(expectationOf("http://192.168.1.1/generate_204?x=1"), HttpExpect::NoContent);
    EXPECT_EQ(expectationOf("http://192.168.1.1/generate_204/"), HttpExpect::Success);
    EXPECT_EQ(expectationOf("http://192.168.1.1/2041"), HttpExpect::Success);
    EXPECT_EQ(expectationOf("http://192.168.1.1/?p=204"), HttpExpect::Success);
    EXPECT_EQ(expectationOf("https://example.org/"), HttpExpect::Success);
}

TEST(HttpProbeTest, EveryRunMakesItsOwnConnectionAndGoesPastAnyProxy) {
    // A proxy of the environment that does not exist: a probe that used it would fail.
    ::setenv("http_proxy", "http://127.0.0.79:9", 1);
    ::setenv("HTTP_PROXY", "http://127.0.0.79:9", 1);
    HttpTestServer server(
        [](const HttpTestRequest&, std::size_t) { return answer("204 No Content"); }, kHost);
    HttpProbe probe(server.url("/"), 2000);
    for (int i = 0; i < 3; ++i) {
        const ProbeOutcome outcome = probe.run();
        EXPECT_TRUE(outcome.passed) << outcome.error;
    }
    ::unsetenv("http_proxy");
    ::unsetenv("HTTP_PROXY");
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST(HttpProbeTest, SilenceAndARefusedPortFailWithinTheTimeOut) {
    HttpTestServer silent(
        [](const HttpTestRequest&, std::size_t) {
            return test::rawAnswer("", HttpTestAnswer::Then::Stall);
        },
        kHost);
    HttpProbe quiet(silent.url("/"), kShortMs);
    const ProbeOutcome outcome = quiet.run();
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.error, "no answer within 300 ms");
    EXPECT_GE(outcome.ms, kShortMs - 5);
    EXPECT_LT(outcome.ms, kShortMs + 1500);

    const test::LoopbackPeer closed(false);
    HttpProbe refused("http://127.0.0.1:" + std::to_string(closed.port()) + "/", kShortMs);
    const ProbeOutcome refusal = refused.run();
    EXPECT_FALSE(refusal.passed);
    EXPECT_FALSE(refusal.error.empty());
}

TEST(HttpProbeTest, HttpsIsCheckedAsABrowserDoes) {
    const test::TestCertificate authority("Test Authority", nullptr, true);
    const test::TestCertificate signedCertificate("probe.lan", &authority);
    const test::TestCertificate selfSigned("router.lan");
    const test::TempDir dir;
    const std::string caFile = dir.write("ca.pem", authority.pem());
    HttpTestServer back(
        [](const HttpTestRequest&, std::size_t) { return answer("204 No Content"); });

    test::TlsTestFront trusted(signedCertificate, back);
    HttpProbe good(trusted.url("/"), 2000, TlsPolicy{"", caFile});
    const ProbeOutcome passed = good.run();
    EXPECT_TRUE(passed.passed) << passed.error;

    // No authority vouches for a self-signed key, and no request goes out.
    test::TlsTestFront untrusted(selfSigned, back);
    HttpProbe bad(untrusted.url("/"), 2000);
    const ProbeOutcome failed = bad.run();
    EXPECT_FALSE(failed.passed);
    EXPECT_FALSE(failed.error.empty());
    EXPECT_EQ(untrusted.decryptedBytes(), 0u);
    EXPECT_EQ(back.requests().size(), 1u);
}

TEST(TcpProbeTest, PassesWhenTheConnectionIsMadeFailsWhenRefused) {
    test::LoopbackPeer open;
    TcpProbe reachable("127.0.0.1", static_cast<std::uint16_t>(open.port()), kShortMs);
    const ProbeOutcome passed = reachable.run();
    EXPECT_TRUE(passed.passed) << passed.error;
    EXPECT_TRUE(passed.error.empty());

    const test::LoopbackPeer closed(false);
    TcpProbe refused("127.0.0.1", static_cast<std::uint16_t>(closed.port()), kShortMs);
    const ProbeOutcome failed = refused.run();
    EXPECT_FALSE(failed.passed);
    EXPECT_THAT(failed.error, HasSubstr("Cannot connect to 127.0.0.1 port"));
}

TEST(DnsProbeTest, TheSystemResolverFindsLocalhost) {
    DnsProbe probe("localhost", 2000);
    const ProbeOutcome outcome = probe.run();
    EXPECT_TRUE(outcome.passed) << outcome.error;
}

// A resolver that answers only when the test lets it.
class HeldResolver {
  public:
    DnsProbe::Resolve resolve() {
        return [this](const std::string& name) -> std::optional<std::string> {
            std::unique_lock<std::mutex> hold(mutex_);
            released_.wait_for(hold, std::chrono::seconds(10), [this] { return open_; });
            ++answered_;
            answeredCv_.notify_all();
            if (name == "missing.test") {
                return std::string("no address for \"missing.test\"");
            }
            return std::nullopt;
        };
    }
    void release() {
        const std::lock_guard<std::mutex> hold(mutex_);
        open_ = true;
        released_.notify_all();
    }
    // Waits until `count` look-ups have answered, so none outlives the test.
    bool waitAnswered(int count) {
        std::unique_lock<std::mutex> hold(mutex_);
        return answeredCv_.wait_for(hold, std::chrono::seconds(10),
                                    [&] { return answered_ >= count; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable released_;
    std::condition_variable answeredCv_;
    bool open_ = false;
    int answered_ = 0;
};

TEST(DnsProbeTest, AHangingResolverTimesOutAndIsNotAskedAgainUntilItEnds) {
    auto resolver = std::make_shared<HeldResolver>();
    DnsProbe probe("example.test", kShortMs, resolver->resolve());
    const ProbeOutcome first = probe.run();
    EXPECT_FALSE(first.passed);
    EXPECT_EQ(first.error, "no answer for \"example.test\" within 300 ms");
    EXPECT_GE(first.ms, kShortMs - 5);

    const ProbeOutcome second = probe.run();
    EXPECT_FALSE(second.passed);
    EXPECT_THAT(second.error, HasSubstr("the previous look-up of \"example.test\" has not ended"));
    EXPECT_LT(second.ms, 100);

    // Once the hanging look-up has ended, the probe asks again.
    resolver->release();
    ASSERT_TRUE(resolver->waitAnswered(1));
    ProbeOutcome third;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    do {
        third = probe.run();
    } while (third.error.find("has not ended") != std::string::npos &&
             std::chrono::steady_clock::now() < end);
    EXPECT_TRUE(third.passed) << third.error;
    ASSERT_TRUE(resolver->waitAnswered(2));
}

TEST(DnsProbeTest, TheResolversFailureIsTheError) {
    auto resolver = std::make_shared<HeldResolver>();
    resolver->release();
    DnsProbe probe("missing.test", 2000, resolver->resolve());
    const ProbeOutcome outcome = probe.run();
    EXPECT_FALSE(outcome.passed);
    EXPECT_EQ(outcome.error, "no address for \"missing.test\"");
    ASSERT_TRUE(resolver->waitAnswered(1));
}

TEST(ProbeCheckTest, EachProbeGetsTheCheckOfItsKind) {
    HttpTestServer server(
        [](const HttpTestRequest&, std::size_t) { return answer("204 No Content"); }, kHost);
    test::LoopbackPeer open;
    Probe http;
    http.url = server.url("/");
    Probe tcp;
    tcp.kind = Probe::Kind::Tcp;
    tcp.host = "127.0.0.1";
    tcp.port = static_cast<std::uint16_t>(open.port());
    Probe dns;
    dns.kind = Probe::Kind::Dns;
    dns.host = "localhost";
    for (const auto& check : makeProbeChecks({http, tcp, dns})) {
        const ProbeOutcome outcome = check->run();
        EXPECT_TRUE(outcome.passed) << outcome.error;
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST(DnsServerProbeTest, AsksTheServerItNamesAndSaysWhatItAnswered) {
    test::DnsTestServer server("127.0.0.83");
    const auto ask = [](const std::string& text, int timeoutMs = 2000) {
        const ParsedProbe parsed = parseProbe(text);
        EXPECT_TRUE(parsed.probe) << parsed.error;
        Probe probe = *parsed.probe;
        probe.timeoutMs = timeoutMs;
        return makeProbeCheck(probe)->run();
    };
    EXPECT_TRUE(ask(server.probe("router.lan")).passed);
    server.failNames(true);
    const ProbeOutcome failing = ask(server.probe("router.lan"));
    EXPECT_FALSE(failing.passed);
    EXPECT_THAT(failing.error, HasSubstr("answered SERVFAIL for \"router.lan\""));
    EXPECT_EQ(server.queries(), 2);

    // A server that keeps silent, and a port with none.
    const int silent = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.84", &address.sin_addr);
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));
    const ProbeOutcome quiet = ask("dns://a.lan?server=127.0.0.84:" + port, kShortMs);
    EXPECT_FALSE(quiet.passed);
    EXPECT_THAT(quiet.error, HasSubstr("no answer from the DNS server 127.0.0.84:" + port));
    ::close(silent);
    const ProbeOutcome refused = ask("dns://a.lan?server=127.0.0.84:" + port);
    EXPECT_FALSE(refused.passed);
    EXPECT_THAT(refused.error, HasSubstr("refused"));
}

}  // namespace
}  // namespace vintalo
