/*
 * Checks the Telnet parser, which splits a byte stream into plain data and the replies owed to the
 * peer's option requests. Each case feeds bytes to parse, which appends data to the caller's
 * string and hands each reply to a callback. One parser is kept across calls, so a command cut
 * between two reads must still be understood whole. A table pins the reply to each request, a
 * split test cuts one sequence at every pair of points, and a last test bounds the parser's own
 * size and memory.
 */
#include "telnet/telnet_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include "support/loopback_peer.h"

namespace vintalo {
namespace {

using test::bytes;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Command bytes by their Telnet names; 255 also stands for a data byte of 0xff, which the stream
// carries doubled.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;

// The reply expected for a TERMINAL-TYPE SEND: a subnegotiation for option 24 with 0 after it,
// then the name dumb; rows compare whole replies against it.
const std::string kTerminalTypeIsDumb = bytes({IAC, SB, 24, 0, 'd', 'u', 'm', 'b', IAC, SE});

struct Parsed {
    std::string data;
    std::vector<std::string> answers;
};

// Feeds every chunk to one parser in order, so state left at the end of one chunk carries into the
// next; data from all chunks lands in one string, and each reply becomes its own entry.
Parsed parseChunks(const std::vector<std::string>& chunks) {
    TelnetParser parser;
    Parsed out;
    for (const auto& chunk : chunks) {
        parser.parse(chunk, out.data,
                     [&](std::string_view answer) { out.answers.emplace_back(answer); });
    }
    return out;
}

// One table row: the bytes fed as a single chunk, and the data and replies expected from them.
struct Case {
    const char* name;
    std::string input;
    std::string data;
    std::vector<std::string> answers;
};

// Names the row in test listings instead of dumping its bytes.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TelnetParserTable : public ::testing::TestWithParam<Case> {};

TEST_P(TelnetParserTable, GivesDataAndAnswers) {
    const Case& c = GetParam();
    const Parsed got = parseChunks({c.input});
    EXPECT_EQ(got.data, c.data);
    EXPECT_EQ(got.answers, c.answers);
}

// Built with an explicit length of 16 so the NUL after nul is kept, since the constructor from a
// pointer alone would stop there; CR, LF and NUL must pass through as data.
const std::string kPlain("line\r\nnul\0cr\rend", 16);

// WILL is answered DO only for echo and end of record, DO is answered WILL only for echo and
// terminal type, the other tested options are refused, and WONT or DONT is acknowledged with DONT
// or WONT; repeats are answered each time. "a\xff" "b" is split so b is not read as another hex
// digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Rows, TelnetParserTable,
    ::testing::Values(
        Case{"PlainBytesUnchanged", kPlain, kPlain, {}},
        Case{"IacIacIsOneDataByte",
             "a" + bytes({IAC, IAC}) + "b",
             "a\xff"
             "b",
             {}},
        Case{"WillEcho", bytes({IAC, WILL, 1}), "", {bytes({IAC, DO, 1})}},
        Case{"WillEndOfRecord", bytes({IAC, WILL, 25}), "", {bytes({IAC, DO, 25})}},
        Case{"WillSuppressGoAhead", bytes({IAC, WILL, 3}), "", {bytes({IAC, DONT, 3})}},
        Case{"WillTerminalType", bytes({IAC, WILL, 24}), "", {bytes({IAC, DONT, 24})}},
        Case{"WillOption255", bytes({IAC, WILL, 255}), "", {bytes({IAC, DONT, 255})}},
        Case{"DoEcho", bytes({IAC, DO, 1}), "", {bytes({IAC, WILL, 1})}},
        Case{"DoTerminalType", bytes({IAC, DO, 24}), "", {bytes({IAC, WILL, 24})}},
        Case{"DoSuppressGoAhead", bytes({IAC, DO, 3}), "", {bytes({IAC, WONT, 3})}},
        Case{"DoNaws", bytes({IAC, DO, 31}), "", {bytes({IAC, WONT, 31})}},
        Case{"DoAuthentication", bytes({IAC, DO, 37}), "", {bytes({IAC, WONT, 37})}},
        Case{"DoEndOfRecord", bytes({IAC, DO, 25}), "", {bytes({IAC, WONT, 25})}},
        Case{"WontEcho", bytes({IAC, WONT, 1}), "", {bytes({IAC, DONT, 1})}},
        Case{"WontOther", bytes({IAC, WONT, 3}), "", {bytes({IAC, DONT, 3})}},
        Case{"DontEcho", bytes({IAC, DONT, 1}), "", {bytes({IAC, WONT, 1})}},
        Case{"DontTerminalType", bytes({IAC, DONT, 24}), "", {bytes({IAC, WONT, 24})}},
        Case{"SameRequestTwiceAnsweredTwice",
             bytes({IAC, WILL, 3, IAC, WILL, 3}),
             "",
             {bytes({IAC, DONT, 3}), bytes({IAC, DONT, 3})}},
        Case{"ConfirmationAnsweredAgain",
             bytes({IAC, WILL, 3, IAC, WONT, 3}),
             "",
             {bytes({IAC, DONT, 3}), bytes({IAC, DONT, 3})}},
        Case{"AnswersInOrderAroundData",
             "x" + bytes({IAC, DO, 1}) + "y" + bytes({IAC, WILL, 3}) + "z",
             "xyz",
             {bytes({IAC, WILL, 1}), bytes({IAC, DONT, 3})}},
        Case{"TerminalTypeSend", bytes({IAC, SB, 24, 1, IAC, SE}), "", {kTerminalTypeIsDumb}},
        Case{"DoTerminalTypeThenSend",
             bytes({IAC, DO, 24, IAC, SB, 24, 1, IAC, SE}),
             "",
             {bytes({IAC, WILL, 24}), kTerminalTypeIsDumb}},
        Case{"TerminalTypeSendTwice",
             bytes({IAC, SB, 24, 1, IAC, SE, IAC, SB, 24, 1, IAC, SE}),
             "",
             {kTerminalTypeIsDumb, kTerminalTypeIsDumb}},
        Case{"TerminalTypeIsNotAnswered", bytes({IAC, SB, 24, 0, 'x', IAC, SE}), "", {}},
        Case{"TerminalTypeSendWithMoreIsNotAnswered", bytes({IAC, SB, 24, 1, 1, IAC, SE}), "", {}},
        Case{"EmptyTerminalTypeIsNotAnswered", bytes({IAC, SB, 24, IAC, SE}), "", {}},
        Case{"OtherOptionSendIsNotAnswered", bytes({IAC, SB, 31, 1, IAC, SE}), "", {}},
        Case{"DoubledIacInsideSubnegotiation",
             "a" + bytes({IAC, SB, 24, IAC, IAC, IAC, SE}) + "b",
             "ab",
             {}},
        Case{"SubnegotiationDataNeverReachesData",
             "a" + bytes({IAC, SB, 5, 'x', 'y', 'z', IAC, IAC, 'w', IAC, SE}) + "b",
             "ab",
             {}},
        Case{"SubnegotiationBrokenOffByCommand",
             bytes({IAC, SB, 24, 1, IAC, DO, 1}) + "text",
             "text",
             {bytes({IAC, WILL, 1})}},
        Case{"SeOutsideSubnegotiationDropped", "a" + bytes({IAC, SE}) + "b", "ab", {}},
        Case{"GoAheadDropped", "a" + bytes({IAC, 249}) + "b", "ab", {}},
        Case{"NopDropped", "a" + bytes({IAC, 241}) + "b", "ab", {}},
        Case{"AreYouThereDropped", "a" + bytes({IAC, 246}) + "b", "ab", {}},
        Case{"OtherCommandsDropped",
             "a" +
                 bytes({IAC, 239, IAC, 242, IAC, 243, IAC, 244, IAC, 245, IAC, 247, IAC, 248, IAC,
                        0, IAC, 200}) +
                 "b",
             "ab",
             {}}),
    [](const ::testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// The callback records how much data exists at each reply: 2 and 4 show a reply comes after the
// data before its command and before the data after it.
TEST(TelnetParser, AnswerComesBeforeTheDataThatFollowsIt) {
    TelnetParser parser;
    std::string data;
    std::vector<std::size_t> dataSizeAtAnswer;
    parser.parse("ab" + bytes({IAC, DO, 1}) + "cd" + bytes({IAC, DO, 3}), data,
                 [&](std::string_view) { dataSizeAtAnswer.push_back(data.size()); });
    EXPECT_THAT(dataSizeAtAnswer, ElementsAre(2u, 4u));
}

// A sequence that passes through every state of the parser.
const std::string kEveryState =
    "ab" + bytes({IAC, IAC}) + "c" + bytes({IAC, DO, 24}) + bytes({IAC, SB, 24, 1, IAC, SE}) + "d" +
    bytes({IAC, WILL, 3, IAC, 241}) + "e" + bytes({IAC, SB, 24, IAC, IAC, 7, IAC, SE}) + "f" +
    bytes({IAC, SB, 1, IAC, WONT, 1}) + "g";

TEST(TelnetParser, CommandSplitAnywhereAcrossReadsIsUnderstoodAsWhole) {
    const Parsed whole = parseChunks({kEveryState});
    ASSERT_EQ(whole.data,
              "ab\xff"
              "cdefg");
    // Four replies: WILL 24 for the DO, the dumb reply for the SEND, DONT 3 for WILL 3, and DONT 1
    // for the WONT 1 that breaks off SB 1.
    ASSERT_EQ(whole.answers.size(), 4u);

    const std::size_t n = kEveryState.size();
    // Each pair i <= j cuts the sequence into three chunks, any of which may be empty, so every
    // command is split at each of its bytes; each cut runs with a fresh parser.
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = i; j <= n; ++j) {
            const Parsed split = parseChunks(
                {kEveryState.substr(0, i), kEveryState.substr(i, j - i), kEveryState.substr(j)});
            ASSERT_EQ(split.data, whole.data) << "split at " << i << " and " << j;
            ASSERT_EQ(split.answers, whole.answers) << "split at " << i << " and " << j;
        }
    }
}

TEST(TelnetParser, NeverEndingSubnegotiationCostsNoMemory) {
    // The parser's whole state is a few plain bytes: it cannot own a growing store.
    static_assert(std::is_trivially_copyable_v<TelnetParser>);
    static_assert(sizeof(TelnetParser) <= 8);

    TelnetParser parser;
    std::string data;
    int answers = 0;
    const auto count = [&](std::string_view) { ++answers; };
    // Opens a TERMINAL-TYPE SEND subnegotiation that then runs on for 1024 chunks of 32768 bytes.
    parser.parse(bytes({IAC, SB, 24, 1}), data, count);
    const std::string chunk(32768, 'x');
    for (int i = 0; i < 1024; ++i) {  // 32 MiB that never end the subnegotiation
        parser.parse(chunk, data, count);
    }
    EXPECT_THAT(data, IsEmpty());
    // Equal to the capacity of a new string, so nothing was ever reserved in data for the unended
    // subnegotiation.
    EXPECT_EQ(data.capacity(), std::string().capacity());

    // IAC SE closes it, after which plain bytes count as data again.
    parser.parse(bytes({IAC, SE}) + "after", data, count);
    EXPECT_EQ(data, "after");
    EXPECT_EQ(answers, 0);  // long, so not TERMINAL-TYPE SEND
}

}  // namespace
}  // namespace vintalo
