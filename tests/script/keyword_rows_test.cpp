// The rows of the keyword table as the families register them: one a keyword, and the
// facts that the runner, the check and the countdown's summary read from them.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "script/keywords.h"
#include "script/script_line.h"

namespace vintalo {
namespace {

// The table is sorted by keyword with no duplicates. keywordFacts must return a reference into the
// table itself, so its address equals the row's.
TEST(KeywordRows, EachKeywordHasOneRowInTheOrderOfTheKeywords) {
    const std::vector<KeywordFacts>& table = keywordTable();
    std::set<Keyword> seen;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_TRUE(seen.insert(table[i].keyword).second) << table[i].text;
        EXPECT_EQ(&keywordFacts(table[i].keyword), &table[i]) << table[i].text;
        if (i > 0) {
            EXPECT_LT(table[i - 1].keyword, table[i].keyword) << table[i].text;
        }
    }
}

TEST(KeywordRows, WhatACommandAnswersWithAndWhetherItsArgumentShows) {
    for (const KeywordFacts& row : keywordTable()) {
        // Only Esperar answers from the console, and only the two HTTP keywords from HTTP; every
        // other row must say None.
        const CaptureSource answers =
            row.keyword == Keyword::Esperar ? CaptureSource::Console
            : row.keyword == Keyword::HttpGet || row.keyword == Keyword::HttpPost
                ? CaptureSource::Http
                : CaptureSource::None;
        EXPECT_EQ(row.answers, answers) << row.text;
        // Disconectar is the one row whose argument is not shown.
        EXPECT_EQ(row.showsArgument, row.keyword != Keyword::Disconectar) << row.text;
        // Every command is carried out by a family; only a step's heading is a line of
        // structure.
        EXPECT_EQ(row.group == CommandGroup::Structure, row.keyword == Keyword::Etapa) << row.text;
    }
}

struct ReachCase {
    Keyword keyword;
    std::string argument;
    std::string reached;
};

// Each parameter pairs a keyword and a written argument with the text that row's reaches function
// must give.
class KeywordReach : public ::testing::TestWithParam<ReachCase> {};

TEST_P(KeywordReach, TheRowSaysWhatALineReaches) {
    const KeywordFacts& row = keywordFacts(GetParam().keyword);
    // reaches may be null, and a null function counts as reaching nothing, the empty string.
    const std::string reached =
        row.reaches != nullptr ? row.reaches(GetParam().argument) : std::string();
    EXPECT_EQ(reached, GetParam().reached);
}

// In these cases no user name, password or program argument gets into the text. A URL gives its
// scheme and host, an ssh URL hides even its host behind "?", and a program gives only its base
// name. A relative URL, a bare output name, enviar and capturar reach nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, KeywordReach,
    ::testing::Values(ReachCase{Keyword::Conectar, "10.0.0.1", "telnet 10.0.0.1"},
                      ReachCase{Keyword::Conectar, "ssh://admin:pw@10.0.0.1", "ssh ?"},
                      ReachCase{Keyword::HttpGet, "http://u:p@10.0.0.1/x", "http 10.0.0.1"},
                      ReachCase{Keyword::HttpPost, "/relative", ""},
                      ReachCase{Keyword::Exec, "/usr/bin/logger --pass x", "exec logger"},
                      ReachCase{Keyword::Executar, "OUT /bin/openssl rand", "executar openssl"},
                      ReachCase{Keyword::Executar, "OUT", ""},
                      ReachCase{Keyword::Enviar, "secret", ""},
                      ReachCase{Keyword::Capturar, "X http://10.0.0.1/", ""}));

// Only the first blank splits. The rest keeps its second leading blank and its trailing blank, and
// hasRest tells a trailing blank apart from no blank at all.
TEST(KeywordRows, ANamedArgumentSplitsAtItsFirstBlank) {
    const NamedArgument both = splitNamedArgument("token  value (x) ");
    EXPECT_EQ(both.name, "token");
    EXPECT_EQ(both.rest, " value (x) ");
    EXPECT_TRUE(both.hasRest);
    const NamedArgument name = splitNamedArgument("token");
    EXPECT_EQ(name.name, "token");
    EXPECT_EQ(name.rest, "");
    EXPECT_FALSE(name.hasRest);
    const NamedArgument blank = splitNamedArgument("token ");
    EXPECT_EQ(blank.rest, "");
    EXPECT_TRUE(blank.hasRest);
}

}  // namespace
}  // namespace vintalo
