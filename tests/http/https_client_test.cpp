#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "http/http_client.h"
#include "http/http_error.h"
#include "http/server_key.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/temp_dir.h"
#include "support/test_certificate.h"
#include "support/tls_test_front.h"

namespace vintalo {
namespace {

using test::answer;
using test::HttpTestServer;
using test::TestCertificate;
using test::TlsTestFront;
using ::testing::HasSubstr;
using ::testing::Not;

using Clock = std::chrono::steady_clock;

long msBetween(Clock::time_point from, Clock::time_point to) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
}

// The longest stretch of `start` to `end` without a call at one of `calls`.
long longestGapMs(Clock::time_point start, std::vector<Clock::time_point> calls,
                  Clock::time_point end) {
    calls.insert(calls.begin(), start);
    calls.push_back(end);
    long longest = 0;
    for (std::size_t i = 1; i < calls.size(); ++i) {
        longest = std::max(longest, msBetween(calls[i - 1], calls[i]));
    }
    return longest;
}

// What a stop request throws from inside a wait hook.
struct Stopped : std::runtime_error {
    Stopped() : std::runtime_error("stopped") {}
};

// Hands its first connection on to a server on 127.0.0.1 `targetPort` and keeps every
// later one open without a byte: a server that refuses a request's certificate and
// then stalls the handshake that reads it again.
class FirstConnectionOnly {
  public:
    explicit FirstConnectionOnly(int targetPort) : targetPort_(targetPort) {
        sockaddr_in address = loopback(0);
        socklen_t length = sizeof address;
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 4) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("first connection only: cannot listen");
        }
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { run(); });
    }
    ~FirstConnectionOnly() {
        stop_ = true;
        thread_.join();
        for (const int fd : {client_, target_}) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
        for (const int fd : stalled_) {
            ::close(fd);
        }
        ::close(listener_);
    }
    FirstConnectionOnly(const FirstConnectionOnly&) = delete;
    FirstConnectionOnly& operator=(const FirstConnectionOnly&) = delete;

    std::string url(const std::string& path) const {
        return "https://127.0.0.1:" + std::to_string(port_) + path;
    }

  private:
    static sockaddr_in loopback(int port) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        return address;
    }

    void run() {
        while (!stop_) {
            pollfd entries[3] = {
                {listener_, POLLIN, 0}, {client_, POLLIN, 0}, {target_, POLLIN, 0}};
            if (::poll(entries, 3, 20) <= 0) {
                continue;
            }
            if (entries[0].revents != 0) {
                const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0 && client_ < 0) {
                    client_ = fd;
                    const sockaddr_in target = loopback(targetPort_);
                    target_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                    ::connect(target_, reinterpret_cast<const sockaddr*>(&target), sizeof target);
                } else if (fd >= 0) {
                    stalled_.push_back(fd);
                }
            }
            if ((entries[1].revents != 0 && !pass(client_, target_)) ||
                (entries[2].revents != 0 && !pass(target_, client_))) {
                ::shutdown(client_, SHUT_RDWR);
                ::shutdown(target_, SHUT_RDWR);
            }
        }
    }
    static bool pass(int from, int to) {
        char chunk[16384];
        const ssize_t n = ::recv(from, chunk, sizeof chunk, 0);
        return n > 0 && ::send(to, chunk, static_cast<std::size_t>(n), MSG_NOSIGNAL) == n;
    }

    const int targetPort_;
    int listener_ = -1;
    int port_ = 0;
    int client_ = -1;
    int target_ = -1;
    std::vector<int> stalled_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// An https server on a self-signed certificate, the way many routers have one, and a
// client whose waits are short enough for tests.
class HttpsClientTest : public ::testing::Test {
  protected:
    HttpsClientTest() {
        client.settings().connectTimeoutMs = 2000;
        client.settings().readTimeoutMs = 2000;
    }

    // The failure text of a GET of `url`; nothing when it succeeds.
    std::optional<std::string> failureOf(const std::string& url) {
        try {
            client.get(url);
        } catch (const HttpError& e) {
            return std::string(e.what());
        }
        return std::nullopt;
    }

    TestCertificate routerCertificate{"router.lan"};
    HttpTestServer back;
    TlsTestFront server{routerCertificate, back};
    HttpClient client;
};

