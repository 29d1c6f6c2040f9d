/*
 * Tests resolveHttpUrl, which turns a link text and the previous request's URL into an HttpTarget
 * holding the url, host, port and any credentials, or throws HttpError. The cases cover absolute
 * and relative forms, percent-encoding of bytes unfit for a request line, the characters a host
 * may hold, user information, and the text of errors.
 */
#include "http/http_url.h"

#include <gtest/gtest.h>

#include <string>

#include "http/http_error.h"

namespace vintalo {
namespace {

// One input text, the URL it resolves against (empty when there is none), and the url expected
// back.
struct UrlCase {
    std::string text;
    std::string previous;
    std::string url;
};

// The scheme is lower-cased while host and path keep their case, an empty path becomes /, existing
// escapes and dot segments pass through unchanged, and backslashes turn into slashes even in the
// query.
TEST(HttpUrl, AbsoluteUrlsKeepPathAndQueryAndLoseTheFragment) {
    const UrlCase cases[] = {
        {"http://192.168.1.1/status.html", "", "http://192.168.1.1/status.html"},
        {"HTTP://Router/Cgi/Status.HTM?A=B", "", "http://Router/Cgi/Status.HTM?A=B"},
        {"http://h", "", "http://h/"},
        {"http://h:8080?x=1", "", "http://h:8080/?x=1"},
        {"http://h/p?q=1#frag", "", "http://h/p?q=1"},
        {"http://h/a/../b/./c", "", "http://h/a/../b/./c"},
        {"http://h/%41%zz?%", "", "http://h/%41%zz?%"},
        {"http://h/x\"<>{}|^`", "", "http://h/x\"<>{}|^`"},
        {"http:\\\\h\\cgi\\b.cgi?x=\\y", "", "http://h/cgi/b.cgi?x=/y"},
        // An absolute URL does not depend on the previous one.
        {"http://other/", "http://h/dir/page", "http://other/"},
        // Bytes that cannot stand in a request line go percent-encoded, everywhere alike.
        {"http://h/a b?c d", "", "http://h/a%20b?c%20d"},
        {"http://h/caf\xE9?v=\xE9", "", "http://h/caf%E9?v=%E9"},
        {"http://h/x\tA\x7F", "", "http://h/x%09A%7F"},
        {"http://h/x\r\nX-Injected: 1", "", "http://h/x%0D%0AX-Injected:%201"},
        {"https://h/x", "", "https://h/x"},
        {"HtTpS://Router:8443/A?b#c", "http://h/", "https://Router:8443/A?b"},
        {"https://h:443/", "", "https://h:443/"},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(resolveHttpUrl(c.text, c.previous).url, c.url) << c.text;
    }
}

// An empty text or a lone fragment gives the previous directory without its query, ?q replaces
// only the query, ../ climbs one directory, and //other keeps the previous scheme but drops its
// port.
TEST(HttpUrl, RelativeUrlsResolveAgainstThePreviousRequest) {
    const std::string previous = "http://h:81/dir/page?x";
    const UrlCase cases[] = {
        {"/abs", previous, "http://h:81/abs"},
        {"other.cgi?y", previous, "http://h:81/dir/other.cgi?y"},
        {"sub/x", previous, "http://h:81/dir/sub/x"},
        {"../up", previous, "http://h:81/up"},
        {"\\cgi\\x", previous, "http://h:81/cgi/x"},
        {"", previous, "http://h:81/dir/"},
        {"?q", previous, "http://h:81/dir/page?q"},
        {"#top", previous, "http://h:81/dir/"},
        {"//other/p", previous, "http://other/p"},
        // Neither is absolute: no scheme name stands right before "://".
        {"router:80/x", previous, "http://h:81/dir/router:80/x"},
        {"/go?next=http://b/", previous, "http://h:81/go?next=http://b/"},
        // Keeping the previous request's scheme, https included.
        {"/abs", "https://h/dir/page", "https://h/abs"},
        {"//other/p", "https://h/dir/page", "https://other/p"},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(resolveHttpUrl(c.text, c.previous).url, c.url) << c.text;
    }
}

// User information is percent-decoded into user and password, split at the first colon, and
// removed from url; an empty user name gives no credentials. Without a port, port reads 80.
TEST(HttpUrl, UserInformationWithAUserNameGivesCredentialsAndIsNotRequested) {
    struct Case {
        std::string text;
        bool hasCredentials;
        std::string user;
        std::string password;
    };
    const Case cases[] = {
        {"http://admin:secret@h/", true, "admin", "secret"},
        {"http://admin@h/", true, "admin", ""},
        {"http://ad%20min:s%40c:r%3At@h/", true, "ad min", "s@c:r:t"},
        {"http://:secret@h/", false, "", ""},
        {"http://h/", false, "", ""},
    };
    for (const Case& c : cases) {
        const HttpTarget target = resolveHttpUrl(c.text, "");
        EXPECT_EQ(target.url, "http://h/") << c.text;
        EXPECT_EQ(target.host, "h") << c.text;
        EXPECT_EQ(target.port, "80") << c.text;
        EXPECT_EQ(target.hasCredentials, c.hasCredentials) << c.text;
        EXPECT_EQ(target.user, c.user) << c.text;
        EXPECT_EQ(target.password, c.password) << c.text;
    }
}

// Each text throws: a scheme other than http or https, a relative text with no previous URL, a
// missing or spaced host, an out-of-range port, and an empty host after user information.
TEST(HttpUrl, FailsForOtherSchemesUnparsableUrlsAndRelativeOnesWithoutAPrevious) {
    const UrlCase cases[] = {
        {"ftp://h/file", "", ""},
        {"httpss://h/", "", ""},
        {"file:///etc/passwd", "", ""},
        {"status.html", "", ""},
        {"", "", ""},
        {"/", "", ""},
        {"http://", "", ""},
        {"http://a b/", "", ""},
        {"http://h:99999/", "", ""},
        {"http://:secret@/", "", ""},
    };
    for (const UrlCase& c : cases) {
        EXPECT_THROW(resolveHttpUrl(c.text, c.previous), HttpError) << c.text;
    }
}

// Percent escapes and bytes outside the named set are refused in the host even when it is reached
// through backslashes or a scheme-relative text, as are an IPv6 zone id, an unclosed bracket and
// the bracketed v1.x form.
TEST(HttpUrl, AHostHoldsOnlyLettersDigitsHyphenDotUnderscoreOrABracketedAddress) {
    struct Case {
        std::string text;
        std::string previous;
        bool allowed;
    };
    const Case cases[] = {
        {"http://My_Router-1.local/", "", true},
        {"http://[::1]:8080/", "", true},
        {"http://[::ffff:127.0.0.1]/", "", true},
        {"http://us%E9r:p%A4ss@h/", "", true},  // user information is not the host
        {"//other/p", "http://h/", true},
        {"http://h\xA4st/", "", false},
        {"http://h%A4st/", "", false},  // libcurl would decode it into the host
        {"http://127.0.0.%31/", "", false},
        {"http://h\x7F/", "", false},
        {"http://h!/", "", false},
        {"http://h*x/", "", false},
        {"http://user@h\xE9/", "", false},
        {"http://a@b@h/", "", false},  // the host begins after the first "@"
        {"http://[::1%25eth0]/", "", false},
        {"http://[::1/", "", false},
        {"http://[v1.x]/", "", false},
        {"http:\\\\h\xE9\\x", "", false},
        {"//h\xE9/p", "http://h/", false},
        {"\\\\h%41/p", "http://h/", false},
    };
    for (const Case& c : cases) {
        if (c.allowed) {
            EXPECT_NO_THROW(resolveHttpUrl(c.text, c.previous)) << c.text;
        } else {
            EXPECT_THROW(resolveHttpUrl(c.text, c.previous), HttpError) << c.text;
        }
    }
}

// Each text fails for a different reason after user information that holds a password, and the
// message of the thrown HttpError must not contain that password.
TEST(HttpUrl, ErrorTextsNeverCarryThePassword) {
    for (const std::string text :
         {"https://admin:hunter2@h:99999/", "ftp://admin:hunter2@h/",
          "http://admin:hunter2@h:99999/", "http://admin:hunter2@h\xA4/"}) {
        try {
            resolveHttpUrl(text, "");
            ADD_FAILURE() << text;
        } catch (const HttpError& error) {
            EXPECT_EQ(std::string(error.what()).find("hunter2"), std::string::npos) << text;
        }
    }
}

}  // namespace
}  // namespace vintalo
