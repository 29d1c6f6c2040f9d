// Watch mode end to end below the session: real probes against servers on loopback, the
// probing thread, and the policy on a virtual clock, so an hour of watching passes in a
// second. The script's run is played by the test, which mends the servers when it "runs".

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/dns_test_server.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/watch_fakes.h"
#include "watch/probe_rounds.h"
#include "watch/router_check.h"
#include "watch/watch_loop.h"
#include "watch/watch_policy.h"

namespace vintalo {
namespace {

using namespace std::chrono_literals;
using test::HttpTestAnswer;
using test::HttpTestRequest;
using test::HttpTestServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Milliseconds on the virtual clock. kRoundMs is how far the driver moves the clock between the
// tick that starts a round and the tick that collects it.
constexpr std::int64_t kSecond = 1000;
constexpr std::int64_t kMinute = 60 * kSecond;
constexpr std::int64_t kHour = 60 * kMinute;
constexpr std::int64_t kRoundMs = 100;
// Long enough for an answer on loopback under a sanitizer on a busy machine; only the
// silent probe waits it out, on a time-out of its own.
constexpr int kProbeTimeoutMs = 2000;
// Only the probe equal to silentProbe gets this time-out, so a round with a stalled server ends
// after 100 ms of real waiting rather than kProbeTimeoutMs.
constexpr int kSilenceTimeoutMs = 100;

// An HTTP server on its own loopback address whose answer the test switches.
class SwitchableHttp {
  public:
    // NoContent is the answer a /generate_204 probe passes on. Unavailable and Silent make the
    // probe fail, and Portal answers with a page instead.
    enum class Mode { NoContent, Unavailable, Silent, Portal };
    // The handler reads mode_ on the server's thread for each request, so set() takes effect from
    // the next request. mode_ is declared before server_, so it is initialized before the server
    // can call the handler.
    explicit SwitchableHttp(const char* host)
        : server_(
              [this](const HttpTestRequest&, std::size_t) {
                  switch (mode_.load()) {
                      case Mode::Unavailable:
                          return test::answer("503 Service Unavailable");
                      case Mode::Silent:
                          // Silent sends no bytes and holds the connection open, so the probe ends
                          // only on its time-out.
                          return test::rawAnswer("", HttpTestAnswer::Then::Stall);
                      case Mode::Portal:
                          // Portal answers 200 with an HTML body and hangs up, which a 204 probe
                          // reports as a page where 204 was expected.
                          return test::rawAnswer(
                              "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                              "Content-Length: 28\r\n\r\n<html>Accept the terms</html>",
                              HttpTestAnswer::Then::HangUp);
                      // Any other mode falls back to the passing 204.
                      case Mode::NoContent:
                      default:
                          return test::answer("204 No Content");
                  }
              },
              host) {}
    void set(Mode mode) { mode_ = mode; }
    // The probe text is the server's URL for `path`, and all paths on one server share its mode.
    std::string probe(const std::string& path = "/generate_204") const { return server_.url(path); }
    // The number of requests the server has seen, which shows whether a probe was sent at all.
    std::size_t requests() const { return server_.requests().size(); }

  private:
    std::atomic<Mode> mode_{Mode::NoContent};
    HttpTestServer server_;
};

// A TCP port on its own loopback address that the test opens and closes; while open, a
// thread takes every connection in and closes it.
class SwitchableTcpPort {
  public:
    // The listener is opened before the accepting thread starts, and open() leaves port_ at the
    // port the kernel chose.
    explicit SwitchableTcpPort(const char* host) : host_(host) {
        open();
        thread_ = std::thread([this] { serve(); });
    }
    // serve() reads stop_ about once a millisecond, so join() returns soon after. The listener is
    // closed only once the thread is gone.
    ~SwitchableTcpPort() {
        stop_ = true;
        thread_.join();
        close();
    }
    // On the first call port_ is 0 and the kernel picks a free port. Later calls bind that same
    // port again, so probe() keeps naming the same address across close() and open(). SO_REUSEADDR
    // lets the rebind follow a close at once, and a failure throws.
    void open() {
        const std::lock_guard<std::mutex> hold(mutex_);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        ::inet_pton(AF_INET, host_.c_str(), &address.sin_addr);
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 16) != 0) {
            throw std::runtime_error("tcp port: cannot listen");
        }
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    // Taken under the mutex, so serve() never polls or accepts on a descriptor being closed.
    // Afterwards, connections to the port are refused.
    void close() {
        const std::lock_guard<std::mutex> hold(mutex_);
        if (listener_ >= 0) {
            ::close(listener_);
            listener_ = -1;
        }
    }
    std::string probe() const { return "tcp://" + host_ + ":" + std::to_string(port_); }

