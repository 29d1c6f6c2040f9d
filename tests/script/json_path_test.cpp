// The paths of "capturarjson": reading them, and what they find in a JSON answer or why
// they find nothing.

#include "script/json_path.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

using Outcome = JsonPathValue::Outcome;

// An answer of the kinds routers give: ubus's JSON-RPC, a token in an object, arrays.
const std::string kAnswer = R"({
  "jsonrpc": "2.0", "id": 1,
  "result": [0, {"ubus_rpc_session": "c1ed6c7b025d0caca723a816fa61b668", "timeout": 300,
                 "acls": {"ubus": {"session": ["access", "login"]}}}],
  "data": {"token": "t\u00e9\"k\\n\ud83d\ude00", "ok": true, "off": false, "none": null,
           "n": -1.5e3, "a.b": "dotted", "": "empty name", "list": [], "obj": {}},
  "twice": 1, "twice": 2
})";

// The path is read first, as an argument, so a bad path throws JsonPathError before the JSON is
// looked at. Every test here goes through this pair of calls.
JsonPathValue find(const std::string& json, const std::string& path) {
    return findJsonPath(json, readJsonPath(path));
}

TEST(JsonPath, FindsStringsAsTheirTextAndNumbersAndBooleansAsWritten) {
    const struct {
        const char* path;
        std::string value;
    } cases[] = {
        {"result[1].ubus_rpc_session", "c1ed6c7b025d0caca723a816fa61b668"},
        {"result[1].timeout", "300"},
        {"result[0]", "0"},
        {"result[1].acls.ubus.session[1]", "login"},
        {"jsonrpc", "2.0"},
        {"id", "1"},
        {"data.token", "t\xC3\xA9\"k\\n\xF0\x9F\x98\x80"},
        {"data.ok", "true"},
        {"data.off", "false"},
        {"data.n", "-1.5e3"},
        {R"(data["a.b"])", "dotted"},
        {R"(data[""])", "empty name"},
        {R"(["data"].token)", "t\xC3\xA9\"k\\n\xF0\x9F\x98\x80"},
        {"  data.ok\t", "true"},
        {"twice", "2"},  // the last of a name given twice
    };
    // Escapes in strings come back decoded to UTF-8 bytes, with a surrogate pair as one four-byte
    // character. Numbers and booleans come back as the text written in the answer, so -1.5e3 is
    // not turned into -1500. For a member named twice, the last value wins.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const JsonPathValue found = find(kAnswer, c.path);
        EXPECT_EQ(found.outcome, Outcome::Found) << found.why;
        EXPECT_EQ(found.value, c.value);
    }
    // A top-level array is indexed directly, and indexes can follow each other.
    EXPECT_EQ(find("[\"a\", [true]]", "[1][0]").value, "true");
    EXPECT_EQ(find("\xEF\xBB\xBF{\"a\": 7}", "a").value, "7");           // after a byte order mark
    EXPECT_EQ(find(R"({"s": "\ud800x"})", "s").value, "\xEF\xBF\xBDx");  // a lone surrogate
}

