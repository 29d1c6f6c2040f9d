#include "http/http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "http/http_error.h"
#include "support/http_test_server.h"
#include "support/loopback_peer.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

using test::answer;
using test::HttpTestAnswer;
using test::HttpTestRequest;
using test::HttpTestServer;
using test::rawAnswer;
using Then = test::HttpTestAnswer::Then;
using ::testing::IsEmpty;

constexpr const char* kUserAgent = "User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n";
constexpr const char* kAccept = "Accept: text/html, */*\r\n";
constexpr const char* kFormType = "Content-Type: application/x-www-form-urlencoded\r\n";

// A client whose waits are short enough for tests.
class HttpClientTest : public ::testing::Test {
  protected:
    HttpClientTest() {
        client.settings().connectTimeoutMs = 2000;
        client.settings().readTimeoutMs = 2000;
    }

    std::string host(const HttpTestServer& server) const {
        return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
    }

    HttpClient client;
};

// The pairs of a "Cookie" header, in any order; empty without one.
std::multiset<std::string> cookiePairs(const HttpTestRequest& request) {
    std::multiset<std::string> pairs;
    const std::string header = request.header("Cookie").value_or("");
    for (std::size_t start = 0; start < header.size();) {
        const std::size_t end = std::min(header.find("; ", start), header.size());
        pairs.insert(header.substr(start, end - start));
        start = end + 2;
    }
    return pairs;
}

TEST_F(HttpClientTest, GetAndPostSendExactlyTheseRequests) {
    HttpTestServer server;
    client.get(server.url("/status.html?a=1&b=%41#part"));
    client.post(server.url("/cgi-bin/login.cgi"), "user=admin&pass=a+b%26c");
    client.post(server.url("/empty"), "");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].head, "GET /status.html?a=1&b=%41 HTTP/1.1\r\n" + host(server) +
                                    kUserAgent + kAccept + "\r\n");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[1].head, "POST /cgi-bin/login.cgi HTTP/1.1\r\n" + host(server) + kUserAgent +
                                    kAccept + kFormType + "Content-Length: 23\r\n\r\n");
    EXPECT_EQ(requests[1].body, "user=admin&pass=a+b%26c");
    EXPECT_EQ(requests[2].head, "POST /empty HTTP/1.1\r\n" + host(server) + kUserAgent + kAccept +
                                    kFormType + "Content-Length: 0\r\n\r\n");
    EXPECT_EQ(requests[2].body, "");
}

TEST_F(HttpClientTest, BlanksInAUrlAreSentEncoded) {
    HttpTestServer server;
    client.get(server.url("/a b/c\xE9.html?x=1 2"));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].requestLine(), "GET /a%20b/c%E9.html?x=1%202 HTTP/1.1");
}

// The log names each request by the URL it went to, user information left out, whatever
// its path holds: a "@" after a port reads as no password's end there.
TEST_F(HttpClientTest, TheLogShowsEachRequestAtTheHostItWentTo) {
    HttpTestServer server;
    test::RecordingRunLog log;
    const std::string origin = "127.0.0.1:" + std::to_string(server.port());
    client.get("http://admin:segredo@" + origin + "/mail/a@b/w&rd=x");
    client.get("/login?password=segredo&next=http://u:segredo@h/");
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{
                  "  GET http://" + origin + "/mail/a@b/w&rd=x: 200",
                  "  GET http://" + origin + "/login?password=****&next=http://u:****@h/: 200",
              }));
}

TEST_F(HttpClientTest, AuthorizationGoesOnlyWhileBasicAuthenticationIsOn) {
    struct Case {
        bool on;
        std::string user;
        std::string password;
        std::optional<std::string> header;
    };
    const Case cases[] = {
        {true, "admin", "secret", "Basic YWRtaW46c2VjcmV0"},
        {true, "", "", "Basic Og=="},
        {true, "user ", "p\xE9", "Basic dXNlciA6cOk="},
        {true, "a:b", "c", "Basic YTpiOmM="},
        {false, "admin", "secret", std::nullopt},
    };
    HttpTestServer server;
    for (const Case& c : cases) {
        client.settings().basicAuthentication = c.on;
        client.settings().user = c.user;
        client.settings().password = c.password;
        client.get(server.url("/"));
        EXPECT_EQ(server.requests().back().header("Authorization"), c.header) << c.user;
    }
}

