/*
 * Tests NegotiationGuard, which decides whether a telnet negotiation request may be answered. Each
 * option gets its own budget within a second, 50 by default. An option that has been silenced
 * comes back only after a full second with no requests for it. There is also a cap on all options
 * together. The Negotiation helper puts TelnetParser in front of the guard, as the client does.
 * This shows that a request for a state already agreed gets no answer at all, whatever the rate.
 */
#include "telnet/negotiation_guard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "telnet/telnet_parser.h"

namespace vintalo {
namespace {

// How many of `count` requests for `option`, `gapMs` apart from `startMs`, are answered.
int answered(NegotiationGuard& guard, unsigned char option, int count, std::int64_t startMs,
             std::int64_t gapMs) {
    int yes = 0;
    for (int i = 0; i < count; ++i) {
        // With a gap of 0, every request comes at the same millisecond, which is the fastest loop
        // a peer can make.
        yes += guard.allows(option, startMs + i * gapMs) ? 1 : 0;
    }
    return yes;
}

// Traces: at a 25 ms gap a peer asks 40 times a second, so all 2400 requests are answered. At a 19
// ms gap, the 51st request comes at 1950 ms, still inside the first second, so 50 are answered. At
// a 10 ms gap, no quiet second ever comes, so the count stays at 50.
TEST(NegotiationGuard, AnswersUpTo50RequestsOfAnOptionWithinASecond) {
    const struct {
        const char* name;
        int count;
        std::int64_t gapMs;
        int expected;
    } rows[] = {
        {"a loop at full speed", 10000, 0, 50},
        {"just under the rate, for a minute", 2400, 25, 2400},
        {"51 within one second", 51, 19, 50},
        {"a flood that never pauses a second", 5000, 10, 50},
    };
    for (const auto& row : rows) {
        // A fresh guard for each row, so that no row's count carries over into the next.
        NegotiationGuard guard;
        EXPECT_EQ(answered(guard, 3, row.count, 1000, row.gapMs), row.expected) << row.name;
    }
}

TEST(NegotiationGuard, ASilencedOptionLeavesTheOthersAndComesBackAfterAQuietSecond) {
    NegotiationGuard guard;
    // After 50 answers option 3 is silenced. Option 24 at the same moment is still answered,
    // because the budgets are kept per option.
    EXPECT_EQ(answered(guard, 3, 100, 0, 0), 50);
    EXPECT_TRUE(guard.allows(24, 0));
    EXPECT_FALSE(guard.allows(3, 999));
    EXPECT_FALSE(guard.allows(3, 1998));  // still coming: the quiet second starts again
    // 2998 ms is exactly 1000 ms after the last request at 1998 ms. This is the first quiet
    // second, so the option is answered again.
    EXPECT_TRUE(guard.allows(3, 2998));
    // The answer at 2998 ms counts within this second, so only 49 more of the 60 fit under the 50.
    EXPECT_EQ(answered(guard, 3, 60, 3000, 0), 49);
}

TEST(NegotiationGuard, TheCountIsAParameter) {
    NegotiationGuard guard(2);
    EXPECT_EQ(answered(guard, 1, 10, 0, 0), 2);
}

// Telnet command bytes: IAC starts a command, and the other four are the negotiation verbs.
constexpr unsigned char IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251;

// The parser's table and the guard together, as the telnet client puts them.
class Negotiation {
  public:
    // Whether the request `verb` `option`, coming at `nowMs`, is answered.
    bool answered(unsigned char verb, unsigned char option, std::int64_t nowMs = 0) {
        const char request[] = {static_cast<char>(IAC), static_cast<char>(verb),
                                static_cast<char>(option)};
        bool sent = false;
        std::string data;
        // The callback runs only when the parser produces an answer. When the parser has nothing
        // to send, `sent` stays false and the guard is never asked. The guard is shown the request
        // verb as well as the answer's verb (answer[1]) and option (answer[2]).
        parser_.parse(std::string_view(request, 3), data, [&](std::string_view answer) {
            sent = guard_.allowsAnswer(parser_.requestVerb(), static_cast<unsigned char>(answer[1]),
                                       static_cast<unsigned char>(answer[2]), nowMs);
        });
        return sent;
    }

