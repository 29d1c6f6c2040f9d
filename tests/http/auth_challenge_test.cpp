/*
 * Checks readAuthChallenges, which turns a WWW-Authenticate value into challenges, each with its
 * scheme lowercased, its parameters in the order written, and a token68 when a single word follows
 * the scheme. Parameter names come back lowercased, values keep their case, quoted values lose
 * their quotes and escapes, and empty list elements such as the leading " ," are passed over.
 * param() finds a parameter by name whatever its case and returns the first match or null. A value
 * that cannot be read throws HttpError, whose message starts with a fixed sentence and names the
 * fault and, in some cases, a byte position.
 */
#include "http/auth_challenge.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "http/http_error.h"

namespace vintalo {
namespace {

using Params = std::vector<std::pair<std::string, std::string>>;

// One challenge as the test expects it, with an empty token68 when there is none.
struct Expected {
    std::string scheme;
    Params params;
    std::string token68;
};

TEST(AuthChallengeTest, ReadsSchemesParametersAndWordsAsWritten) {
    struct Case {
        std::string value;
        std::vector<Expected> challenges;
    };
    const Case cases[] = {
        {"Basic realm=\"router\"", {{"basic", {{"realm", "router"}}, ""}}},
        // RFC 7616, section 3.9.1: several Digest challenges and quoted and bare values.
        {"Digest\r\n realm=\"http-auth@example.org\", qop=\"auth, auth-int\",\r\n "
         "algorithm=SHA-256, nonce=\"7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v\", "
         "opaque=\"FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS\"",
         {{"digest",
           {{"realm", "http-auth@example.org"},
            {"qop", "auth, auth-int"},
            {"algorithm", "SHA-256"},
            {"nonce", "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v"},
            {"opaque", "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS"}},
           ""}}},
        {"Newauth realm=\"apps\", type=1, title=\"Login to \\\"apps\\\"\", Basic realm=\"simple\"",
         {{"newauth", {{"realm", "apps"}, {"type", "1"}, {"title", "Login to \"apps\""}}, ""},
          {"basic", {{"realm", "simple"}}, ""}}},
        {"Negotiate a87421000492aa874209af8bc028==, DIGEST Realm = x ,NONCE= \"n\",, Bearer",
         {{"negotiate", {}, "a87421000492aa874209af8bc028=="},
          {"digest", {{"realm", "x"}, {"nonce", "n"}}, ""},
          {"bearer", {}, ""}}},
        {"Digest stale=TRUE, nonce=\"a,b\", realm=\"\", stale=false",
         {{"digest",
           {{"stale", "TRUE"}, {"nonce", "a,b"}, {"realm", ""}, {"stale", "false"}},
           ""}}},
        {" , Basic", {{"basic", {}, ""}}},
        // One word with padding is a token68, not a parameter without a value.
        {"Digest realm=", {{"digest", {}, "realm="}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        // Folded lines are joined before they get here.
        std::string value = c.value;
        // Each CRLF is removed but the space after it stays, so "Digest\r\n realm" becomes "Digest
        // realm", one line as the reader receives it.
        for (std::size_t at; (at = value.find("\r\n")) != std::string::npos;) {
            value.erase(at, 2);
        }
        const std::vector<AuthChallenge> read = readAuthChallenges(value);
        // ASSERT stops this test before the index loop could read past the shorter vector, and the
        // message names the input that failed.
        ASSERT_EQ(read.size(), c.challenges.size()) << c.value;
        for (std::size_t i = 0; i < read.size(); ++i) {
            EXPECT_EQ(read[i].scheme, c.challenges[i].scheme) << c.value;
            EXPECT_EQ(read[i].params, c.challenges[i].params) << c.value;
            EXPECT_EQ(read[i].token68, c.challenges[i].token68) << c.value;
        }
    }
}

TEST(AuthChallengeTest, TheFirstParameterOfANameCounts) {
    // "Stale" is lowercased to "stale", so both parameters share a name and only the first,
    // "true", counts.
    const std::vector<AuthChallenge> read = readAuthChallenges("Digest Stale=true, stale=false");
    ASSERT_EQ(read.size(), 1u);
    ASSERT_NE(read[0].param("stale"), nullptr);
    EXPECT_EQ(*read[0].param("stale"), "true");
    // A name that was never written gives nullptr, not an empty string.
    EXPECT_EQ(read[0].param("nonce"), nullptr);
}

TEST(AuthChallengeTest, AValueThatCannotBeReadIsRefusedSayingWhereAndWhy) {
    struct Case {
        std::string value;
        std::string why;
    };
    const Case cases[] = {
        {"Digest realm=\"open", "a quoted string without its closing quote at byte 19"},
        {"Digest realm=\"ends in \\", "a quoted string without its closing quote"},
        {"Digest nonce=1, realm=", "no value for the parameter realm"},
        {"Digest nonce=1, realm=, qop=auth", "no value for the parameter realm at byte 23"},
        {"Digest realm=\"a\" nonce=1", "a character out of place at byte 18"},
        {"Digest realm=\"a\x01\"", "a control byte in a quoted string"},
        {"Digest realm=\"a\\\x7F\"", "a control byte in a quoted string"},
        {"Digest realm=a\rX", "a character out of place"},
        {"\"Digest\"", "no authentication scheme at byte 1"},
        {"Digest (realm)", "a character out of place"},
    };
    for (const Case& c : cases) {
        try {
            readAuthChallenges(c.value);
            ADD_FAILURE() << "read: " << c.value;
        } catch (const HttpError& error) {
            // Every refusal shares this opening. The second check matches only part of the
            // message, so a case written without "at byte" leaves the position unchecked.
            EXPECT_THAT(error.what(), ::testing::StartsWith(
                                          "the server's WWW-Authenticate header cannot be read"))
                << c.value;
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.why)) << c.value;
        }
    }
}

}  // namespace
}  // namespace vintalo