TEST_F(HttpClientTest, CredentialsInAUrlReplaceTheStoredOnesForLaterRequests) {
    HttpTestServer server;
    const std::string address = "127.0.0.1:" + std::to_string(server.port());
    client.settings().user = "old";
    client.settings().password = "old";

    // Stored while basic authentication is off, but not sent.
    client.get("http://admin:@" + address + "/");
    EXPECT_EQ(client.settings().user, "admin");
    EXPECT_EQ(client.settings().password, "");
    EXPECT_EQ(server.requests().back().header("Authorization"), std::nullopt);

    client.settings().basicAuthentication = true;
    client.get("http://new:p%77@" + address + "/first");
    client.get(server.url("/second"));
    client.get("http://:ignored@" + address + "/third");
    const auto requests = server.requests();
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].header("Authorization"), "Basic bmV3OnB3") << i;
        EXPECT_EQ(requests[i].head.find('@'), std::string::npos) << i;
    }
    EXPECT_EQ(client.settings().user, "new");
    EXPECT_EQ(client.settings().password, "pw");
}

TEST_F(HttpClientTest, CredentialsGoOnlyToTheHostAndPortTheScriptNamed) {
    HttpTestServer otherPort;
    HttpTestServer otherAddress(
        [](const HttpTestRequest&, std::size_t) { return answer("200 OK"); }, "127.0.0.2");
    for (const HttpTestServer* away : {&otherPort, &otherAddress}) {
        HttpTestServer home([&](const HttpTestRequest& request, std::size_t) {
            if (request.requestLine().find("/start") != std::string::npos) {
                return answer("302 Found", "Location: " + away->url("/away") + "\r\n");
            }
            return answer("200 OK");
        });
        const std::size_t awayBefore = away->requests().size();
        client.settings().basicAuthentication = true;
        client.settings().user = "admin";
        client.settings().password = "secret";
        client.get(home.url("/start"));
        // The stored credentials still go to the script's own host.
        client.get("http://admin:secret@127.0.0.1:" + std::to_string(home.port()) + "/again");

        const auto homeRequests = home.requests();
        const auto awayRequests = away->requests();
        ASSERT_EQ(homeRequests.size(), 2u);
        ASSERT_EQ(awayRequests.size(), awayBefore + 1);
        for (const HttpTestRequest& request : homeRequests) {
            EXPECT_EQ(request.header("Authorization"), "Basic YWRtaW46c2VjcmV0");
        }
        EXPECT_EQ(awayRequests.back().header("Authorization"), std::nullopt) << away->origin();
    }
}

TEST_F(HttpClientTest, ARedirectBackHomeCarriesTheCredentialsAgain) {
    HttpTestServer* homePointer = nullptr;
    HttpTestServer away([&](const HttpTestRequest&, std::size_t) {
        return answer("302 Found", "Location: " + homePointer->url("/back") + "\r\n");
    });
    HttpTestServer home([&](const HttpTestRequest& request, std::size_t) {
        if (request.requestLine().find("/start") != std::string::npos) {
            return answer("302 Found", "Location: " + away.url("/away") + "\r\n");
        }
        return answer("200 OK");
    });
    homePointer = &home;
    client.settings().basicAuthentication = true;
    client.get(home.url("/start"));
    ASSERT_EQ(home.requests().size(), 2u);
    EXPECT_TRUE(home.requests()[1].header("Authorization").has_value());
    EXPECT_EQ(away.requests().at(0).header("Authorization"), std::nullopt);
}

TEST_F(HttpClientTest, UserInformationInALocationIsIgnored) {
    for (const bool basic : {true, false}) {
        HttpTestServer server([](const HttpTestRequest& request, std::size_t) {
            if (request.requestLine().find("/start") != std::string::npos) {
                return answer("302 Found", "Location: http://evil:stolen@" +
                                               request.header("Host").value_or("") + "/next\r\n");
            }
            return answer("200 OK");
        });
        client.settings().basicAuthentication = basic;
        client.settings().user = "admin";
        client.settings().password = "secret";
        client.get(server.url("/start"));
        client.get(server.url("/later"));

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 3u);
        EXPECT_EQ(requests[1].requestLine(), "GET /next HTTP/1.1");
        for (const HttpTestRequest& request : requests) {
            EXPECT_EQ(request.header("Authorization"),
                      basic ? std::optional<std::string>("Basic YWRtaW46c2VjcmV0") : std::nullopt);
        }
        EXPECT_EQ(client.settings().user, "admin");
        EXPECT_EQ(client.settings().password, "secret");
    }
}

