#include "common/secret_mask.h"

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
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(maskSecrets(text), masked) << text;
    }
}

TEST(SecretMaskTest, TellsPasswordPromptsFromOtherTexts) {
    for (const char* prompt : {"Password:", "PASS", "Senha:", "Enter PIN", "palavra-passe"}) {
        EXPECT_TRUE(looksLikePasswordPrompt(prompt)) << prompt;
    }
    for (const char* other : {"login:", "router>", "Username", ""}) {
        EXPECT_FALSE(looksLikePasswordPrompt(other)) << other;
    }
}

}  // namespace
}  // namespace vintalo
