#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "http/http_client.h"
#include "http/http_error.h"
#include "support/digest_test_server.h"
#include "support/http_test_server.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

using test::answer;
using test::DigestTestServer;
using test::HttpTestRequest;
using test::HttpTestServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A client with the credentials of DigestTestServer's defaults turned on.
class HttpClientDigestTest : public ::testing::Test {
  protected:
    HttpClientDigestTest() {
        client.settings().connectTimeoutMs = 2000;
        client.settings().readTimeoutMs = 2000;
        client.settings().basicAuthentication = true;
        client.settings().user = "admin";
        client.settings().password = "s3cret Pw";
    }

    static bool isDigest(const HttpTestRequest& request) {
        return request.header("Authorization").value_or("").rfind("Digest ", 0) == 0;
    }

    HttpClient client;
};

TEST_F(HttpClientDigestTest, AChallengeIsAnsweredOnceForEveryAlgorithmGetAndPost) {
    for (const std::string algorithm : {"MD5", "MD5-sess", "SHA-256", "SHA-256-sess", ""}) {
        DigestTestServer::Options options;
        options.algorithm = algorithm;
        // The RFC 2069 form, without qop, for a server that names no algorithm.
        options.qop = !algorithm.empty();
        DigestTestServer server(options);
        test::RecordingRunLog log;
        client.get(server.url("/upnp/control/deviceconfig?x=1"));
        client.post(server.url("/rpc/Switch.Set"), "{\"id\":0}", "application/json");
        EXPECT_EQ(server.accepted(), 2u) << algorithm;

        const auto requests = server.requests();
        ASSERT_EQ(requests.size(), 4u) << algorithm;
        for (const std::size_t first : {0u, 2u}) {
            // Basic goes first, as it always has; the answer replaces it.
            EXPECT_EQ(requests[first].header("Authorization"), "Basic YWRtaW46czNjcmV0IFB3");
            EXPECT_TRUE(isDigest(requests[first + 1])) << algorithm;
            EXPECT_EQ(requests[first].requestLine(), requests[first + 1].requestLine());
        }
        // The POST goes again whole: the body and its type.
        EXPECT_EQ(requests[3].body, "{\"id\":0}");
        EXPECT_EQ(requests[3].header("Content-Type"), "application/json");
        EXPECT_EQ(requests[3].header("Content-Length"), "8");

        const std::string shown = algorithm.empty() ? "MD5" : algorithm;
        EXPECT_THAT(log.all(),
                    HasSubstr("  GET " + server.url("/upnp/control/deviceconfig?x=1") +
                              ": 401\n  answering the Digest challenge (" + shown + ")\n  GET " +
                              server.url("/upnp/control/deviceconfig?x=1") + ": 200\n"));
        // Neither the password nor the answer computed from it reaches the log.
        EXPECT_THAT(log.all(), Not(HasSubstr("s3cret")));
        EXPECT_THAT(log.all(), Not(HasSubstr("response")));
    }
}

TEST_F(HttpClientDigestTest, ARefusedAnswerFailsTheRequestWithoutAThirdTry) {
    struct Case {
        std::string password;
        bool stale;
        std::string error;
    };
    const Case cases[] = {
        {"wrong", false, "HTTP 401: authentication refused"},
        {"wrong", true, "HTTP 401: authentication refused: the server calls its own nonce stale"},
    };
    for (const Case& c : cases) {
        DigestTestServer::Options options;
        options.password = c.password;
        options.stale = c.stale;
        DigestTestServer server(options);
        try {
            client.post(server.url("/login"), "a=1");
            ADD_FAILURE() << "no failure";
        } catch (const HttpError& error) {
            EXPECT_EQ(std::string(error.what()), c.error);
        }
        EXPECT_EQ(server.requests().size(), 2u);
        EXPECT_EQ(server.accepted(), 0u);
    }
}

TEST_F(HttpClientDigestTest, WithoutCredentialsTurnedOnAChallengeIsNotAnswered) {
    DigestTestServer server({});
    client.settings().basicAuthentication = false;
    EXPECT_THROW(client.get(server.url("/")), HttpError);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("Authorization"), std::nullopt);
}