TEST_F(HttpClientTest, ALocationOfBlanksOrNothingNamesNoPlace) {
    for (const std::string location : {"Location:\r\n", "Location: \r\n", "Location: \t \r\n"}) {
        for (const std::string status : {"200 OK", "302 Found"}) {
            HttpTestServer server(
                [&](const HttpTestRequest&, std::size_t) { return answer(status, location); });
            if (status == "200 OK") {
                EXPECT_NO_THROW(client.get(server.url("/"))) << location;
            } else {
                EXPECT_THROW(client.get(server.url("/")), HttpError) << location;
            }
            EXPECT_EQ(server.requests().size(), 1u) << status << " " << location;
        }
    }
}

TEST_F(HttpClientTest, AHostWithForbiddenBytesFailsBeforeAnythingIsSent) {
    HttpTestServer server;
    const std::string port = std::to_string(server.port());
    for (const std::string host : {"127.0.0.%31", "127.0.0.1%00", "127.0.0.1\xA4"}) {
        EXPECT_THROW(client.get("http://" + host + ":" + port + "/"), HttpError) << host;
    }
    EXPECT_THAT(server.requests(), IsEmpty());
}

TEST_F(HttpClientTest, RedirectsChangeAPostToAGetOnlyAfter302And303) {
    struct Case {
        std::string status;
        std::string secondHead;
        std::string secondBody;
    };
    HttpTestServer probe;
    const std::string postHead =
        kUserAgent + std::string(kAccept) + kFormType + "Content-Length: 3\r\n\r\n";
    const Case cases[] = {
        {"302 Found", std::string(kUserAgent) + kAccept + "\r\n", ""},
        {"303 See Other", std::string(kUserAgent) + kAccept + "\r\n", ""},
        {"307 Temporary Redirect", postHead, "a=1"},
        {"301 Moved Permanently", postHead, "a=1"},
        {"308 Permanent Redirect", postHead, "a=1"},
        // A "Location" makes any answer a redirect.
        {"200 OK", postHead, "a=1"},
        {"500 Internal Server Error", postHead, "a=1"},
    };
    for (const Case& c : cases) {
        HttpTestServer server([&](const HttpTestRequest&, std::size_t index) {
            return index == 0 ? answer(c.status, "Location: next.cgi?from=1#x\r\n")
                              : answer("200 OK");
        });
        client.post(server.url("/dir/form.cgi"), "a=1");
        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 2u) << c.status;
        const std::string method = c.secondBody.empty() ? "GET" : "POST";
        EXPECT_EQ(requests[1].head,
                  method + " /dir/next.cgi?from=1 HTTP/1.1\r\n" + host(server) + c.secondHead)
            << c.status;
        EXPECT_EQ(requests[1].body, c.secondBody) << c.status;
    }
}

TEST_F(HttpClientTest, EndlessRedirectsEndNormallyAfterFifteenRequests) {
    HttpTestServer server([](const HttpTestRequest&, std::size_t) {
        return answer("302 Found", "Location: /loop\r\n");
    });
    EXPECT_NO_THROW(client.get(server.url("/start")));
    EXPECT_EQ(server.requests().size(), 15u);
}

TEST_F(HttpClientTest, AnswerCodesThatEndTheOperationWithoutAFurtherRequest) {
    struct Case {
        std::string status;
        std::string headers;
        bool fails;
    };
    const Case cases[] = {
        {"200 OK", "", false},
        {"204 No Content", "", false},
        {"401 Unauthorized", "WWW-Authenticate: Basic realm=\"router\"\r\n", true},
        {"401 Unauthorized", "WWW-Authenticate: Basic realm=\"x\"\r\nLocation: /again\r\n", true},
        {"407 Proxy Authentication Required", "Proxy-Authenticate: Basic realm=\"x\"\r\n", true},
        {"304 Not Modified", "", true},
        {"300 Multiple Choices", "", true},  // nowhere to go
        {"404 Not Found", "", true},
        {"500 Internal Server Error", "", true},
    };
    for (const bool basic : {false, true}) {
        client.settings().basicAuthentication = basic;
        for (const Case& c : cases) {
            HttpTestServer server(
                [&](const HttpTestRequest&, std::size_t) { return answer(c.status, c.headers); });
            if (c.fails) {
                EXPECT_THROW(client.get(server.url("/")), HttpError) << c.status;
            } else {
                EXPECT_NO_THROW(client.get(server.url("/"))) << c.status;
            }
            EXPECT_EQ(server.requests().size(), 1u) << c.status;
        }
    }
}

