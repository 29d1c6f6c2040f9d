#include "http/form_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(FormEncoding, KeepsAsciiLettersAndDigitsTurnsBlanksToPlusAndEscapesEveryOtherByte) {
    const Case cases[] = {
        {"", ""},
        {"AZaz09", "AZaz09"},
        {" ", "+"},
        {",", "%2C"},
        {"%", "%25"},
        {"\t", "%09"},
        {"\xE9", "%E9"},
        {".-_*~", "%2E%2D%5F%2A%7E"},
        {"+=&", "%2B%3D%26"},
        {std::string("\0\x7F\x80\xFF", 4), "%00%7F%80%FF"},
        {"caf\xE9", "caf%E9"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encodeFormValue(c.in), c.out) << c.in;
    }
}

TEST(FormEncoding, BodyJoinsTheEntriesInOrderWithAmpersands) {
    EXPECT_EQ(formBody({}), "");
    EXPECT_EQ(formBody({"a=1"}), "a=1");
    EXPECT_EQ(formBody({"a=1", "=", "a=1"}), "a=1&=&a=1");
}

}  // namespace
}  // namespace vintalo