  private:
    // Polls the listener without waiting, accepts at most one connection per pass and closes it at
    // once, so a tcp probe sees its connection made. The lock is held through poll and accept so
    // open() and close() cannot swap the descriptor midway.
    void serve() {
        while (!stop_) {
            int fd = -1;
            {
                const std::lock_guard<std::mutex> hold(mutex_);
                fd = listener_;
                if (fd >= 0) {
                    pollfd entry{fd, POLLIN, 0};
                    if (::poll(&entry, 1, 0) == 1) {
                        const int accepted = ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
                        if (accepted >= 0) {
                            ::close(accepted);
                        }
                    }
                }
            }
            // Sleeping outside the lock gives open() and close() a chance to take it.
            std::this_thread::sleep_for(1ms);
        }
    }

    std::string host_;
    int port_ = 0;
    std::mutex mutex_;
    int listener_ = -1;
    // Atomic because the destructor sets it on the test thread while serve() reads it on its own
    // thread.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class WatchLoopbackTest : public ::testing::Test {
  protected:
    // The wall clock starts at 08:00, while the driver itself works on steadyMs.
    WatchLoopbackTest() { clock.nowMs = 8 * kHour; }

    // Builds the policy, the probing rounds and the loop, in that order, because the loop is given
    // the other two. The rounds' callback runs when a round finishes and counts it under the mutex
    // for watchUntil() to wait on. A router check from routerAt() is handed to the rounds here.
    void watch(const std::vector<std::string>& texts, WatchSettings settings = {}) {
        std::vector<Probe> probes;
        for (const std::string& text : texts) {
            ParsedProbe parsed = parseProbe(text);
            ASSERT_TRUE(parsed.probe) << parsed.error;
            // Every probe gets kProbeTimeoutMs except the one whose text equals silentProbe.
            parsed.probe->timeoutMs = text == silentProbe ? kSilenceTimeoutMs : kProbeTimeoutMs;
            probes.push_back(*parsed.probe);
        }
        policy = std::make_unique<WatchPolicy>(clock, texts, settings, sink);
        rounds = std::make_unique<ProbeRounds>(
            makeProbeChecks(probes), link,
            [this] {
                const std::lock_guard<std::mutex> hold(mutex);
                ++finished;
                ended.notify_all();
            },
            std::move(router));
        loop = std::make_unique<WatchLoop>(clock, *policy, *rounds);
    }

    void take(const WatchDecision& decision) {
        log.insert(log.end(), decision.logLines.begin(), decision.logLines.end());
        if (decision.verification) {
            verifications.push_back(*decision.verification);
        }
    }

    std::int64_t now() const { return clock.steadyMs; }

    // Watches until `until` on the virtual clock; each round runs for real on loopback.
    void watchUntil(std::int64_t until) {
        for (;;) {
            const std::optional<std::int64_t> due = policy->nextRoundAtMs();
            // If no round were due there would be nothing to wait for, so every phase these tests
            // reach must schedule one.
            ASSERT_TRUE(due);
            // A round can come due while the clock is already past it, so it starts now. A round
            // due exactly at `until` still runs.
            const std::int64_t at = std::max(*due, now());
            if (at > until) {
                clock.advance(until - now());
                return;
            }
            clock.advance(at - now());
            // The count is read before the tick starts the round, so a round that ends before the
            // wait begins is still seen.
            int before = 0;
            {
                const std::lock_guard<std::mutex> hold(mutex);
                before = finished;
            }
            take(loop->tick());
            // The first tick must have handed a round to the probing thread; the second tick,
            // after the round finishes, passes its result to the policy.
            ASSERT_TRUE(rounds->busy());
            {
                std::unique_lock<std::mutex> hold(mutex);
                // Waits in real time, up to 10 s, for the probing thread's callback, while the
                // virtual clock is left where it is.
                ASSERT_TRUE(ended.wait_for(hold, 10s, [&] { return finished > before; }));
            }
            // The round is charged kRoundMs of virtual time, however long it took for real.
            clock.advance(kRoundMs);
            const WatchDecision decision = loop->tick();
            take(decision);
            // The run is played here: 30 s pass, onRun mends the servers at the run's end, and
            // runEnded() starts the verification.
            if (decision.runNow) {
                runs.push_back(now());
                take(policy->runStarted(TriggerKind::Watch));
                clock.advance(30 * kSecond);
                if (onRun) {
                    onRun();
                }
                take(policy->runEnded());
            }
        }
    }