TEST_F(HttpClientTest, CookiesOfEveryAnswerAreSentBackExceptEmptyAndSecureOnes) {
    const auto respond = [](const HttpTestRequest& request, std::size_t) {
        const std::string path = request.requestLine();
        if (path.find("/login") != std::string::npos) {
            return answer("302 Found",
                          "Location: /home\r\n"
                          "Set-Cookie: sid=abc; Path=/\r\n"
                          "Set-Cookie: safe=1; Secure\r\n"
                          "Set-Cookie: blank=\r\n"
                          "set-cookie2: v2=\"x\"; Version=\"1\"; Path=\"/\"\r\n"
                          "Set-Cookie2: away=1; Version=1; Domain=.example.com\r\n"
                          "Set-Cookie2: safe2=1; Version=1; Secure\r\n");
        }
        if (path.find("/fail") != std::string::npos) {
            return answer("500 Internal Server Error", "Set-Cookie: late=1\r\n");
        }
        return answer("200 OK");
    };
    // Secure cookies go only over https, and to 127.0.0.1, which libcurl counts as a
    // secure origin as browsers do.
    for (const std::string address : {"127.0.0.1", "127.0.0.2"}) {
        const std::multiset<std::string> secure =
            address == "127.0.0.1" ? std::multiset<std::string>{"safe=1", "safe2=1"}
                                   : std::multiset<std::string>{};
        HttpClient fresh;
        HttpTestServer server(respond, address);
        fresh.post(server.url("/login"), "user=admin");
        EXPECT_THROW(fresh.get(server.url("/fail")), HttpError);
        fresh.get(server.url("/status"));

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 4u);
        EXPECT_THAT(cookiePairs(requests[0]), IsEmpty());
        std::multiset<std::string> expected{"sid=abc", "v2=\"x\""};
        expected.insert(secure.begin(), secure.end());
        EXPECT_EQ(cookiePairs(requests[1]), expected) << address;
        expected.insert("late=1");
        EXPECT_EQ(cookiePairs(requests[3]), expected) << address;
    }
}

TEST_F(HttpClientTest, ANewerCookieReplacesTheOlderOneEvenWhenItMayNotBeSent) {
    for (const std::string replacement :
         {"Set-Cookie: sid=", "Set-Cookie2: sid=; Version=1",
          "Set-Cookie2: sid=x; Version=1; Max-Age=0", "Set-Cookie: sid=x; Max-Age=0"}) {
        HttpTestServer server([&](const HttpTestRequest&, std::size_t index) {
            return answer("200 OK", index == 0   ? "Set-Cookie: sid=old\r\n"
                                    : index == 1 ? replacement + "\r\n"
                                                 : "");
        });
        client.get(server.url("/a"));
        client.get(server.url("/b"));
        client.get(server.url("/c"));
        const auto requests = server.requests();
        EXPECT_EQ(requests[1].header("Cookie"), "sid=old") << replacement;
        EXPECT_EQ(requests[2].header("Cookie"), std::nullopt) << replacement;
    }
}

