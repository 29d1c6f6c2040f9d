#include "net/receive_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vintalo {
namespace {

// A stream of distinct-looking bytes, so that a wrong offset shows.
std::string stream(std::size_t size) {
    std::string out;
    for (std::size_t i = 0; i < size; ++i) {
        out.push_back(static_cast<char>('a' + (i * 7 + i / 26) % 26));
    }
    return out;
}

TEST(ReceiveBuffer, KeepsTheLastBytesUpToItsCapacity) {
    const struct {
        const char* name;
        std::size_t capacity;
        std::vector<std::size_t> appends;
    } rows[] = {
        {"fits", 8, {3, 5}},
        {"one over", 8, {3, 6}},
        {"one chunk larger than the capacity", 8, {2, 20}},
        {"exactly the capacity", 8, {8}},
        {"many small pieces", 8, {1, 2, 3, 1, 7, 5, 1, 1, 8, 3, 2, 6, 4, 1, 1, 1, 1, 9}},
        {"large buffer, odd pieces", 1000, {999, 1, 333, 777, 1500, 10, 2001, 5}},
    };
    for (const auto& row : rows) {
        ReceiveBuffer buffer(row.capacity);
        std::string all;
        for (const std::size_t size : row.appends) {
            const std::string piece = stream(all.size() + size).substr(all.size());
            buffer.append(piece);
            all += piece;
            const std::size_t kept = std::min(all.size(), row.capacity);
            ASSERT_EQ(buffer.contents(), all.substr(all.size() - kept)) << row.name;
            ASSERT_EQ(buffer.size(), kept) << row.name;
            ASSERT_LE(buffer.storageBytes(), 2 * row.capacity + 32) << row.name;
        }
    }
}

TEST(ReceiveBuffer, TextSplitAnywhereAcrossPassesIsFound) {
    const std::string text = "Password:";
    for (std::size_t split = 0; split <= text.size(); ++split) {
        ReceiveBuffer buffer;
        buffer.append("noise " + text.substr(0, split));
        EXPECT_EQ(buffer.findAndClear(text), split == text.size()) << split;
        EXPECT_FALSE(buffer.findAndClear(text)) << split;  // nothing new
        buffer.append(text.substr(split) + " more");
        EXPECT_EQ(buffer.findAndClear(text), split < text.size()) << split;
        EXPECT_EQ(buffer.contents(), split < text.size() ? "" : " more") << split;
    }
}

TEST(ReceiveBuffer, AnotherTextIsLookedForInEverythingHeld) {
    ReceiveBuffer buffer;
    buffer.append("Login: ");
    EXPECT_FALSE(buffer.findAndClear("Password:"));
    buffer.append("x");
    EXPECT_TRUE(buffer.findAndClear("Login:"));
}

TEST(ReceiveBuffer, SearchAfterDroppedBytesLooksAtWhatIsLeft) {
    ReceiveBuffer buffer(16);
    buffer.append("0123456789");
    EXPECT_FALSE(buffer.findAndClear("789ab"));
    buffer.append("abcdefghijklmnop");  // drops all that was searched
    EXPECT_EQ(buffer.contents(), "abcdefghijklmnop");
    EXPECT_FALSE(buffer.findAndClear("789ab"));
    EXPECT_TRUE(buffer.findAndClear("abc"));
}

TEST(ReceiveBuffer, EmptyingGivesTheMemoryBack) {
    for (const bool byFinding : {false, true}) {
        ReceiveBuffer buffer(1 << 20);
        for (int i = 0; i < 64; ++i) {
            buffer.append(std::string(64 << 10, 'z'));
        }
        buffer.append("end");
        EXPECT_EQ(buffer.size(), 1u << 20);
        EXPECT_GE(buffer.storageBytes(), 1u << 20);
        if (byFinding) {
            EXPECT_TRUE(buffer.findAndClear("end"));
        } else {
            buffer.clear();
        }
        EXPECT_EQ(buffer.size(), 0u);
        EXPECT_LT(buffer.storageBytes(), 64u << 10);
    }
}

TEST(ReceiveBuffer, TellsTheLastLineThePeerSent) {
    // what came, in pieces | the last line
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"Welcome\r\nlogin: "}, "login:"},
        {{"Welcome\r\nPass", "word: "}, "Password:"},
        {{"Password:\r\n"}, "Password:"},
        {{std::string("Senha:\r\0", 8)}, "Senha:"},
        {{"a\r\n\r\n  \r\n"}, "a"},
        {{"one line without an end"}, "one line without an end"},
        {{""}, ""},
        {{std::string(5000, 'x') + "\nKey: "}, "Key:"},
        {{std::string(5000, 'x')}, std::string(ReceiveBuffer::kLastLineBytes, 'x')},
    };
    for (const auto& [pieces, line] : cases) {
        ReceiveBuffer buffer;
        for (const std::string& piece : pieces) {
            buffer.append(piece);
        }
        EXPECT_EQ(buffer.lastLine(), line) << pieces.front().substr(0, 40);
    }
}

TEST(ReceiveBuffer, TheLastLineOutlivesTheSearchThatFoundItButNotAClear) {
    ReceiveBuffer buffer;
    buffer.append("login: admin\r\nPassword: ");
    EXPECT_TRUE(buffer.findAndClear("Password:"));
    EXPECT_EQ(buffer.lastLine(), "Password:");
    buffer.clear();
    EXPECT_EQ(buffer.lastLine(), "");
}

TEST(ReceiveBuffer, TheLastLineIsWhatThePeerSaidSinceTheScriptLastSent) {
    // A peer that echoes nothing and ends no prompt with a line end.
    ReceiveBuffer buffer;
    buffer.append("login: ");
    buffer.noteSent();
    buffer.append("Password: ");
    EXPECT_EQ(buffer.lastLine(), "Password:");
    buffer.noteSent();
    EXPECT_EQ(buffer.lastLine(), "");
    buffer.append("router> ");
    EXPECT_EQ(buffer.lastLine(), "router>");
}

TEST(ReceiveBufferMatch, KeepsWhatItClearedUpToAndIncludingTheMatch) {
    ReceiveBuffer buffer(64);
    EXPECT_EQ(buffer.matchedText(), "");
    buffer.append("Welcome, admin. token=abc\r\nrouter> more after");
    ASSERT_TRUE(buffer.findAndClear("router>"));
    EXPECT_EQ(buffer.matchedText(), "Welcome, admin. token=abc\r\nrouter>");
    EXPECT_EQ(buffer.size(), 0u);

    // A failed search and a clear leave it; the next match replaces it.
    buffer.append("x");
    EXPECT_FALSE(buffer.findAndClear("nothing"));
    buffer.clear();
    EXPECT_EQ(buffer.matchedText(), "Welcome, admin. token=abc\r\nrouter>");
    buffer.append("Password: ");
    ASSERT_TRUE(buffer.findAndClear("Pass"));
    EXPECT_EQ(buffer.matchedText(), "Pass");

    // At most the capacity: what was dropped before the match is not in it.
    buffer.append(std::string(100, 'a') + "END");
    ASSERT_TRUE(buffer.findAndClear("END"));
    EXPECT_EQ(buffer.matchedText(), std::string(61, 'a') + "END");
}

}  // namespace
}  // namespace vintalo