TEST_F(HttpClientDigestTest, ADigestOfferOnlyInAnUnknownFormFailsSayingWhy) {
    DigestTestServer::Options options;
    options.algorithm = "SHA-512-256";
    DigestTestServer server(options);
    try {
        client.get(server.url("/"));
        ADD_FAILURE() << "no failure";
    } catch (const HttpError& error) {
        EXPECT_THAT(error.what(),
                    StartsWith("HTTP 401: authentication refused: the server asks for Digest "
                               "authentication with the algorithm \"SHA-512-256\", which is not "
                               "supported"));
    }
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpClientDigestTest, OtherSchemesBeforeDigestInOneHeaderAreSkipped) {
    DigestTestServer::Options options;
    options.before = "Negotiate, Bearer realm=\"x\", ";
    DigestTestServer server(options);
    EXPECT_NO_THROW(client.get(server.url("/")));
    EXPECT_EQ(server.accepted(), 1u);
}

TEST_F(HttpClientDigestTest, TheAnswerNeverReachesAnotherHostOrPort) {
    // Servers elsewhere that would take a Digest answer too.
    const auto challenging = [](const HttpTestRequest& request, std::size_t) {
        return request.requestLine().find("/challenge") != std::string::npos
                   ? answer("401 Unauthorized",
                            "WWW-Authenticate: Digest realm=\"x\", nonce=\"n\"\r\n")
                   : answer("200 OK");
    };
    HttpTestServer otherPort(challenging);
    HttpTestServer otherAddress(challenging, "127.0.0.2");
    for (HttpTestServer* away : {&otherPort, &otherAddress}) {
        for (const std::string status : {"302 Found", "307 Temporary Redirect"}) {
            // The Digest server sends the answered request elsewhere.
            DigestTestServer home({});
            HttpTestServer front([&](const HttpTestRequest&, std::size_t index) {
                if (index == 0) {
                    return answer(
                        "401 Unauthorized",
                        "WWW-Authenticate: Digest realm=\"r\", nonce=\"n\", qop=auth\r\n");
                }
                return answer(status, "Location: " + away->url("/challenge") + "\r\n");
            });
            const std::size_t before = away->requests().size();
            EXPECT_THROW(client.post(front.url("/start"), "a=1"), HttpError);
            ASSERT_EQ(front.requests().size(), 2u);
            EXPECT_TRUE(isDigest(front.requests()[1]));
            const auto awayRequests = away->requests();
            ASSERT_EQ(awayRequests.size(), before + 1) << away->origin() << " " << status;
            EXPECT_EQ(awayRequests.back().header("Authorization"), std::nullopt) << away->origin();

            // The same handle serves the next request, to the Digest server, and then the
            // script's next one elsewhere, which gets Basic as the script named it but no
            // Digest answer.
            client.get(home.url("/"));
            EXPECT_EQ(home.accepted(), 1u);
            client.get(away->url("/plain"));
            EXPECT_FALSE(isDigest(away->requests().back())) << away->origin();
        }
    }
}

TEST_F(HttpClientDigestTest, AnAnsweredRequestIsNeverAnsweredAgainUnasked) {
    DigestTestServer digest({});
    HttpTestServer basic;
    client.get(digest.url("/a"));
    // The script's next URL names another server: Basic goes there, as always, but no
    // Digest answer; nor does one go pre-emptively to the Digest server.
    client.get(basic.url("/b"));
    client.get(digest.url("/c"));
    EXPECT_EQ(basic.requests().at(0).header("Authorization"), "Basic YWRtaW46czNjcmV0IFB3");
    const auto requests = digest.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(isDigest(requests[2]));
    EXPECT_TRUE(isDigest(requests[3]));
    EXPECT_EQ(digest.accepted(), 2u);
}

TEST_F(HttpClientDigestTest, EachRequestOfARedirectChainIsAnsweredWhenChallenged) {
    DigestTestServer::Options options;
    options.onAccepted = [](const HttpTestRequest& request) {
        return request.requestLine().find("/one") != std::string::npos
                   ? answer("302 Found", "Location: /two\r\n")
                   : answer("200 OK");
    };
    DigestTestServer home(options);
    client.post(home.url("/one"), "a=1");
    EXPECT_EQ(home.accepted(), 2u);
    const auto requests = home.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[2].requestLine(), "GET /two HTTP/1.1");
    EXPECT_FALSE(isDigest(requests[2]));
    EXPECT_TRUE(isDigest(requests[3]));
}

}  // namespace
}  // namespace vintalo