// libcurl keeps the first 50 "Set-Cookie" of an answer and sends at most 150 cookies;
// "Set-Cookie2" gets the same limit. A storm must neither hang the client nor empty the
// store.
TEST_F(HttpClientTest, ACookieStormOverRedirectsKeepsTheFirstFiftyOfEachAnswer) {
    constexpr int kCookies = 10000;
    constexpr std::size_t kAnswers = 4;
    const auto pairsOf = [](std::size_t answerIndex) {
        std::multiset<std::string> pairs;
        for (int i = 0; i < 50; ++i) {
            pairs.insert(std::to_string(answerIndex) + "_" + std::to_string(i) + "=v");
        }
        return pairs;
    };
    for (const std::string name : {"Set-Cookie", "Set-Cookie2"}) {
        HttpClient fresh;
        // Answer n sets "n_0" to "n_9999", without a path; the first three redirect.
        HttpTestServer server([&](const HttpTestRequest&, std::size_t index) {
            std::string headers;
            for (int i = 0; i < kCookies; ++i) {
                headers += name + ": " + std::to_string(index) + "_" + std::to_string(i) + "=v\r\n";
            }
            if (index + 1 < kAnswers) {
                headers += "Location: /dir" + std::to_string(index + 1) + "/page\r\n";
                return answer("302 Found", headers);
            }
            return answer("200 OK", headers);
        });
        fresh.get(server.url("/dir0/page"));
        fresh.get(server.url("/after"));

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), kAnswers + 1) << name;
        std::multiset<std::string> expected;
        for (std::size_t i = 0; i < kAnswers; ++i) {
            EXPECT_EQ(cookiePairs(requests[i]), expected) << name << " " << i;
            const auto more = pairsOf(i);
            expected.insert(more.begin(), more.end());
        }
        const auto last = cookiePairs(requests.back());
        EXPECT_EQ(last.size(), 150u) << name;
        EXPECT_TRUE(std::includes(expected.begin(), expected.end(), last.begin(), last.end()))
            << name;
    }
}

TEST_F(HttpClientTest, AFoldedCookieHeaderCountsWholeATrailerNot) {
    HttpTestServer server([](const HttpTestRequest&, std::size_t index) {
        return index > 0 ? answer("200 OK")
                         : rawAnswer(
                               "HTTP/1.1 200 OK\r\n"
                               "Set-Cookie2: folded=1;\r\n Version=1;\r\n\tPath=/\r\n"
                               "Transfer-Encoding: chunked\r\n\r\n"
                               "0\r\nSet-Cookie2: trailer=1; Version=1\r\n\r\n",
                               Then::Serve);
    });
    client.get(server.url("/dir/a"));
    client.get(server.url("/b"));
    EXPECT_EQ(server.requests().at(1).header("Cookie"), "folded=1");
}

// A 100 MB header line failed with libcurl's bare "Out of memory".
TEST_F(HttpClientTest, AnAnswerHeadTooLargeToTakeIsNamedAsSuch) {
    const auto streamedAfter = [](std::string start, std::uint64_t bytes) {
        HttpTestAnswer reply = rawAnswer(std::move(start), Then::HangUp);
        reply.streamed = bytes;
        return reply;
    };
    std::string manyLines;
    for (int i = 0; i < 4000; ++i) {
        manyLines += "X-Filler-" + std::to_string(i) + ": " + std::string(1000, 'a') + "\r\n";
    }
    const std::string longLine = "a header line longer than 102400 bytes";
    const struct {
        const char* name;
        HttpTestAnswer reply;
        std::string failure;
    } cases[] = {
        {"one line of 100 MB", streamedAfter("HTTP/1.1 200 OK\r\nX-Big: ", 100u << 20),
         "Answer refused: " + longLine},
        {"a status line of 1 MB", streamedAfter("HTTP/1.1 200 ", 1u << 20),
         "Answer refused: " + longLine},
        {"4 MB of lines of 1 kB",
         rawAnswer("HTTP/1.1 200 OK\r\n" + manyLines + "Content-Length: 0\r\n\r\n", Then::HangUp),
         "Too large response headers"},
    };
    for (const auto& c : cases) {
        HttpTestServer server([&](const HttpTestRequest&, std::size_t) { return c.reply; });
        std::string failure = "(none)";
        try {
            client.get(server.url("/"));
        } catch (const HttpError& e) {
            failure = e.what();
        }
        EXPECT_THAT(failure, ::testing::HasSubstr(c.failure)) << c.name;
    }
}

