#include "secrets/secret_mask.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(SecretMaskTest, MasksUrlPasswordsAndAuthorizationValuesOnly) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://admin:segredo@10.0.0.1/x", "http://admin:****@10.0.0.1/x"},
        {"GET HTTP://u:p@h:8080/a?b=c@d done", "GET HTTP://u:****@h:8080/a?b=c@d done"},
        {"http:\\\\u:p@h\\x", "http:\\\\u:****@h\\x"},
        {"http://u:p:q@h/ and ftp://v:w@i", "http://u:****@h/ and ftp://v:****@i"},
        {"http://user@host/", "http://user@host/"},
        {"http://host:8080/path", "http://host:8080/path"},
        {"a:b@c mailto:x", "a:b@c mailto:x"},
        {"Authorization: Basic YWRtaW46c2VncmVkbw==\r\nHost: h", "Authorization: ****\r\nHost: h"},
        {"proxy-authorization =Bearer abc", "proxy-authorization = ****"},
        {"no authorization here", "no authorization here"},
        // Passwords that hold what ends a URL's authority elsewhere.
        {"http://admin:my secret@10.0.0.1/", "http://admin:****@10.0.0.1/"},
        {"http://admin:se#cret@10.0.0.1/", "http://admin:****@10.0.0.1/"},
        {"http://admin:se/cret@10.0.0.1/", "http://admin:****@10.0.0.1/"},
        {"http://admin:se?cret@10.0.0.1/", "http://admin:****@10.0.0.1/"},
        {"http://admin:p@ss@10.0.0.1/x", "http://admin:****@10.0.0.1/x"},
        {"http://admin:1234@10.0.0.1/", "http://admin:****@10.0.0.1/"},
        // Other ways to write user information.
        {"//admin:segredo@10.0.0.1/", "//admin:****@10.0.0.1/"},
        {"http:/admin:segredo@10.0.0.1/", "http:/admin:****@10.0.0.1/"},
        {"line 3: httpget \"http://a:b@h/\"", "line 3: httpget \"http://a:****@h/\""},
        // A port, a path and an address in the query: no password there.
        {"http://10.0.0.1:8080/cgi?mail=a@b.c", "http://10.0.0.1:8080/cgi?mail=a@b.c"},
        {"http://h:80/\nuser@host", "http://h:80/\nuser@host"},
        // Query values named like a secret.
        {"http://h/login?user=admin&password=segredo&x=1",
         "http://h/login?user=admin&password=****&x=1"},
        {"http://h/?loginPwd=a#top", "http://h/?loginPwd=****#top"},
        {"http://h/?token=abc def", "http://h/?token=**** def"},
        {"http://h/?ping=8.8.8.8&keyword=", "http://h/?ping=8.8.8.8&keyword="},
        {"http://h/?password=****\"", "http://h/?password=****\""},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(maskSecrets(text), masked) << text;
    }
}

TEST(SecretMaskTest, MasksAPasswordThatRunsPastTheCutOfALongText) {
    const std::pair<const char*, const char*> cases[] = {
        {"GET http://admin:segre", "GET http://admin:****"},
        {"GET http://10.0.0.1:8080/a/b", "GET http://10.0.0.1:8080/a/b"},
        {"GET http://10.0.0.1:80", "GET http://10.0.0.1:****"},
        {"http://h/?password=segre", "http://h/?password=****"},
        {"Authorization: Basic YWRt", "Authorization: ****"},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(maskSecrets(text, TextEnd::Cut), masked) << text;
    }
    EXPECT_EQ(maskSecrets("GET http://admin:segre"), "GET http://admin:segre");
}

// A URL as a request sent it holds no user information: its authority ends where the
// request read it end, and a "@" in its path is left as it is.
TEST(SecretMaskTest, ReadsAUrlAsSentUpToTheEndOfItsAuthority) {
    const std::pair<const char*, const char*> cases[] = {
        {"GET http://10.0.0.1:8080/Odd%20p@ss/w&rd=%22x%22/: 200",
         "GET http://10.0.0.1:8080/Odd%20p@ss/w&rd=%22x%22/: 200"},
        {"GET http://h:80/a@b GET http://h:80?x@y", "GET http://h:80/a@b GET http://h:80?x@y"},
        {"GET http://u:p@h/x@y", "GET http://u:****@h/x@y"},
        {"GET http://u:p@q@h:1/x", "GET http://u:****@h:1/x"},
        {"GET http://h/?to=http://u:p@x/&password=s",
         "GET http://h/?to=http://u:****@x/&password=****"},
        {"Authorization: Basic YWRt", "Authorization: ****"},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(maskSecrets(text, TextEnd::Whole, UrlReading::AsSent), masked) << text;
    }
    EXPECT_EQ(maskSecrets("GET http://10.0.0.1:80", TextEnd::Cut, UrlReading::AsSent),
              "GET http://10.0.0.1:80");
}

TEST(SecretMaskTest, TellsSecretNamesAndPromptsFromOtherTexts) {
    for (const char* secret : {"Password:", "PASS",     "Senha:",     "Enter PIN", "palavra-passe",
                               "assword:",  "word:",    "Kennwort:",  "Key:",      "pwd",
                               "pswd",      "loginPwd", "secret",     "token",     "key",
                               "wpa_psk",   "auth",     "api_key",    "simPin",    "PINCode",
                               "pin1",      "user_pw",  "Credentials"}) {
        EXPECT_TRUE(looksLikeSecret(secret)) << secret;
    }
    for (const char* other : {"login:", "router>", "Username", "", "ping", "shipping", "user",
                              "host", "Opinion", "Spinner", "ssid"}) {
        EXPECT_FALSE(looksLikeSecret(other)) << other;
    }
}

}  // namespace
}  // namespace vintalo
