/*
 * Checks the cookie domain rule and HttpCookieStore, which turns Set-Cookie2 header values into
 * tab-separated lines in the Netscape cookie-file format libcurl reads. A free function decides
 * whether a Domain attribute may apply to the answering host. The fixture tests feed header values
 * through addSetCookie2, optionally prune them with dropUnsendable, and read the result back
 * through lines().
 */
#include "http/http_cookie_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace vintalo {
namespace {

using ::testing::AllOf;
using ::testing::EndsWith;
using ::testing::StartsWith;
using ::testing::UnorderedElementsAre;

// Host and domain compare case-insensitively and a leading dot on the domain is ignored. A shorter
// domain fits only at a dot boundary, so evilrouter.lan is refused. A numeric address fits only
// itself, so 168.1.1 does not fit 192.168.1.1.
TEST(HttpCookieStore, ADomainFitsItsOwnHostAndTheNamesBelowIt) {
    struct Case {
        std::string host;
        std::string domain;
        bool fits;
    };
    const Case cases[] = {
        {"router.lan", "router.lan", true},
        {"router.lan", ".router.lan", true},
        {"Admin.Router.LAN", "router.lan", true},
        {"a.b.router.lan", ".router.lan", true},
        {"router", "router", true},
        {"192.168.1.1", "192.168.1.1", true},
        {"router.lan", "lan", false},
        {"evilrouter.lan", "router.lan", false},
        {"router.lan", "a.router.lan", false},
        {"192.168.1.1", "168.1.1", false},
        {"192.168.1.1", ".1", false},
        {"router.lan", "", false},
        {"router.lan", ".", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cookieDomainFits(c.host, c.domain), c.fits) << c.host << " " << c.domain;
    }
}

class HttpCookieStoreTest : public ::testing::Test {
  protected:
    // The handle is declared before store, so it is created first and destroyed after store, which
    // is given only the raw pointer.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle{curl_easy_init(),
                                                               &curl_easy_cleanup};
    HttpCookieStore store{handle.get()};
};

// Without Domain, a cookie is stored as .host with the subdomain flag TRUE, except for a numeric
// address, which stays exact with FALSE. Quoted attribute values lose their quotes, while the
// cookie value keeps them.
TEST_F(HttpCookieStoreTest, SetCookie2BelongsToTheAnsweringHostUnlessItsDomainFits) {
    store.addSetCookie2("admin.router.lan", "own=1; Version=1");
    store.addSetCookie2("admin.router.lan",
                        "parent=\"2\"; Version=\"1\"; Domain=\".router.lan\"; Path=\"/cgi\"");
    // Neither this domain nor the sibling on the next line is the host or a suffix of it, so both
    // cookies are dropped.
    store.addSetCookie2("admin.router.lan", "foreign=3; Version=1; Domain=.example.com");
    store.addSetCookie2("admin.router.lan", "sibling=4; Version=1; Domain=other.router.lan");
    store.addSetCookie2("192.168.1.1", "address=5; Version=1");
    EXPECT_THAT(store.lines(),
                UnorderedElementsAre(".admin.router.lan\tTRUE\t/\tFALSE\t0\town\t1",
                                     ".router.lan\tTRUE\t/cgi\tFALSE\t0\tparent\t\"2\"",
                                     "192.168.1.1\tFALSE\t/\tFALSE\t0\taddress\t5"));
}

TEST_F(HttpCookieStoreTest, DropUnsendableKeepsOnlyCookiesWithAValue) {
    store.addSetCookie2("h.lan", "keep=1; Version=1; HttpOnly");
    store.addSetCookie2("h.lan", "secure=1; Version=1; Secure");
    store.addSetCookie2("h.lan", "empty=; Version=1");
    store.addSetCookie2("h.lan", "also=2; Version=1; Max-Age=3600");
    store.dropUnsendable();
    // HttpOnly shows as the #HttpOnly_ prefix and Secure as TRUE in the fourth field; Max-Age
    // gives a computed expiry, so that line is matched only around its expiry field.
    EXPECT_THAT(store.lines(), UnorderedElementsAre("#HttpOnly_.h.lan\tTRUE\t/\tFALSE\t0\tkeep\t1",
                                                    ".h.lan\tTRUE\t/\tTRUE\t0\tsecure\t1",
                                                    AllOf(StartsWith(".h.lan\tTRUE\t/\tFALSE\t"),
                                                          EndsWith("\talso\t2"))));
}

}  // namespace
}  // namespace vintalo