TEST_F(HttpClientTest, CookieWithoutAPathBelongsToEveryPathOfItsHost) {
    HttpTestServer server([](const HttpTestRequest& request, std::size_t) {
        const std::string line = request.requestLine();
        if (line.find("/cgi-bin/login") != std::string::npos) {
            return answer("200 OK", "Set-Cookie: sid=new\r\nSet-Cookie: kept=1; Path=/cgi-bin\r\n");
        }
        if (line.find("/first") != std::string::npos) {
            return answer("200 OK", "Set-Cookie: sid=old\r\n");
        }
        return answer("200 OK");
    });
    client.get(server.url("/first"));
    client.post(server.url("/cgi-bin/login?x=/y/z"), "");
    client.get(server.url("/status.html"));
    client.get(server.url("/cgi-bin/other"));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(cookiePairs(requests[2]), (std::multiset<std::string>{"sid=new"}));
    EXPECT_EQ(cookiePairs(requests[3]), (std::multiset<std::string>{"sid=new", "kept=1"}));
}

TEST_F(HttpClientTest, EveryFailureThrowsAndLeavesTheClientUsable) {
    const std::string half = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nhalf";
    HttpTestServer silent(
        [](const HttpTestRequest&, std::size_t) { return rawAnswer("", Then::Stall); });
    HttpTestServer stalling(
        [&](const HttpTestRequest&, std::size_t) { return rawAnswer(half, Then::Stall); });
    HttpTestServer closing(
        [&](const HttpTestRequest&, std::size_t) { return rawAnswer(half, Then::HangUp); });
    test::LoopbackPeer refusing(false);
    HttpTestServer good;

    struct Case {
        std::string url;
        const HttpTestServer* server;
    };
    const Case cases[] = {
        {"status.html", nullptr},  // before any request
        {silent.url("/"), &silent},
        {stalling.url("/"), &stalling},
        // A TLS handshake that the server does not answer, within the connect time-out.
        {"https://127.0.0.1:" + std::to_string(good.port()) + "/", &good},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/", nullptr},
        {"http://nothing.invalid/", nullptr},
        {"ftp://127.0.0.1:" + std::to_string(good.port()) + "/", &good},
    };
    client.settings().connectTimeoutMs = 300;
    client.settings().readTimeoutMs = 300;
    for (const Case& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_THROW(client.get(c.url), HttpError) << c.url;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.url;
        if (c.server == &good) {
            EXPECT_THAT(good.requests(), IsEmpty()) << c.url;
        } else if (c.server != nullptr) {
            EXPECT_EQ(c.server->requests().size(), 1u) << c.url;
        }
    }

    // The server hangs up in the middle of the answer: a failure too, and no retry.
    client.settings().readTimeoutMs = 2000;
    EXPECT_THROW(client.post(closing.url("/"), "a=1"), HttpError);
    EXPECT_EQ(closing.requests().size(), 1u);

    client.get(good.url("/dir/page"));
    client.get("next");
    EXPECT_EQ(good.requests().back().requestLine(), "GET /dir/next HTTP/1.1");
}

TEST_F(HttpClientTest, ReadTimeOutCountsEachWaitNotTheWholeAnswer) {
    client.settings().readTimeoutMs = 400;
    HttpTestServer slow([](const HttpTestRequest&, std::size_t) {
        HttpTestAnswer reply =
            rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\n", Then::Serve);
        reply.trickle = "steady";
        reply.gapMs = 150;
        return reply;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NO_THROW(client.get(slow.url("/")));
    EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(800));

    HttpTestServer silent(
        [](const HttpTestRequest&, std::size_t) { return rawAnswer("", Then::Stall); });
    const auto waited = std::chrono::steady_clock::now();
    EXPECT_THROW(client.get(silent.url("/")), HttpError);
    const auto elapsed = std::chrono::steady_clock::now() - waited;
    EXPECT_GE(elapsed, std::chrono::milliseconds(400));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1200));
}

