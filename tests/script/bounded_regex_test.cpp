#include "script/bounded_regex.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace vintalo {
namespace {

TEST(BoundedRegex, GivesTheFirstGroupOrTheWholeMatchOfTheLeftmostMatch) {
    const struct {
        const char* pattern;
        std::string subject;
        std::optional<std::string> value;
    } cases[] = {
        {R"x(name="csrf" value="([0-9a-f]+)")x",
         R"x(<input name="csrf" value="0a1b"><x value="ff">)x", "0a1b"},
        {";stok=([0-9a-f]+)/", "<a href=\"/cgi-bin/luci/;stok=abc123/admin\">", "abc123"},
        {R"x("token": *"([^"]*)")x", R"({"token": "", "other": "x"})", ""},
        {"v[0-9]+", "a v12 b v34", "v12"},          // no group: the whole match
        {"(?:x)(y)?z", "xz", ""},                   // a group that took no part
        {"(a)(b)", "ab", "a"},                      // the first of two
        {"Token", "token", std::nullopt},           // case counts
        {"^b", "a\nb", std::nullopt},               // ^ is the subject's start
        {"(?m)^b(.)", "a\nbc", "c"},                // unless asked otherwise
        {"\\d+", std::string("x\0y 42", 6), "42"},  // any byte in the subject
        {"caf(.)", "caf\xe9", "\xe9"},              // bytes, not UTF-8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(BoundedRegex(c.pattern).firstGroup(c.subject), c.value);
    }
}

TEST(BoundedRegex, APatternThatDoesNotCompileSaysWhyAndWhere) {
    for (const char* pattern : {"(unclosed", "[z-a]", "a{2,1}", "*x"}) {
        try {
            BoundedRegex regex(pattern);
            ADD_FAILURE() << pattern;
        } catch (const RegexError& e) {
            EXPECT_NE(std::string(e.what()).find("at offset"), std::string::npos) << e.what();
        }
    }
}

// Catastrophic patterns end with an error within a second: exponential at one position,
// and bounded at each position but repeated over a large text.
TEST(BoundedRegex, APatternThatBacktracksForEverStopsWithAnErrorWithinASecond) {
    const struct {
        const char* pattern;
        std::string subject;
    } cases[] = {
        {"(a+)+$", std::string(40, 'a') + "!"},
        {"(a|aa)*c", std::string(5000, 'a') + "!c"},
        {"(x+x+)+y", std::string(64, 'x') + "!y"},
        {"(?:a|a){0,14}c", std::string(1u << 20, 'a') + "!c"},
        {"(.*a){20}", std::string(4u << 20, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const BoundedRegex regex(c.pattern);
        const auto start = std::chrono::steady_clock::now();
        try {
            regex.firstGroup(c.subject);
            ADD_FAILURE() << "no limit stopped it";
        } catch (const RegexError& e) {
            EXPECT_NE(std::string(e.what()).find("backtracks too much"), std::string::npos)
                << e.what();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    }
}

TEST(BoundedRegex, AnOrdinaryPatternOverFourMegabytesIsNotStopped) {
    std::string page(4u << 20, 'x');
    for (std::size_t i = 0; i < page.size(); i += 64) {
        page[i] = 'n';
    }
    page.replace(page.size() - 40, 30, "name=\"csrf\" value=\"0123abcd\"");
    EXPECT_EQ(BoundedRegex(R"x(name="csrf" value="([0-9a-f]+)")x").firstGroup(page), "0123abcd");
    EXPECT_EQ(BoundedRegex(R"x(\s*value="([0-9a-f]+)")x").firstGroup(page), "0123abcd");
}

}  // namespace
}  // namespace vintalo
