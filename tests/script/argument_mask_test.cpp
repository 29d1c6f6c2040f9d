#include "script/argument_mask.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

struct EnviarCase {
    const char* lastAwaited;
    const char* peerLastLine;
    bool masked;
};

TEST(ArgumentMaskTest, EnviarAnsweringAPasswordPromptIsMasked) {
    const EnviarCase cases[] = {
        {"Password:", "", true},      {"assword:", "", true},
        {"word:", "", true},          {"Kennwort", "", true},
        {"Key:", "", true},           {"Senha", "", true},
        {"", "Password:", true},      {"login:", "Enter PIN:", true},
        {"", "wpa passphrase", true}, {"login:", "login:", false},
        {">", "router>", false},      {"", "", false},
    };
    for (const EnviarCase& c : cases) {
        EXPECT_EQ(maskedArgument(Keyword::Enviar, "segredo", c.lastAwaited, c.peerLastLine),
                  c.masked ? "****" : "segredo")
            << c.lastAwaited << " / " << c.peerLastLine;
    }
}

TEST(ArgumentMaskTest, MasksTheValueOfFormFieldsNamedLikeASecret) {
    const std::pair<const char*, const char*> cases[] = {
        {"password=segredo", "password=****"},
        {"pwd=segredo", "pwd=****"},
        {"pswd=segredo", "pswd=****"},
        {"loginPwd=segredo", "loginPwd=****"},
        {"secret=segredo", "secret=****"},
        {"token=segredo", "token=****"},
        {"key=segredo", "key=****"},
        {"wpa_psk=segredo", "wpa_psk=****"},
        {"auth=segredo", "auth=****"},
        {"pin=1234", "pin=****"},
        {"user=admin", "user=admin"},
        {"ping=8.8.8.8", "ping=8.8.8.8"},
        {"url=http://a:b@h/", "url=http://a:****@h/"},
    };
    for (const auto& [argument, masked] : cases) {
        EXPECT_EQ(maskedArgument(Keyword::PostVar, argument, ""), masked) << argument;
    }
    EXPECT_EQ(maskedArgument(Keyword::HttpPass, "segredo", ""), "****");
    EXPECT_EQ(maskedArgument(Keyword::Exec, "sshpass -p segredo ssh h", ""),
              "sshpass -p **** ssh h");
    EXPECT_EQ(maskedArgument(Keyword::HttpGet, "http://h/?password=segredo", ""),
              "http://h/?password=****");
}

TEST(ArgumentMaskTest, LogsTheFrontOfALongArgumentWithItsSize) {
    const std::string huge(1048576, 'x');
    const std::string logged = loggedArgument(Keyword::Enviar, huge, "");
    EXPECT_EQ(logged, std::string(kShownArgumentBytes, 'x') + "\xE2\x80\xA6 (1048576 bytes)");
    EXPECT_EQ(loggedArgument(Keyword::Enviar, "curto", ""), "curto");
    EXPECT_EQ(loggedArgument(Keyword::Enviar, huge, "Password:"),
              "****\xE2\x80\xA6 (1048576 bytes)");

    // A secret that the cut falls into is masked up to the cut.
    const std::string prefix(kShownArgumentBytes - 20, 'a');
    const std::string cases[][2] = {
        {prefix + " http://admin:" + std::string(100, 's') + "@h/", prefix + " http://admin:****"},
        {prefix + " --password=\"" + std::string(100, 's'), prefix + " --password=****"},
    };
    for (const auto& [argument, front] : cases) {
        const Keyword keyword =
            argument.find("--") != std::string::npos ? Keyword::Exec : Keyword::HttpGet;
        EXPECT_EQ(loggedArgument(keyword, argument, ""),
                  front + "\xE2\x80\xA6 (" + std::to_string(argument.size()) + " bytes)");
    }
}

}  // namespace
}  // namespace vintalo