    test::VirtualClock clock;
    test::FakeLinkState link;
    test::RecordingOutageSink sink;
    std::unique_ptr<WatchPolicy> policy;
    std::unique_ptr<ProbeRounds> rounds;
    std::unique_ptr<WatchLoop> loop;
    // Called at the end of each run, after runs has gained its entry, so runs.size() tells which
    // run this is.
    std::function<void()> onRun;
    std::string silentProbe;              // the probe that gets kSilenceTimeoutMs
    std::unique_ptr<RouterCheck> router;  // handed to the rounds by watch()

    // The router's check: a connection to `port`.
    void routerAt(const SwitchableTcpPort& port) {
        ParsedProbe parsed = parseGatewayProbe(port.probe());
        ASSERT_TRUE(parsed.probe) << parsed.error;
        parsed.probe->timeoutMs = kProbeTimeoutMs;
        // watch() hands this check to the rounds, so routerAt() must be called before it.
        router = makeGatewayCheck(*parsed.probe);
    }
    // Counts exact lines, not substrings.
    bool logged(const std::string& line) const {
        return std::count(log.begin(), log.end(), line) > 0;
    }

    // Guards finished, which the probing thread raises and watchUntil() waits on through ended.
    std::mutex mutex;
    std::condition_variable ended;
    int finished = 0;

