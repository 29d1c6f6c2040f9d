#include "script/secret_member_mask.h"

#include <gtest/gtest.h>

#include "script/argument_mask.h"
#include "secrets/secret_mask.h"

namespace vintalo {
namespace {

TEST(SecretNames, PromptWordsAndCredentialWordsInAnyCase) {
    for (const char* name : {"password", "SENHA", "pin", "csrf_token", "X-CSRF-Token", "stok",
                             "sessionid", "api_key", "Auth", "segredo", "chave", "cookie"}) {
        EXPECT_TRUE(looksLikeSecret(name)) << name;
    }
    for (const char* name : {"user", "resultado", "action", "X-Requested-With", "status"}) {
        EXPECT_FALSE(looksLikeSecret(name)) << name;
    }
}

TEST(SecretMemberMask, HeaderValuesOfSecretNamesAreMaskedUnlessOnlyReferences) {
    const struct {
        const char* argument;
        const char* shown;
    } cases[] = {
        {"X-CSRF-Token: t0k3n", "X-CSRF-Token: ****"},
        {"X-CSRF-Token: ${csrf}", "X-CSRF-Token: ${csrf}"},
        {"X-CSRF-Token: Bearer ${csrf}", "X-CSRF-Token: ****"},
        {"X-CSRF-Token:", "X-CSRF-Token:"},
        {"X-Requested-With: XMLHttpRequest", "X-Requested-With: XMLHttpRequest"},
        {"Referer: http://u:pw@h/", "Referer: http://u:****@h/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskedArgument(Keyword::HttpHeader, c.argument, ""), c.shown) << c.argument;
    }
}

TEST(SecretMemberMask, JsonStringValuesOfSecretMembersAreMasked) {
    const struct {
        const char* argument;
        const char* shown;
    } cases[] = {
        {R"({"user": "admin", "password": "S3nh@", "n": 1})",
         R"({"user": "admin", "password": "****", "n": 1})"},
        {R"({"password": "${secret:router}"})", R"({"password": "${secret:router}"})"},
        {R"({"token":"a\"b", "auth": {"key": "k"}})",
         R"({"token":"****", "auth": {"key": "****"}})"},
        {R"({"pin": 1234, "x": "pin"})", R"({"pin": 1234, "x": "pin"})"},
        {R"(["password", "S3nh@"])", R"(["password", "S3nh@"])"},
        {R"({"password": "open)", R"({"password": "****)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskedArgument(Keyword::HttpJson, c.argument, ""), c.shown) << c.argument;
    }
}

TEST(SecretMemberMask, XmlTextAndAttributesOfSecretNamesAreMasked) {
    const struct {
        const char* argument;
        const char* shown;
    } cases[] = {
        {"<u:SetPassword><NewUser>admin</NewUser><NewPassword>S3nh@</NewPassword></u:SetPassword>",
         "<u:SetPassword><NewUser>admin</NewUser><NewPassword>****</NewPassword></u:SetPassword>"},
        {R"(<login user="admin" u:password='S3nh@' pin="1234"/>)",
         R"(<login user="admin" u:password='****' pin="****"/>)"},
        {"<NewPassword>${secret:router}</NewPassword>",
         "<NewPassword>${secret:router}</NewPassword>"},
        {"<token>\n  <v>x</v>\n</token>", "<token>\n  <v>x</v>\n</token>"},
        {"<Auth><!-- S3nh@ -->ok</Auth>", "<Auth><!-- S3nh@ -->****</Auth>"},
        {"<a>password</a>", "<a>password</a>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskedArgument(Keyword::HttpXml, c.argument, ""), c.shown) << c.argument;
    }
}

TEST(SecretMemberMask, ExecutarMasksItsCommandLineAsExecsAndShowsItsName) {
    const struct {
        const char* argument;
        const char* shown;
    } cases[] = {
        {"senha openssl enc -pass pass:S3nh@ -in f", "senha openssl enc -p**** **** -in f"},
        {"token tool --password=S3nh@", "token tool --password=****"},
        {"key keytool list", "key keytool list"},
        {"v", "v"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(maskedArgument(Keyword::Executar, c.argument, ""), c.shown) << c.argument;
    }
}

}  // namespace
}  // namespace vintalo