TEST_F(HttpsClientTest, WithTheRightPinRequestsArriveAsOverHttp) {
    client.settings().tls.pinnedKeys = routerCertificate.pin();
    client.settings().basicAuthentication = true;
    client.settings().user = "admin";
    client.settings().password = "s3cret";
    client.get(server.url("/status.html?a=1"));
    client.post(server.url("/login.cgi"), "x=1");

    const auto requests = back.requests();
    ASSERT_EQ(requests.size(), 2u);
    const std::string common = "Host: 127.0.0.1:" + std::to_string(server.port()) +
                               "\r\n"
                               "Authorization: Basic YWRtaW46czNjcmV0\r\n"
                               "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n"
                               "Accept: text/html, */*\r\n";
    EXPECT_EQ(requests[0].head, "GET /status.html?a=1 HTTP/1.1\r\n" + common + "\r\n");
    EXPECT_EQ(requests[1].head, "POST /login.cgi HTTP/1.1\r\n" + common +
                                    "Content-Type: application/x-www-form-urlencoded\r\n"
                                    "Content-Length: 3\r\n\r\n");
    EXPECT_EQ(requests[1].body, "x=1");
}

TEST_F(HttpsClientTest, OnlyAPinnedKeyOrAnAuthorityWithoutAPinIsTrusted) {
    const TestCertificate authority("Test Authority", nullptr, true);
    const TestCertificate signedCertificate("router.lan", &authority);
    const test::TempDir dir;
    const std::string caFile = dir.write("ca.pem", authority.pem());
    const std::string otherPin = TestCertificate("other").pin();
    struct Case {
        const char* name;
        const TestCertificate& certificate;
        std::string caFile;
        std::string pins;
        bool passes;
    };
    const Case cases[] = {
        {"self-signed, no pin", routerCertificate, "", "", false},
        {"self-signed, right pin", routerCertificate, "", routerCertificate.pin(), true},
        {"self-signed, wrong pin", routerCertificate, "", otherPin, false},
        {"self-signed, one of several pins", routerCertificate, "",
         otherPin + ";" + routerCertificate.pin(), true},
        {"signed by the authority, no pin", signedCertificate, caFile, "", true},
        {"signed by the authority, no authorities", signedCertificate, "", "", false},
        // The pin replaces the authority check, it does not add a way around it.
        {"signed by the authority, wrong pin", signedCertificate, caFile, otherPin, false},
        {"signed by the authority, its own pin", signedCertificate, "", signedCertificate.pin(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer caseBack;
        TlsTestFront caseServer(c.certificate, caseBack);
        HttpClient caseClient;
        caseClient.settings().connectTimeoutMs = caseClient.settings().readTimeoutMs = 2000;
        caseClient.settings().tls = {c.pins, c.caFile};
        bool passed = true;
        try {
            caseClient.get(caseServer.url("/"));
        } catch (const HttpError&) {
            passed = false;
        }
        EXPECT_EQ(passed, c.passes);
        EXPECT_EQ(caseBack.requests().size(), c.passes ? 1u : 0u);
        if (!c.passes) {
            // The handshake and nothing more: not a byte of the request was sent.
            EXPECT_EQ(caseServer.decryptedBytes(), 0u);
        }
    }
}

TEST_F(HttpsClientTest, AMalformedPinFailsBeforeConnecting) {
    for (const std::string& pins :
         {std::string("sha256//short="), routerCertificate.pin() + ";",
          routerCertificate.pin() + " ", std::string("/etc/ssl/certs/key.pem"),
          "SHA256//" + routerCertificate.pin().substr(8)}) {
        client.settings().tls.pinnedKeys = pins;
        const auto failure = failureOf(server.url("/"));
        ASSERT_TRUE(failure) << pins;
        EXPECT_THAT(*failure, HasSubstr("sha256//BASE64")) << pins;
    }
    EXPECT_EQ(server.handshakes(), 0);
}

TEST_F(HttpsClientTest, AnUntrustedCertificateFailsWithTheLineThatPinsItsKey) {
    client.settings().basicAuthentication = true;
    const std::string url =
        "https://admin:hunter2@127.0.0.1:" + std::to_string(server.port()) + "/";
    const auto failure = failureOf(url);
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("\"httppin " + routerCertificate.pin() + "\""));
    EXPECT_THAT(*failure, HasSubstr("CN = router.lan"));
    EXPECT_THAT(*failure, HasSubstr(" UTC to "));
    EXPECT_THAT(*failure, Not(HasSubstr("hunter2")));
    EXPECT_THAT(*failure, Not(HasSubstr("admin")));
    // A handshake to read the certificate, and no request.
    EXPECT_EQ(server.decryptedBytes(), 0u);
    EXPECT_GE(server.handshakes(), 1);

    // The line's pin is the one that makes the request pass.
    const std::size_t start = failure->find("httppin ") + 8;
    client.settings().tls.pinnedKeys = failure->substr(start, failure->find('"', start) - start);
    client.get(server.url("/"));
    EXPECT_EQ(back.requests().size(), 1u);
}

TEST_F(HttpsClientTest, AnotherPinLaterIsCheckedOnTheSameServerAgain) {
    client.settings().tls.pinnedKeys = routerCertificate.pin();
    client.get(server.url("/"));
    // An open connection made under the first pin must not carry the next request.
    client.settings().tls.pinnedKeys = TestCertificate("other").pin();
    EXPECT_THAT(failureOf(server.url("/")).value_or(""), HasSubstr("httppin"));
    client.settings().tls.pinnedKeys.clear();
    EXPECT_TRUE(failureOf(server.url("/")));
    EXPECT_EQ(back.requests().size(), 1u);
}

TEST_F(HttpsClientTest, ASecureCookieGoesBackOverHttpsOnly) {
    // 127.0.0.2: libcurl treats 127.0.0.1 as a secure origin even over http.
    HttpTestServer secureBack([](const test::HttpTestRequest&, std::size_t index) {
        return index == 0 ? answer("200 OK", "Set-Cookie: sid=1; Secure; HttpOnly\r\n")
                          : answer("200 OK");
    });
    TlsTestFront secure(routerCertificate, secureBack, "127.0.0.2");
    HttpTestServer plain([](const test::HttpTestRequest&, std::size_t) { return answer("200 OK"); },
                         "127.0.0.2");
    client.settings().tls.pinnedKeys = routerCertificate.pin();
    client.get(secure.url("/login"));
    client.get(secure.url("/status"));
    client.get(plain.url("/status"));
    ASSERT_EQ(secureBack.requests().size(), 2u);
    EXPECT_EQ(secureBack.requests()[1].header("Cookie"), "sid=1");
    ASSERT_EQ(plain.requests().size(), 1u);
    EXPECT_EQ(plain.requests()[0].header("Cookie"), std::nullopt);
}

TEST_F(HttpsClientTest, RedirectsMayGoFromHttpToHttpsButNotBack) {
    client.settings().tls.pinnedKeys = routerCertificate.pin();
    HttpTestServer plain([&](const test::HttpTestRequest&, std::size_t) {
        return answer("301 Moved Permanently", "Location: " + server.url("/secure") + "\r\n");
    });
    client.get(plain.url("/"));
    ASSERT_EQ(back.requests().size(), 1u);
    EXPECT_EQ(back.requests()[0].requestLine(), "GET /secure HTTP/1.1");

    HttpTestServer downgraded;
    HttpTestServer secureBack([&](const test::HttpTestRequest&, std::size_t) {
        return answer("302 Found", "Location: " + downgraded.url("/plain") + "\r\n");
    });
    TlsTestFront secure(routerCertificate, secureBack);
    const auto failure = failureOf(secure.url("/"));
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("from https"));
    EXPECT_EQ(secureBack.requests().size(), 1u);
    EXPECT_TRUE(downgraded.requests().empty());
}