TEST_F(HttpClientTest, ADripFeedingServerIsCutOffAtTheRequestDeadline) {
    client.settings().readTimeoutMs = 400;
    client.settings().requestDeadlineMs = 800;
    HttpTestServer drip([](const HttpTestRequest&, std::size_t) {
        HttpTestAnswer reply =
            rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", Then::Serve);
        reply.trickle = std::string(100, 'x');
        reply.gapMs = 100;
        return reply;
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.get(drip.url("/")), HttpError);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_GE(elapsed, std::chrono::milliseconds(800));
    EXPECT_LT(elapsed, std::chrono::milliseconds(1600));

    // The deadline counts for each request alone: a chain of quick ones goes through.
    HttpTestServer chain([](const HttpTestRequest& request, std::size_t) {
        if (request.requestLine().find("/end") != std::string::npos) {
            return answer("200 OK");
        }
        HttpTestAnswer reply = rawAnswer(
            "HTTP/1.1 302 Found\r\nLocation: /end\r\nContent-Length: 3\r\n\r\n", Then::Serve);
        reply.trickle = "abc";
        reply.gapMs = 200;
        return reply;
    });
    client.settings().requestDeadlineMs = 1000;
    EXPECT_NO_THROW(client.get(chain.url("/a")));
}

TEST_F(HttpClientTest, TheIdleCallbackRunsOnTheCallingThreadWhileARequestWaits) {
    HttpTestServer slow([](const HttpTestRequest&, std::size_t) {
        HttpTestAnswer reply =
            rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n", Then::Serve);
        reply.trickle = "slow";
        reply.gapMs = 150;
        return reply;
    });
    int calls = 0;
    bool elsewhere = false;
    const auto caller = std::this_thread::get_id();
    client.setIdle([&] {
        ++calls;
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
    });
    EXPECT_NO_THROW(client.get(slow.url("/")));
    // About 600 ms at one call per 50 ms.
    EXPECT_GE(calls, 5);
    EXPECT_FALSE(elsewhere);

    client.setIdle(nullptr);
    const int before = calls;
    client.get(slow.url("/"));
    EXPECT_EQ(calls, before);
}

TEST_F(HttpClientTest, ProxySettingsOfTheEnvironmentAreIgnored) {
    test::LoopbackPeer refusing(false);
    const std::string proxy = "http://127.0.0.1:" + std::to_string(refusing.port());
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        setenv(name, proxy.c_str(), 1);
    }
    HttpTestServer server;
    EXPECT_NO_THROW(client.get(server.url("/direct")));
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        unsetenv(name);
    }
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].requestLine(), "GET /direct HTTP/1.1");
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

