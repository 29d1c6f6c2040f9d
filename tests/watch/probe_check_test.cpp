#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>

#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"
#include "support/tls_test_front.h"
#include "watch/dns_probe.h"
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
        HttpProbe probe(server.url("/generate_204"), 2000);
        const ProbeOutcome outcome = probe.run();
        EXPECT_EQ(outcome.passed, c.passes) << outcome.error;
        EXPECT_THAT(outcome.error, HasSubstr(c.error));
        EXPECT_EQ(outcome.error.empty(), c.passes);
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].requestLine(), "GET /generate_204 HTTP/1.1");
    }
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

}  // namespace
}  // namespace vintalo
