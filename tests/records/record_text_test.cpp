#include "records/record_text.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(RecordTextTest, EscapesEveryControlCharacterAndNothingElse) {
    const struct {
        std::string text;
        std::string escaped;
    } cases[] = {
        {"plain text", "plain text"},
        {"line\nnext\r\tend", "line\\nnext\\r\\tend"},
        {std::string("nul\0bell\x07", 9), "nul\\x00bell\\x07"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {"csi \xc2\x9b and nel \xc2\x85", "csi \\xc2\\x9b and nel \\xc2\\x85"},
        {"ligação recusada £ \xc2\xa0", "ligação recusada £ \xc2\xa0"},
        {"a lone \xc2", "a lone \xc2"},
        {"back\\slash \\n stays", "back\\slash \\n stays"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeControlBytes(c.text), c.escaped) << c.escaped;
        EXPECT_EQ(escapeControlBytes(escapeControlBytes(c.text)), c.escaped) << "twice";
    }
}

TEST(RecordTextTest, MasksSecretsBeforeEscapingLineEnds) {
    EXPECT_EQ(recordText("GET http://admin:segredo@192.168.1.1/ failed"),
              "GET http://admin:****@192.168.1.1/ failed");
    // The Authorization value is masked to the end of its own line, not of the text.
    EXPECT_EQ(recordText("Authorization: Basic YWRtaW46c2VncmVkbw==\nHTTP 401"),
              "Authorization: ****\\nHTTP 401");
}

TEST(RecordTextTest, CutsALongTextAtACharacterBoundary) {
    const std::string longText = "x" + std::string(3000, 'a') + std::string(1000, '\n') + "ç";
    const std::string kept = recordText(longText);
    EXPECT_LE(kept.size(), kMaxRecordTextBytes);
    EXPECT_EQ(kept.substr(kept.size() - 3), "…");
    EXPECT_EQ(kept.substr(0, 4), "xaaa");

    std::string accents;
    while (accents.size() < kMaxRecordTextBytes + 10) {
        accents += "ã";
    }
    const std::string cut = recordText(accents);
    EXPECT_LE(cut.size(), kMaxRecordTextBytes);
    // Whole characters only: "ã" is two bytes, and the text before "…" is made of them.
    const std::string body = cut.substr(0, cut.size() - 3);
    EXPECT_EQ(body.size() % 2, 0u);
    EXPECT_EQ(body.substr(body.size() - 2), "ã");
    EXPECT_EQ(recordText("short"), "short");
}

}  // namespace
}  // namespace vintalo