// Needs the rule that credentials stay with the script's own host and port.
TEST_F(HttpsClientTest, CredentialsDoNotFollowARedirectToAnotherHost) {
    HttpTestServer otherBack;
    TlsTestFront other(routerCertificate, otherBack, "127.0.0.2");
    HttpTestServer redirecting([&](const test::HttpTestRequest&, std::size_t) {
        return answer("302 Found", "Location: " + other.url("/") + "\r\n");
    });
    TlsTestFront first(routerCertificate, redirecting);
    client.settings().tls.pinnedKeys = routerCertificate.pin();
    client.settings().basicAuthentication = true;
    client.settings().user = "admin";
    client.settings().password = "s3cret";
    client.get(first.url("/"));
    ASSERT_EQ(redirecting.requests().size(), 1u);
    EXPECT_TRUE(redirecting.requests()[0].header("Authorization"));
    ASSERT_EQ(otherBack.requests().size(), 1u);
    EXPECT_EQ(otherBack.requests()[0].header("Authorization"), std::nullopt);
}

TEST_F(HttpsClientTest, PrintServerKeyShowsThePinWithoutSendingARequest) {
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(printServerKey(server.url("/index.html"), out, err), 0);
    EXPECT_EQ(out.str().substr(0, out.str().find('\n')), "httppin " + routerCertificate.pin());
    EXPECT_THAT(out.str(), HasSubstr("\nsubject: CN = router.lan\nissuer: CN = router.lan\n"
                                     "valid: from "));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(server.decryptedBytes(), 0u);

    HttpTestServer plain;
    for (const std::string& url : {plain.url("/"), std::string("https://127.0.0.1:1/")}) {
        std::ostringstream noOut;
        std::ostringstream error;
        EXPECT_EQ(printServerKey(url, noOut, error, 2000), 1) << url;
        EXPECT_EQ(noOut.str(), "") << url;
        EXPECT_NE(error.str(), "") << url;
    }
    EXPECT_TRUE(plain.requests().empty());
}

