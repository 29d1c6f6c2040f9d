#include "net/read_rate_limit.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(ReadRateLimit, HoldsTheReaderToItsShareOfEachTenthOfASecond) {
    ReadRateLimit rate(10000, 0);  // 1000 bytes a slice
    EXPECT_EQ(rate.waitMs(0), 0);
    EXPECT_EQ(rate.room(32768), 1000u);
    EXPECT_EQ(rate.room(300), 300u);
    rate.count(10, 600);
    EXPECT_EQ(rate.waitMs(10), 0);
    EXPECT_EQ(rate.room(32768), 400u);
    rate.count(20, 400);
    // The slice's share is taken: the reader waits for the rest of it.
    EXPECT_EQ(rate.waitMs(30), 70);
    EXPECT_EQ(rate.waitMs(99), 1);
    EXPECT_EQ(rate.waitMs(100), 0);
    EXPECT_EQ(rate.room(32768), 1000u);
    // A read counted after its slice has passed starts a new one.
    rate.count(250, 900);
    EXPECT_EQ(rate.room(32768), 100u);
}

TEST(ReadRateLimit, AnyRateLetsAtLeastOneByteThrough) {
    ReadRateLimit rate(1, 0);
    EXPECT_EQ(rate.waitMs(0), 0);
    EXPECT_EQ(rate.room(100), 1u);
    rate.count(0, 1);
    EXPECT_EQ(rate.waitMs(0), 100);
}

}  // namespace
}  // namespace vintalo