TEST_F(HttpClientTest, AHundredMegabyteAnswerIsDiscardedAsItArrives) {
    constexpr std::uint64_t kSize = 100ull * 1024 * 1024;
    HttpTestServer server([&](const HttpTestRequest&, std::size_t) {
        HttpTestAnswer reply =
            rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(kSize) + "\r\n\r\n",
                      Then::Serve);
        reply.streamed = kSize;
        return reply;
    });
    // The last 4 MiB of an answer are kept by design: a first large answer takes them, so
    // that what is measured is whether memory grows with the size of an answer.
    EXPECT_NO_THROW(client.get(server.url("/big")));
    const long before = residentKilobytes();
    std::atomic<long> peak{before};
    std::atomic<bool> done{false};
    std::thread sampler([&] {
        while (!done) {
            peak = std::max(peak.load(), residentKilobytes());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_NO_THROW(client.get(server.url("/big")));
    done = true;
    sampler.join();
    EXPECT_LT(peak - before, 16 * 1024) << "kB resident before: " << before;
}

TEST_F(HttpClientTest, TheBodyOfTheLastAnswerIsKeptItsLastFourMegabytesAtMost) {
    const std::string page = "<input type=\"hidden\" name=\"csrf\" value=\"abc\">";
    // Over twice the limit, no two neighbouring stretches alike: the ring must turn in order.
    std::string varied(9u << 20 | 37, '\0');
    for (std::size_t i = 0; i < varied.size(); ++i) {
        varied[i] = static_cast<char>((i * 7 + i / 251) % 251);
    }
    HttpTestServer server([&](const HttpTestRequest& request, std::size_t) {
        const std::string line = request.requestLine();
        if (line.find("/start") != std::string::npos) {
            return rawAnswer(
                "HTTP/1.1 302 Found\r\nLocation: /page\r\nContent-Length: 5\r\n\r\nfirst",
                Then::Serve);
        }
        if (line.find("/big") != std::string::npos) {
            // 5 MiB of "x", then the end that counts.
            HttpTestAnswer reply = rawAnswer(
                "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" +
                    [] {
                        std::string chunks;
                        const std::string chunk(256 * 1024, 'x');
                        for (int i = 0; i < 20; ++i) {
                            chunks += "40000\r\n" + chunk + "\r\n";
                        }
                        return chunks;
                    }() +
                    "4\r\nLAST\r\n0\r\n\r\n",
                Then::Serve);
            return reply;
        }
        if (line.find("/varied") != std::string::npos) {
            return rawAnswer("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(varied.size()) +
                                 "\r\n\r\n" + varied,
                             Then::Serve);
        }
        if (line.find("/missing") != std::string::npos) {
            return rawAnswer("HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot there",
                             Then::Serve);
        }
        return rawAnswer(
            "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(page.size()) + "\r\n\r\n" + page,
            Then::Serve);
    });
    EXPECT_EQ(client.lastBody(), "");
    client.get(server.url("/start"));
    EXPECT_EQ(client.lastBody(), page);  // the end of the redirects

    client.get(server.url("/big"));
    const std::string_view big = client.lastBody();
    EXPECT_EQ(big.size(), 4u << 20);
    EXPECT_EQ(big.substr(big.size() - 4), "LAST");
    client.get(server.url("/varied"));
    EXPECT_TRUE(client.lastBody() == std::string_view(varied).substr(varied.size() - (4u << 20)));

    // A failed answer keeps its body; a request without an answer keeps none.
    EXPECT_THROW(client.get(server.url("/missing")), HttpError);
    EXPECT_EQ(client.lastBody(), "not there");
    test::LoopbackPeer refusing(false);
    EXPECT_THROW(client.get("http://127.0.0.1:" + std::to_string(refusing.port()) + "/"),
                 HttpError);
    EXPECT_EQ(client.lastBody(), "");
    client.get(server.url("/page"));
    client.forgetLastBody();
    EXPECT_EQ(client.lastBody(), "");
}

TEST_F(HttpClientTest, ExtraHeadersGoWithEveryRequestAndReplaceTheProgramsOwn) {
    HttpTestServer server;
    client.settings().extraHeaders = {"X-CSRF-Token: t0k3n", "Accept: application/json"};
    client.get(server.url("/a"));
    client.post(server.url("/b"), "{\"a\":1}", "application/json");
    client.post(server.url("/c"), "a=1");
    client.settings().extraHeaders = {"Content-Type: text/plain"};
    client.post(server.url("/d"), "x");

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i].header("X-CSRF-Token"), "t0k3n");
        EXPECT_EQ(requests[i].header("Accept"), "application/json");
        EXPECT_EQ(requests[i].head.find("text/html"), std::string::npos);
    }
    EXPECT_EQ(requests[0].header("Content-Type"), std::nullopt);
    EXPECT_EQ(requests[1].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[1].body, "{\"a\":1}");
    EXPECT_EQ(requests[2].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[3].header("Content-Type"), "text/plain");
    EXPECT_EQ(requests[3].header("X-CSRF-Token"), std::nullopt);
    EXPECT_EQ(requests[3].head.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_EQ(requests[3].header("Accept"), "text/html, */*");
}

TEST_F(HttpClientTest, ExtraHeadersNeverFollowARedirectToAnotherOrigin) {
    HttpTestServer away;
    HttpTestServer home([&](const HttpTestRequest& request, std::size_t) {
        if (request.requestLine().find("/start") != std::string::npos) {
            return answer("307 Temporary Redirect", "Location: /again\r\n");
        }
        if (request.requestLine().find("/again") != std::string::npos) {
            return answer("307 Temporary Redirect", "Location: " + away.url("/away") + "\r\n");
        }
        return answer("200 OK");
    });
    client.settings().extraHeaders = {"X-CSRF-Token: t0k3n"};
    client.post(home.url("/start"), "{}", "application/json");
    const auto homeRequests = home.requests();
    const auto awayRequests = away.requests();
    ASSERT_EQ(homeRequests.size(), 2u);
    ASSERT_EQ(awayRequests.size(), 1u);
    for (const HttpTestRequest& request : homeRequests) {
        EXPECT_EQ(request.header("X-CSRF-Token"), "t0k3n");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
    }
    // A 307 repeats the POST with its body and type, but not the script's headers.
    EXPECT_EQ(awayRequests[0].header("X-CSRF-Token"), std::nullopt);
    EXPECT_EQ(awayRequests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(awayRequests[0].body, "{}");
}

}  // namespace
}  // namespace vintalo