// The certificate of a refused request was read again inside libcurl for up to the
// connect time-out (60 s in a run): no idle call meanwhile, so the tray menu was dead and
// a stop request waited.
TEST_F(HttpsClientTest, ReadingARefusedCertificateAgainKeepsTheIdleCallbackGoing) {
    FirstConnectionOnly stalling(server.port());
    client.settings().connectTimeoutMs = 1500;
    std::vector<Clock::time_point> calls;
    client.setIdle([&] { calls.push_back(Clock::now()); });
    const auto start = Clock::now();
    const auto failure = failureOf(stalling.url("/"));
    const auto end = Clock::now();
    ASSERT_TRUE(failure);
    EXPECT_THAT(*failure, HasSubstr("not trusted"));
    EXPECT_THAT(*failure, HasSubstr("its key could not be read: No certificate within 1500 ms"));
    EXPECT_GE(msBetween(start, end), 1500);
    // Pumped all along, not held for the read's whole time; a loaded sanitized build may
    // stretch one handshake step to well over half a second.
    EXPECT_LT(longestGapMs(start, calls, end), 1000);
}

TEST_F(HttpsClientTest, AStopWhileTheRefusedCertificateIsReadAgainEndsTheWait) {
    FirstConnectionOnly stalling(server.port());
    client.settings().connectTimeoutMs = 5000;
    const auto start = Clock::now();
    // The request is refused within milliseconds; the stop comes during the second read.
    client.setIdle([&] {
        if (msBetween(start, Clock::now()) > 300) {
            throw Stopped();
        }
    });
    EXPECT_THROW(client.get(stalling.url("/")), Stopped);
    EXPECT_LT(msBetween(start, Clock::now()), 1500);
}

TEST(ServerKey, TheCertificateReadRunsTheWaitHookAndEndsAtItsDeadline) {
    test::SilentListener silent;
    const std::string url = "https://127.0.0.1:" + std::to_string(silent.port()) + "/";
    int calls = 0;
    const auto start = Clock::now();
    try {
        readServerCertificate(url, 300, [&] { ++calls; });
        FAIL() << "a certificate from a silent server";
    } catch (const HttpError& e) {
        EXPECT_STREQ(e.what(), "No certificate within 300 ms");
    }
    EXPECT_GE(msBetween(start, Clock::now()), 300);
    EXPECT_LT(msBetween(start, Clock::now()), 2000);
    EXPECT_GE(calls, 3);
    EXPECT_LE(kCertificateReadMs, 10000);
}

// "--pin" on an http port printed OpenSSL's "wrong version number".
TEST(ServerKey, APortThatSpeaksNoTlsIsSaidSo) {
    test::LoopbackPeer plain;
    std::thread answering([&] {
        plain.accept();
        plain.send("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        plain.closeConnection();
    });
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(
        printServerKey("https://127.0.0.1:" + std::to_string(plain.port()) + "/", out, err, 2000),
        1);
    answering.join();
    EXPECT_EQ(out.str(), "");
    EXPECT_THAT(err.str(), HasSubstr("No TLS on this port"));
    EXPECT_THAT(err.str(), Not(HasSubstr("OpenSSL")));
}

}  // namespace
}  // namespace vintalo
