#include "http/digest_authentication.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "http/http_error.h"

namespace vintalo {
namespace {

using ::testing::HasSubstr;

// RFC 7616, section 3.9.1.
constexpr const char* kNonce = "7ypf/xlj9XXwfDPEoM4URrv/xwf94BcCAzFZH4GiTo0v";
constexpr const char* kClientNonce = "f2/wE4q74E6zIJEtWaHKaf5wv/H5QzzpXusqGemxURZJ";
constexpr const char* kOpaque = "FQhe/qaU925kfnzjCev0ciny7QMkPqMAFRtzCUYo5tdS";

std::string rfcChallenge(const std::string& algorithm) {
    return "Digest realm=\"http-auth@example.org\", qop=\"auth, auth-int\", algorithm=" +
           algorithm + ", nonce=\"" + kNonce + "\", opaque=\"" + kOpaque + "\"";
}

TEST(DigestAuthenticationTest, TheAnswersOfRfc7616sExample) {
    struct Case {
        std::string algorithm;
        std::string response;
    };
    const Case cases[] = {
        {"MD5", "8ca523f5e9506fed4657c9700eebdbec"},
        {"SHA-256", "753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1"},
    };
    for (const Case& c : cases) {
        const std::optional<DigestChallenge> challenge =
            chooseDigestChallenge({rfcChallenge(c.algorithm)});
        ASSERT_TRUE(challenge.has_value()) << c.algorithm;
        EXPECT_EQ(digestAuthorization(*challenge, "GET", "/dir/index.html", "Mufasa",
                                      "Circle of Life", kClientNonce),
                  "Digest username=\"Mufasa\", realm=\"http-auth@example.org\", "
                  "uri=\"/dir/index.html\", algorithm=" +
                      c.algorithm + ", nonce=\"" + kNonce + "\", nc=00000001, cnonce=\"" +
                      kClientNonce + "\", qop=auth, response=\"" + c.response + "\", opaque=\"" +
                      kOpaque + "\"");
    }
}

TEST(DigestAuthenticationTest, ResponsesOfEveryForm) {
    // The expected responses come from Python's hashlib, following RFC 7616's formulas.
    struct Case {
        std::string challenge;
        std::string method;
        std::string expected;  // a piece of the header
    };
    const std::string nonce = std::string("nonce=\"") + kNonce + "\"";
    const Case cases[] = {
        // The sessions' hashes take the server's and the client's nonce into A1.
        {"Digest realm=\"http-auth@example.org\", qop=auth, algorithm=MD5-sess, " + nonce, "GET",
         "response=\"e783283f46242139c486a698fec7211d\""},
        {"Digest realm=\"http-auth@example.org\", qop=auth, algorithm=sha-256-SESS, " + nonce,
         "GET",
         "algorithm=sha-256-SESS, nonce=\"" + std::string(kNonce) + "\", nc=00000001, cnonce=\"" +
             kClientNonce +
             "\", qop=auth, response=\"2fd51b3a77ad75bad6afad6003e818d767133c46d9e2749e7f5232ae1e"
             "a3efd7\""},
        // The method goes into A2.
        {rfcChallenge("SHA-256"), "POST",
         "response=\"b85bfcaae378db6f6d75b1706062ac3d66fec2dd3d0082d77885522866488dac\""},
        // Without a qop, the older form: no nc, cnonce or qop, and no algorithm named back
        // when the server named none.
        {"Digest realm=\"http-auth@example.org\", " + nonce, "GET",
         "uri=\"/dir/index.html\", nonce=\"" + std::string(kNonce) +
             "\", response=\"7b2cc3b30e75b4777ea31027084363fd\""},
        // The user name hashed with the realm, the response from the name itself.
        {rfcChallenge("SHA-256") + ", userhash=true", "GET",
         "username=\"a947aad205e80e429958a387394944c6b496301e79f89d35a4cc23b6ee12b5b6\""},
        {rfcChallenge("SHA-256") + ", userhash=true", "GET",
         "response=\"753927fa0e85d155564e2e272a28d1802ca10daf4496794697cf8db5856cb6c1\", "
         "opaque=\"" +
             std::string(kOpaque) + "\", userhash=true"},
    };
    for (const Case& c : cases) {
        const std::optional<DigestChallenge> challenge = chooseDigestChallenge({c.challenge});
        ASSERT_TRUE(challenge.has_value()) << c.challenge;
        EXPECT_THAT(digestAuthorization(*challenge, c.method, "/dir/index.html", "Mufasa",
                                        "Circle of Life", kClientNonce),
                    HasSubstr(c.expected))
            << c.challenge;
    }
}

TEST(DigestAuthenticationTest, QuotedValuesAreEscapedAndAControlByteInTheNameIsEncoded) {
    const std::optional<DigestChallenge> challenge = chooseDigestChallenge(
        {"Digest realm=\"a \\\"b\\\\\", nonce=n, qop=auth, opaque=\"o\\\"\""});
    ASSERT_TRUE(challenge.has_value());
    EXPECT_EQ(challenge->realm, "a \"b\\");
    const std::string header =
        digestAuthorization(*challenge, "GET", "/x\"y", "us\"er", "pw", "c", 0x1234abcd);
    EXPECT_THAT(header, HasSubstr("username=\"us\\\"er\", realm=\"a \\\"b\\\\\", uri=\"/x\\\"y\""));
    EXPECT_THAT(header, HasSubstr("nc=1234abcd, cnonce=\"c\""));
    EXPECT_THAT(header, HasSubstr("opaque=\"o\\\"\""));
    // No byte of the header may end its line.
    const std::string named = digestAuthorization(*challenge, "GET", "/", "a\r\nX: é", "pw", "c");
    EXPECT_THAT(named, HasSubstr("Digest username*=UTF-8''a%0D%0AX%3A%20%C3%A9, realm="));
}

TEST(DigestAuthenticationTest, TheFirstChallengeThatCanBeAnsweredIsChosen) {
    struct Case {
        std::vector<std::string> headers;
        std::optional<DigestAlgorithm> algorithm;  // none: no Digest challenge at all
        bool stale;
    };
    const Case cases[] = {
        {{"Basic realm=\"r\""}, std::nullopt, false},
        {{}, std::nullopt, false},
        {{"Basic realm=\"r\", Digest realm=\"r\", nonce=\"n\""}, DigestAlgorithm::Md5, false},
        {{rfcChallenge("SHA-256"), rfcChallenge("MD5")}, DigestAlgorithm::Sha256, false},
        {{rfcChallenge("SHA-512-256") + ", " + rfcChallenge("md5")}, DigestAlgorithm::Md5, false},
        {{"Digest realm=r, nonce=n, algorithm=MD5-sess, qop=auth-int",
          "Digest realm=r, nonce=n, algorithm=SHA-256-sess, qop=\"auth-int,auth\""},
         DigestAlgorithm::Sha256Sess,
         false},
        // A header that cannot be read leaves the others standing.
        {{"Digest realm=\"broken", "Digest realm=r, nonce=n, stale=TRUE"},
         DigestAlgorithm::Md5,
         true},
        {{"Digest realm=r, nonce=n, stale=false"}, DigestAlgorithm::Md5, false},
    };
    for (const Case& c : cases) {
        const std::optional<DigestChallenge> chosen = chooseDigestChallenge(c.headers);
        ASSERT_EQ(chosen.has_value(), c.algorithm.has_value())
            << ::testing::PrintToString(c.headers);
        if (chosen) {
            EXPECT_EQ(chosen->algorithm, *c.algorithm) << ::testing::PrintToString(c.headers);
            EXPECT_EQ(chosen->stale, c.stale) << ::testing::PrintToString(c.headers);
        }
    }
}

TEST(DigestAuthenticationTest, DigestOfferedOnlyInFormsThatCannotBeAnsweredIsRefusedSayingWhy) {
    struct Case {
        std::vector<std::string> headers;
        std::string why;
    };
    const Case cases[] = {
        {{rfcChallenge("SHA-512-256")},
         "the server asks for Digest authentication with the algorithm \"SHA-512-256\", which is "
         "not supported (MD5, MD5-sess, SHA-256 and SHA-256-sess are)"},
        {{"Basic realm=r", "Digest realm=r, nonce=n, algorithm=\"SHA-1\""}, "\"SHA-1\""},
        {{"Digest realm=r, nonce=n, qop=auth-int"},
         "the server asks for Digest authentication with qop \"auth-int\", which is not "
         "supported (auth is)"},
        {{"Digest realm=r, nonce=n, algorithm=SHA-256-sess"}, "without a qop"},
        {{"Digest realm=r"}, "the server's Digest challenge has no nonce"},
        {{"Digest realm=r, nonce=\"\""}, "has no nonce"},
        {{"Digest realm=\"broken"}, "the server's WWW-Authenticate header cannot be read"},
    };
    for (const Case& c : cases) {
        try {
            chooseDigestChallenge(c.headers);
            ADD_FAILURE() << "chosen: " << ::testing::PrintToString(c.headers);
        } catch (const HttpError& error) {
            EXPECT_THAT(error.what(), HasSubstr(c.why)) << ::testing::PrintToString(c.headers);
        }
    }
}

TEST(DigestAuthenticationTest, ClientNoncesAreFreshRandomHexadecimal) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string nonce = newClientNonce();
        EXPECT_EQ(nonce.size(), 32u);
        EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace vintalo
