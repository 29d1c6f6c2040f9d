#include "log/log_line.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

TEST(LogLineTest, EscapesControlBytesSoALineStaysOneLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, acentuação", "plain text, acentuação"},
        {"forged\n2026-01-01T00:00:00 run completed", "forged\\n2026-01-01T00:00:00 run completed"},
        {"CN=\x1b]0;title\x07\x1b[2J", "CN=\\x1b]0;title\\x07\\x1b[2J"},
        {"a\rb\tc", "a\\rb\\tc"},
        {std::string("nul\0byte", 8), "nul\\x00byte"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b"
         "2J",
         "csi \\xc2\\x9b2J"},
        {"no-break\xc2\xa0space", "no-break\xc2\xa0space"},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(escapeControlBytes(text), escaped) << text;
        EXPECT_EQ(logLine(text), escaped) << text;
    }
}

TEST(LogLineTest, CutsALongEventWithItsSizeAndMasksUpToTheCut) {
    const std::string huge(1048576, 'a');
    const std::string line = logLine("line 1: enviar \"" + huge + "\"");
    EXPECT_LT(line.size(), kMaxLogLineBytes + 32);
    const std::string mark = "\xE2\x80\xA6 (1048593 bytes)";
    EXPECT_EQ(line.substr(line.size() - mark.size()), mark);

    // The password is cut off before the "@" that would show it as one.
    const std::string url = "GET http://admin:" + std::string(kMaxLogLineBytes, 's') + "@h/";
    const std::string masked = logLine(url);
    EXPECT_EQ(masked.find("sss"), std::string::npos) << masked.substr(0, 60);
    EXPECT_EQ(masked.rfind("GET http://admin:****", 0), 0u);
}

TEST(LogLineTest, CutsNoCharacterInTwo) {
    // "ç" is two bytes; a cut inside it leaves it out whole.
    EXPECT_EQ(utf8Front("aç", 2), "a");
    EXPECT_EQ(utf8Front("aç", 3), "aç");
    EXPECT_EQ(utf8Front("a\xe2\x80\xa6", 3), "a");
    EXPECT_EQ(utf8Front("abc", 10), "abc");
    EXPECT_EQ(cutMark(12), "\xE2\x80\xA6 (12 bytes)");
}

}  // namespace
}  // namespace vintalo
