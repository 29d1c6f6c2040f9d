/*
 * Checks fieldCount and textField, which split text at one separator byte and number the fields
 * from 1.
 */
#include "text/text_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

struct FieldCase {
    std::string text;
    char separator;
    long long count;
    std::string fields[3];
};

TEST(TextFieldsTest, CountsAndFieldsOfTheTable) {
    // A trailing separator adds no field: 01:15; has 1, and a;; splits into a, empty, empty but
    // counts 2, since only the last empty field is dropped; empty text has 0. Blanks stay in
    // fields.
    const FieldCase cases[] = {
        {"", ';', 0, {"", "", ""}},
        {"01:15", ';', 1, {"01:15", "", ""}},
        {"01:15;", ';', 1, {"01:15", "", ""}},
        {";", ';', 1, {"", "", ""}},
        {";01:15", ';', 2, {"", "01:15", ""}},
        {"01:15;;07:45", ';', 3, {"01:15", "", "07:45"}},
        {"01:15; 07:45", ';', 2, {"01:15", " 07:45", ""}},
        {"user=a=b", '=', 3, {"user", "a", "b"}},
        {"a;;", ';', 2, {"a", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(fieldCount(c.text, c.separator), c.count);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(textField(c.text, c.separator, n), c.fields[n - 1]);
        }
    }
}

TEST(TextFieldsTest, NoFieldBeforeTheFirstOrPastTheLast) {
    // Numbers below 1, down to the int minimum, and beyond the count all give an empty string.
    for (long long n : {0LL, -1LL, -2147483648LL, 4LL, 1000000LL}) {
        EXPECT_EQ(textField("a;b;c", ';', n), "") << n;
    }
}

TEST(TextFieldsTest, SeparatorIsComparedExactly) {
    // Only lowercase x separates, so aXbxc has two fields.
    EXPECT_EQ(fieldCount("aXbxc", 'x'), 2);
    EXPECT_EQ(textField("aXbxc", 'x', 1), "aXb");
}

TEST(TextFieldsTest, ManyFieldsAreAllReachable) {
    std::string text;
    // Each of the 300 numbers ends with a separator, so the last field is 299 and no empty field
    // follows.
    for (int i = 0; i < 300; ++i) {
        text += std::to_string(i) + ";";
    }
    EXPECT_EQ(fieldCount(text, ';'), 300);
    EXPECT_EQ(textField(text, ';', 300), "299");
}

}  // namespace
}  // namespace vintalo
