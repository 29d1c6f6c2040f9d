/*
 * Checks the JSON helpers: jsonTextError returns nothing for valid text and otherwise a message
 * naming the fault, often with its byte offset; jsonStringContent turns raw bytes into the inside
 * of a JSON string; jsonStringSpans finds string contents by quotes and backslashes alone.
 * Messages are checked by substring, so their wording may grow around the tested part.
 */
#include "text/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

TEST(JsonText, AcceptsEveryKindOfValueWithBlanksAround) {
    // Duplicate member names, blanks around the value and two-, three- and four-byte UTF-8 are all
    // accepted.
    for (const char* text :
         {"{}", "[]", "0", "-0.5e+10", "1E3", "\"\"", "true", "false", "null", " \t\r\n{} \n",
          R"({"a": [1, 2.5, {"b": null}], "c": "\u00e9\n\"q\"\\"})", "\"\xc3\xa9\xe2\x82\xac\"",
          "\"\xf0\x9f\x98\x80\"", R"([[[[]]]])", R"({"a":1,"a":2})"}) {
        EXPECT_EQ(jsonTextError(text), std::nullopt) << text;
    }
}

TEST(JsonText, RefusesWhatIsNoJsonAndSaysWhere) {
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"", "a value is missing at byte 0"},
        {"   ", "a value is missing at byte 3"},
        {"{} {}", "text after the JSON value at byte 3"},
        {"{\"a\" 1}", "a colon is missing after a member name at byte 5"},
        {"{'a': 1}", "a member name in quotes is missing"},
        {"{\"a\": 1,}", "a member name in quotes is missing"},
        {"[1, 2", "an array is not closed"},
        {"[1 2]", "a comma or ] is missing"},
        {"\"open", "a string is not closed"},
        {"\"tab\there\"", "a control character inside a string"},
        {"\"\\x\"", "an unknown escape"},
        {"\"\\u12g4\"", "four hex digits"},
        {"\"\xff\"", "not UTF-8"},
        {"\"\xc0\xaf\"", "not UTF-8"},          // an overlong "/"
        {"\"\xed\xa0\x80\"", "not UTF-8"},      // a surrogate
        {"\"\xf4\x90\x80\x80\"", "not UTF-8"},  // above U+10FFFF
        {"\"\xe2\x82\"", "not UTF-8"},          // cut short
        {"01", "text after the JSON value"},
        {"1.", "a digit is missing"},
        {"1e", "a digit is missing"},
        {"-", "not a JSON value"},
        {"+1", "not a JSON value"},
        {"tru", "not a JSON value"},
        {"${x}", "not a JSON value"},
        {"NaN", "not a JSON value"},
    };
    // Offsets count bytes from 0: in {"a" 1} the 1 sits at byte 5, and in {} {} the second value
    // starts at byte 3. 01 fails as text after the value because a number ends after a leading
    // zero.
    for (const auto& c : cases) {
        const auto error = jsonTextError(c.text);
        ASSERT_TRUE(error) << c.text;
        EXPECT_NE(error->find(c.why), std::string::npos) << c.text << ": " << *error;
    }
}

TEST(JsonText, RefusesNestingDeeperThanTheLimitWithoutExhaustingTheStack) {
    // Exactly kMaxJsonDepth nested arrays pass, while 1 << 20, that is 1048576, unclosed brackets
    // must be refused as too deep.
    const std::string fine = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    EXPECT_EQ(jsonTextError(fine), std::nullopt);
    const std::string deep(1u << 20, '[');
    const auto error = jsonTextError(deep);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("nested too deep"), std::string::npos);
}

TEST(JsonText, StringContentEscapesWhatJsonNeedsAndKeepsUtf8) {
    const struct {
        std::string bytes;
        std::string content;
    } cases[] = {
        {"plain", "plain"},
        {"say \"hi\"", "say \\\"hi\\\""},
        {"C:\\dir\\", "C:\\\\dir\\\\"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {std::string("\0\x01\x1f", 3), "\\u0000\\u0001\\u001f"},
        {"/ and \x7f", "/ and \x7f"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
        {"caf\xe9", "caf\\u00e9"},  // Latin-1
        {"\xe2\x82", "\\u00e2\\u0082"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(jsonStringContent(c.bytes), c.content) << c.bytes;
        EXPECT_EQ(jsonTextError("\"" + jsonStringContent(c.bytes) + "\""), std::nullopt);
    }
}

TEST(JsonText, StringSpansFollowQuotesAndBackslashesOnly) {
    // Spans cover the bytes between quotes: an escaped quote does not end one, the bare x is
    // skipped, and the unclosed string runs to the end of the text.
    const std::string text = R"({"a\"b": "c", x "open)";
    const auto spans = jsonStringSpans(text);
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(text.substr(spans[0].begin, spans[0].end - spans[0].begin), "a\\\"b");
    EXPECT_EQ(text.substr(spans[1].begin, spans[1].end - spans[1].begin), "c");
    EXPECT_EQ(text.substr(spans[2].begin, spans[2].end - spans[2].begin), "open");
    EXPECT_EQ(spans[2].end, text.size());
    EXPECT_TRUE(jsonStringSpans("no strings").empty());
    // A quote followed by a lone backslash still makes one span.
    EXPECT_EQ(jsonStringSpans("\"\\").size(), 1u);
}

}  // namespace
}  // namespace vintalo
