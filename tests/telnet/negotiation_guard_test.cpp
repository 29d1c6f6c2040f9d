#include "telnet/negotiation_guard.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vintalo {
namespace {

// How many of `count` requests for `option`, `gapMs` apart from `startMs`, are answered.
int answered(NegotiationGuard& guard, unsigned char option, int count, std::int64_t startMs,
             std::int64_t gapMs) {
    int yes = 0;
    for (int i = 0; i < count; ++i) {
        yes += guard.allows(option, startMs + i * gapMs) ? 1 : 0;
    }
    return yes;
}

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
        NegotiationGuard guard;
        EXPECT_EQ(answered(guard, 3, row.count, 1000, row.gapMs), row.expected) << row.name;
    }
}

TEST(NegotiationGuard, ASilencedOptionLeavesTheOthersAndComesBackAfterAQuietSecond) {
    NegotiationGuard guard;
    EXPECT_EQ(answered(guard, 3, 100, 0, 0), 50);
    EXPECT_TRUE(guard.allows(24, 0));
    EXPECT_FALSE(guard.allows(3, 999));
    EXPECT_FALSE(guard.allows(3, 1998));  // still coming: the quiet second starts again
    EXPECT_TRUE(guard.allows(3, 2998));
    EXPECT_EQ(answered(guard, 3, 60, 3000, 0), 49);
}

TEST(NegotiationGuard, TheCountIsAParameter) {
    NegotiationGuard guard(2);
    EXPECT_EQ(answered(guard, 1, 10, 0, 0), 2);
}

}  // namespace
}  // namespace vintalo
