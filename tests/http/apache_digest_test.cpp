// The client's Digest answers against a real server: Apache's mod_auth_digest.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "http/http_client.h"
#include "http/http_error.h"
#include "support/apache_test_server.h"

namespace vintalo {
namespace {

// The password holds a space and double quotes, so the right-password test also shows that these
// characters pass through the client's answer unharmed.
constexpr const char* kUser = "admin";
constexpr const char* kPassword = "s3cret \"Pw\"";

class ApacheDigestTest : public ::testing::Test {
  protected:
    // The server starts once for the whole suite, and only when apacheUnavailable() returns empty
    // text. Otherwise server_ stays null, and SetUp skips every test with that text as the reason.
    static void SetUpTestSuite() {
        if (test::apacheUnavailable().empty()) {
            server_ = std::make_unique<test::ApacheTestServer>("127.0.0.61", kUser, kPassword);
        }
    }
    static void TearDownTestSuite() { server_.reset(); }

    void SetUp() override {
        if (!server_) {
            GTEST_SKIP() << test::apacheUnavailable();
        }
        client.settings().connectTimeoutMs = 5000;
        client.settings().readTimeoutMs = 5000;
        client.settings().basicAuthentication = true;
        client.settings().user = kUser;
        client.settings().password = kPassword;
    }

    // Shared by all tests in the suite, and reset in TearDownTestSuite so the server stops after
    // the last test.
    static std::unique_ptr<test::ApacheTestServer> server_;
    HttpClient client;
};

std::unique_ptr<test::ApacheTestServer> ApacheDigestTest::server_;

TEST_F(ApacheDigestTest, GetAndPostGoThroughWithTheRightPassword) {
    client.get(server_->url("/index.html"));
    EXPECT_EQ(client.lastBody(), "hello\n");
    client.get(server_->url("/cgi-bin/echo?a=1&b=%41"));
    // The echo script answers with the method, the user and the request body. A GET sends no body,
    // so nothing follows the last space.
    EXPECT_EQ(client.lastBody(), "GET admin ");
    client.post(server_->url("/cgi-bin/echo"), "user=admin&x=%20y");
    EXPECT_EQ(client.lastBody(), "POST admin user=admin&x=%20y");
    client.post(server_->url("/cgi-bin/echo?q=1"), "{\"id\":0}", "application/json");
    EXPECT_EQ(client.lastBody(), "POST admin {\"id\":0}");
}

TEST_F(ApacheDigestTest, AWrongPasswordIsRefusedAfterOneAnswer) {
    client.settings().password = "wrong";
    try {
        client.get(server_->url("/index.html"));
        // Reached only if get returns instead of throwing.
        ADD_FAILURE() << "no failure";
    } catch (const HttpError& error) {
        EXPECT_STREQ(error.what(), "HTTP 401: authentication refused");
    }
    // The user's name in the server's error log shows that the refused answer reached the server.
    EXPECT_THAT(server_->errorLog(), ::testing::HasSubstr("admin"));
}

}  // namespace
}  // namespace vintalo
