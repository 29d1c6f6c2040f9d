#include "script/script_number.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

TEST(ScriptNumber, ReadsDecimalAndHexadecimalAndCountsAnythingElseAsZero) {
    const std::pair<std::string, std::int32_t> cases[] = {
        {"5", 5},
        {"0", 0},
        {"   7", 7},
        {"+3", 3},
        {"-1", -1},
        {"007", 7},
        {"$A", 10},
        {"$a", 10},
        {"xFF", 255},
        {"XfF", 255},
        {"0x10", 16},
        {"0X10", 16},
        {"-$A", -10},
        {"  -0x1", -1},
        {"$7FFFFFFF", 2147483647},
        {"$80000000", -2147483647 - 1},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        {"$100000000", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", 0},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"", 0},
        {" ", 0},
        {"5 ", 0},
        {"1.5", 0},
        {"dez", 0},
        {"+", 0},
        {"-", 0},
        {"$", 0},
        {"0x", 0},
        {"$G", 0},
        {"1A", 0},
        {"\t5", 0},
        {"+-5", 0},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(readScriptNumber(text), expected) << '"' << text << '"';
    }
}

}  // namespace
}  // namespace vintalo