  private:
    TelnetParser parser_;
    NegotiationGuard guard_;
};

// Follows the parser's record of what each side has agreed. Requests that repeat an agreed state
// get nothing. Refusals are answered every time. The two sides of one option, WILL/WONT and
// DO/DONT, are tracked apart. So after a refused DO 7, the DONT 7 only confirms the agreed "off"
// and gets no answer.
TEST(NegotiationGuard, ARequestForTheStateAlreadyAgreedIsNotAnswered) {
    struct Request {
        unsigned char verb;
        unsigned char option;
        bool answered;
    };
    const struct {
        const char* name;
        std::vector<Request> requests;
    } rows[] = {
        {"an accepted WILL, then the same", {{WILL, 1, true}, {WILL, 1, false}, {WILL, 1, false}}},
        {"an accepted DO, then the same", {{DO, 24, true}, {DO, 24, false}}},
        {"a refused WILL is refused each time",
         {{WILL, 3, true}, {WILL, 3, true}, {WILL, 3, true}}},
        {"a refused DO is refused each time", {{DO, 31, true}, {DO, 31, true}}},
        {"the first WONT and DONT are answered, the next not",
         {{WONT, 5, true}, {WONT, 5, false}, {DONT, 5, true}, {DONT, 5, false}}},
        {"a change of mind each time is answered",
         {{WILL, 1, true},
          {WONT, 1, true},
          {WONT, 1, false},
          {WILL, 1, true},
          {DO, 1, true},
          {DONT, 1, true},
          {DO, 1, true}}},
        {"a refusal agreed with, then asked for again",
         {{DO, 7, true}, {DONT, 7, false}, {DO, 7, true}}},
        {"each side of an option on its own", {{WILL, 1, true}, {DO, 1, true}, {WILL, 1, false}}},
    };
    for (const auto& row : rows) {
        // A new parser and guard for each row, so that the states agreed in one row do not leak
        // into the next.
        Negotiation negotiation;
        for (std::size_t i = 0; i < row.requests.size(); ++i) {
            const Request& request = row.requests[i];
            EXPECT_EQ(negotiation.answered(request.verb, request.option), request.answered)
                << row.name << ", request " << i + 1;
        }
    }
}

// Each option 48 times a second, under its own rate of 50: 12,288 answers a second for
// ever, before the rate of all options together.
TEST(NegotiationGuard, ALoopSpreadOverEveryOptionIsHeldToTheRateOfAllTogether) {
    Negotiation negotiation;
    int answers = 0;
    // 480 rounds at 48 rounds a second cover 10 s. For example, round 48 falls at 1000 ms.
    for (std::int64_t round = 0; round < 480; ++round) {  // 10 s
        const std::int64_t nowMs = round * 1000 / 48;
        for (int option = 0; option < 256; ++option) {
            // Each of the 256 options is asked 48 times a second, below its own limit of 50. Only
            // the limit across all options can stop the answers.
            answers +=
                negotiation.answered(WILL, static_cast<unsigned char>(option), nowMs) ? 1 : 0;
        }
    }
    // No quiet second passes during the 10 s, so the total over the whole run is just one cap's
    // worth.
    EXPECT_EQ(answers, NegotiationGuard::kAllOptionsFactor * NegotiationGuard::kMaxPerSecond);
    // Once the requests have stopped for a second, requests are answered again.
    EXPECT_TRUE(negotiation.answered(WILL, 3, 10000 + 1000));
}

// 12 options asked three times, at 0, 10 and 20 ms, make 36 requests within 20 ms. All of them
// must pass the overall cap.
TEST(NegotiationGuard, TheRateOfAllOptionsTogetherLeavesRoomForAnHonestPeer) {
    NegotiationGuard guard;
    // A server that asks about a dozen options at once, and again after a while.
    for (int pass = 0; pass < 3; ++pass) {
        for (unsigned char option = 0; option < 12; ++option) {
            EXPECT_TRUE(guard.allows(option, pass * 10)) << int{option};
        }
    }
}

}  // namespace
}  // namespace vintalo