    std::vector<std::string> log;
    std::vector<std::string> verifications;
    std::vector<std::int64_t> runs;
};

// Rounds come each minute, so the first failing round falls within 60 s of failFrom. The outage
// then lasts 180 s of confirming, 30 s of run and 10 s to the first verifying round, which passes:
// 3 min 40 s.
TEST_F(WatchLoopbackTest, DownForThePeriodThenOneRunThatBringsItBack) {
    SwitchableHttp http("127.0.0.71");
    SwitchableTcpPort port("127.0.0.72");
    watch({http.probe(), port.probe()});
    watchUntil(5 * kMinute);
    http.set(SwitchableHttp::Mode::Unavailable);
    port.close();
    const std::int64_t failFrom = now();
    onRun = [&] {
        http.set(SwitchableHttp::Mode::NoContent);
        port.open();
    };
    watchUntil(failFrom + kHour);

    ASSERT_EQ(runs.size(), 1u);
    EXPECT_GE(runs[0] - failFrom, 180 * kSecond);
    EXPECT_LE(runs[0] - failFrom, 240 * kSecond + kRoundMs);
    EXPECT_THAT(verifications, ElementsAre("recovered after 10 s"));
    ASSERT_EQ(sink.events.size(), 3u);
    // The started line joins each failing probe's error with "; ", in the order the probes were
    // given.
    EXPECT_THAT(sink.events[0], StartsWith("started: " + http.probe() + ": answered 503; " +
                                           port.probe() + ": Cannot connect to 127.0.0.72 port"));
    EXPECT_EQ(sink.events[1], "run: watch, recovered after 10 s");
    EXPECT_EQ(sink.events[2], "ended: 3 min 40 s");
    EXPECT_THAT(log, ::testing::Contains("watch: recovered after 10 s"));
}

// One failing probe of three is no majority, so nothing is logged or recorded. The silent server
// gets one request a round; rounds from 0 to 10 min, including the one due at `until`, make 11.
TEST_F(WatchLoopbackTest, OneSilentProbeOfThreeIsOutvoted) {
    SwitchableHttp http("127.0.0.73");
    SwitchableHttp silent("127.0.0.74");
    SwitchableTcpPort port("127.0.0.75");
    silent.set(SwitchableHttp::Mode::Silent);
    silentProbe = silent.probe();
    watch({http.probe(), port.probe(), silent.probe()});
    watchUntil(10 * kMinute);
    EXPECT_TRUE(runs.empty());
    EXPECT_THAT(sink.events, IsEmpty());
    EXPECT_THAT(log, IsEmpty());
    EXPECT_EQ(silent.requests(), 11u);

    // A second failing probe makes a majority.
    port.close();
    watchUntil(15 * kMinute);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_FALSE(sink.started.empty());
    // Only the failing probes are listed, in probe order: first the closed port, then the silent
    // server with its own 100 ms time-out.
    EXPECT_THAT(sink.started[0].errors, ElementsAre(HasSubstr("Cannot connect"),
                                                    silent.probe() + ": no answer within 100 ms"));
}

// Nothing mends the servers, so each run is verified as still down. The check walks each run's
// hour and finds at most three runs in it.
TEST_F(WatchLoopbackTest, APermanentOutageRunsOnlyWithinTheBudget) {
    SwitchableHttp http("127.0.0.76");
    SwitchableTcpPort port("127.0.0.77");
    http.set(SwitchableHttp::Mode::Unavailable);
    port.close();
    watch({http.probe(), port.probe()});
    watchUntil(4 * kHour);

    ASSERT_GE(runs.size(), 4u);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto inHour = std::count_if(runs.begin(), runs.end(), [&](std::int64_t run) {
            return run >= runs[i] && run < runs[i] + kHour;
        });
        EXPECT_LE(inHour, 3);
    }
    const auto backOff = std::count_if(log.begin(), log.end(), [](const std::string& line) {
        return line.find("next attempt may come at") != std::string::npos;
    });
    // Each run except possibly the last is followed by a line saying when the next may come.
    EXPECT_GE(backOff, static_cast<long>(runs.size()) - 1);
    EXPECT_THAT(log, ::testing::Contains(HasSubstr("(3 watch runs in the last hour")));
    EXPECT_EQ(std::count(verifications.begin(), verifications.end(), "still down"),
              static_cast<long>(runs.size()));
}

// With the link reported down, no request reaches the server and the condition is logged once.
TEST_F(WatchLoopbackTest, WithTheLocalLinkDownNothingIsAskedAndNothingRuns) {
    SwitchableHttp http("127.0.0.78");
    http.set(SwitchableHttp::Mode::Unavailable);
    link.set(false, "no default route");
    watch({http.probe()});
    watchUntil(2 * kHour);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(http.requests(), 0u);
    EXPECT_THAT(log, ElementsAre("watch: local link down (no default route): no action while it "
                                 "lasts"));
    EXPECT_THAT(sink.events, IsEmpty());
}

// The router's own port closed with the rest: a gateway outage, which the script is for.
// Its run brings the router back but not the line beyond it, which makes the outage one
// of the internet; the next run mends that.
TEST_F(WatchLoopbackTest, ARouterThatTakesNoConnectionIsAGatewayOutage) {
    SwitchableTcpPort routerPort("127.0.0.91");
    SwitchableHttp http("127.0.0.92");
    SwitchableTcpPort port("127.0.0.93");
    routerAt(routerPort);
    watch({http.probe(), port.probe()});
    watchUntil(2 * kMinute);
    routerPort.close();
    http.set(SwitchableHttp::Mode::Unavailable);
    port.close();
    // The first run reopens only the router's port, so the failures that remain lie beyond the
    // router. The second run mends the probes.
    onRun = [&] {
        if (runs.size() == 1) {
            routerPort.open();
        } else {
            http.set(SwitchableHttp::Mode::NoContent);
            port.open();
        }
    };
    watchUntil(3 * kHour);

    ASSERT_EQ(runs.size(), 2u) << ::testing::PrintToString(log);
    ASSERT_EQ(sink.started.size(), 1u);
    // The outage opens as a gateway outage, and its change to an internet outage is recorded in
    // sink.causes rather than as a new outage.
    EXPECT_EQ(sink.started[0].cause, OutageCause::Gateway);
    EXPECT_THAT(sink.causes, ElementsAre(OutageCause::Internet));
    EXPECT_TRUE(logged("watch: the outage is now an internet outage (it was a gateway outage)"));
    EXPECT_THAT(sink.events,
                ElementsAre(StartsWith("started: "), "run: watch, still down",
                            "run: watch, recovered after 10 s", StartsWith("ended: ")));
}

