/*
 * Checks that lowerAscii lowers only A to Z, leaving high bytes and punctuation.
 */
#include "text/ascii.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(Ascii, LowerCasingTouchesOnlyAsciiLetters) {
    EXPECT_EQ(lowerAscii("AbZ\xC0\xC9[@"), "abz\xC0\xC9[@");
}

}  // namespace
}  // namespace vintalo
