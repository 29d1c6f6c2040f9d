/*
 * Checks how formFieldEntry turns a postvar argument into one URL-encoded form entry, and how
 * formBody joins such entries into a request body.
 */
#include "script/form_field_entry.h"

#include <gtest/gtest.h>

#include <string>

#include "http/form_encoding.h"

namespace vintalo {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(FormFieldEntry, PostVarEntryEncodesTheTextsAroundTheFirstEquals) {
    // Only the text between the first and second '=' becomes the value ("x=a=b" gives "x=a"), a
    // missing '=' gives an empty value, space becomes '+', and '.', '-', '%', ',' and '?' are
    // percent-encoded.
    const Case cases[] = {
        {"user=admin", "user=admin"},
        {"action=Connect now", "action=Connect+now"},
        {"pass=a b&c", "pass=a+b%26c"},
        {"x=a=b", "x=a"},
        {"x", "x="},
        {"=v", "=v"},
        {" x=1", "+x=1"},
        {"a.b=c-d", "a%2Eb=c%2Dd"},
        {"", "="},
        {"msg=50% done, ok?", "msg=50%25+done%2C+ok%3F"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formFieldEntry(c.in), c.out) << c.in;
    }
}

TEST(FormFieldEntry, BodyJoinsTheEntriesInOrderWithAmpersands) {
    const std::string worked =
        formBody({formFieldEntry("action=Connect now"), formFieldEntry("msg=50% done, ok?")});
    EXPECT_EQ(worked, "action=Connect+now&msg=50%25+done%2C+ok%3F");
    // 18 bytes for the first entry, 1 for '&' and 23 for the second make 42, the Content-Length
    // the HttpCommands post test expects.
    EXPECT_EQ(worked.size(), 42u);
}

}  // namespace
}  // namespace vintalo