// The router's DNS forwarder fails every name while the probes by address pass: a DNS
// outage, which no step of a plain script applies to. It is recorded and waited out.
TEST_F(WatchLoopbackTest, NamesFailingWhileAddressesPassIsADnsOutageAndNothingRuns) {
    test::DnsTestServer dns("127.0.0.94");
    SwitchableTcpPort routerPort("127.0.0.95");
    SwitchableTcpPort byAddress("127.0.0.96");
    routerAt(routerPort);
    // Both names go to the one test DNS server, which later fails every name, while the probe by
    // address keeps passing.
    watch({dns.probe("example.test"), dns.probe("router.test"), byAddress.probe()});
    watchUntil(2 * kMinute);
    dns.failNames(true);
    watchUntil(2 * kMinute + 2 * kHour);
    dns.failNames(false);
    watchUntil(3 * kHour);

    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0].cause, OutageCause::Dns);
    EXPECT_THAT(sink.started[0].errors,
                ElementsAre(HasSubstr("answered SERVFAIL"), HasSubstr("answered SERVFAIL")));
    EXPECT_THAT(sink.causes, IsEmpty());
    EXPECT_EQ(std::count(log.begin(), log.end(),
                         "watch: no step of the script applies to a dns outage: nothing runs"),
              1);
    // The first failing round is at 3 min and the first passing one at 2 h 3 min, so the outage
    // lasts 2 h.
    EXPECT_THAT(sink.events, ElementsAre(StartsWith("started: "), "ended: 2 h"));
}

// A connectivity check answered with a sign-in page: a portal, no run.
TEST_F(WatchLoopbackTest, APageWhere204WasExpectedIsAPortalOutageAndNothingRuns) {
    SwitchableHttp portal("127.0.0.97");
    SwitchableTcpPort routerPort("127.0.0.98");
    SwitchableTcpPort byAddress("127.0.0.99");
    routerAt(routerPort);
    // Both connectivity paths are on the one server, so they turn into a page together while the
    // tcp probe keeps passing.
    watch({portal.probe("/generate_204"), portal.probe("/gen_204"), byAddress.probe()});
    watchUntil(2 * kMinute);
    portal.set(SwitchableHttp::Mode::Portal);
    watchUntil(kHour);

    EXPECT_TRUE(runs.empty());
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0].cause, OutageCause::Portal);
    EXPECT_THAT(sink.started[0].errors[0], HasSubstr("with a page where 204 was expected"));
    EXPECT_TRUE(logged("watch: no step of the script applies to a portal outage: nothing runs"));
}

// The router answers and everything beyond it fails: an internet outage, and a run.
TEST_F(WatchLoopbackTest, ARouterThatAnswersWithTheLineBeyondItDownIsAnInternetOutage) {
    SwitchableTcpPort routerPort("127.0.0.100");
    SwitchableHttp http("127.0.0.101");
    SwitchableTcpPort port("127.0.0.102");
    // The router's port stays open here, so the same failures as in the gateway test make an
    // internet outage, and the first run is the one that mends it.
    routerAt(routerPort);
    watch({http.probe(), port.probe()});
    watchUntil(2 * kMinute);
    http.set(SwitchableHttp::Mode::Unavailable);
    port.close();
    onRun = [&] {
        http.set(SwitchableHttp::Mode::NoContent);
        port.open();
    };
    watchUntil(kHour);

    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(sink.started.size(), 1u);
    EXPECT_EQ(sink.started[0].cause, OutageCause::Internet);
    EXPECT_THAT(verifications, ElementsAre("recovered after 10 s"));
}

}  // namespace
}  // namespace vintalo