// A Missing outcome names the longest part of the path that was found and what it held. That is
// either its count of elements or members, its member names, or the kind of value that blocked the
// next step. The answer itself is called "the answer". Only eight member names are listed, then
// "and N more": data has 9 members, so obj becomes "and 1 more". A control character in a name
// shows as a blank, and a name is cut to 40 bytes followed by "...".
TEST(JsonPath, SaysWhatWasThereWhenNothingIs) {
    const struct {
        std::string json;
        const char* path;
        std::string why;
    } cases[] = {
        {R"({"jsonrpc": "2.0", "result": [6]})", "result[1].ubus_rpc_session",
         "result[1] is missing: result holds 1 element"},
        {kAnswer, "result[5]", "result[5] is missing: result holds 2 elements"},
        {kAnswer, "data.list[0]", "data.list[0] is missing: data.list holds no element"},
        {kAnswer, "data.obj.x", "data.obj.x is missing: data.obj holds no member"},
        {kAnswer, "data.tokn",
         R"(data.tokn is missing: data holds the members "token", "ok", "off", "none", "n", )"
         R"("a.b", "", "list" and 1 more)"},
        {kAnswer, "result[1].acls.ubus.x",
         R"(result[1].acls.ubus.x is missing: result[1].acls.ubus holds the member "session")"},
        {kAnswer, "result.x",
         "result.x is missing: result is an array of 2 elements, not an object"},
        {kAnswer, "data[0]", "data[0] is missing: data is an object of 9 members, not an array"},
        {kAnswer, "data.token.x", "data.token.x is missing: data.token is a string, not an object"},
        {kAnswer, "data.n[0]", "data.n[0] is missing: data.n is a number, not an array"},
        {kAnswer, "data.ok.x", "data.ok.x is missing: data.ok is a boolean, not an object"},
        {kAnswer, "data.none.x", "data.none.x is missing: data.none is null, not an object"},
        {kAnswer, "[0]", "[0] is missing: the answer is an object of 6 members, not an array"},
        {"[1, 2]", "token",
         "token is missing: the answer is an array of 2 elements, not an object"},
        {"\"text\"", "a", "a is missing: the answer is a string, not an object"},
        {kAnswer, "data.none", "data.none is null, not a string, number or boolean"},
        {kAnswer, "data", "data is an object of 9 members, not a string, number or boolean"},
        {kAnswer, "data.list",
         "data.list is an array of 0 elements, not a string, number or boolean"},
        {R"({"a\u0001b": {"c": 1}})", "x", R"(x is missing: the answer holds the member "a b")"},
        {"{\"" + std::string(50, 'n') + "\": 1}", "x",
         "x is missing: the answer holds the member \"" + std::string(40, 'n') + "...\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const JsonPathValue found = find(c.json, c.path);
        EXPECT_EQ(found.outcome, Outcome::Missing);
        EXPECT_EQ(found.why, c.why);
        // value stays empty on every Missing outcome.
        EXPECT_EQ(found.value, "");
    }
}

// Input holding only blanks counts as empty, which is told apart from text that is not JSON. Byte
// offsets start at 0. The unclosed object is 15 bytes long, so the error points at byte 15, one
// past its end. 300 opening brackets fail at byte 256, so 256 levels is the deepest accepted.
TEST(JsonPath, AnAnswerThatIsNoJsonIsToldApart) {
    const struct {
        std::string json;
        const char* why;
    } cases[] = {
        {"", "the answer is empty"},
        {" \r\n", "the answer is empty"},
        {"<html><body>Login</body></html>", "the answer is not JSON: not a JSON value at byte 0"},
        {R"({"token": "abc")", "the answer is not JSON: an object is not closed at byte 15"},
        {R"({"token": "abc"} x)", "the answer is not JSON: text after the JSON value at byte 17"},
        {std::string(300, '[') + std::string(300, ']'),
         "the answer is not JSON: arrays and objects nested too deep at byte 256"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The path never matters here, because the answer fails before any step is taken.
        const JsonPathValue found = find(c.json, "token");
        EXPECT_EQ(found.outcome, Outcome::NotJson);
        EXPECT_EQ(found.why, c.why);
    }
}

TEST(JsonPath, APathThatCannotBeReadSaysWhatAndWhere) {
    const struct {
        const char* path;
        const char* error;
    } cases[] = {
        {"", "no path at character 1"},
        {"   ", "no path at character 4"},
        {"data..token", "a member name expected at character 6"},
        {"data.", "a member name expected at character 6"},
        {".data", "a member name expected at character 1"},
        {"result[", "an index (a whole number from 0) or a quoted name expected at character 8"},
        {"result[-1]", "an index (a whole number from 0) or a quoted name expected at character 8"},
        {"result[1", "\"]\" expected at character 9"},
        {"result[1]x", "\".\" or \"[\" expected at character 10"},
        {"result]", "\".\" or \"[\" expected at character 7"},
        {"data token", "\".\" or \"[\" expected at character 5"},
        {"result[1000000000]", "an index larger than 999999999 at character 8"},
        {R"(data["a.b)", "a quoted name is not closed at character 6"},
        {R"(a"b)", "\".\" or \"[\" expected at character 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            readJsonPath(c.path);
            ADD_FAILURE() << "read";
        } catch (const JsonPathError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

// jsonPathText rebuilds the text of the first n steps. A name that a dot cannot carry, because it
// holds a dot or a quote or is empty, comes back quoted in brackets with its escapes. Names in
// non-ASCII UTF-8 stay in dotted form.
TEST(JsonPath, APathReadsBackFromItsText) {
    for (const char* path : {"result[1].ubus_rpc_session", "[0][2]", R"(data["a.b"].x)",
                             R"(["q\"\\"])", R"([""])", "d\xC3\xA9j\xC3\xA0.vu"}) {
        SCOPED_TRACE(path);
        const std::vector<JsonPathStep> steps = readJsonPath(path);
        EXPECT_EQ(jsonPathText(steps, steps.size()), path);
    }
    // A bracketed name that a dot can carry comes back in dot form, so the text is normalised, not
    // copied. Giving 2 of 2 steps prints the whole path.
    EXPECT_EQ(jsonPathText(readJsonPath(R"(["data"]["token"])"), 2), "data.token");
}

}  // namespace
}  // namespace vintalo
