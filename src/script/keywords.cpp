/*
 * Gathers the rows of every command family into one table, built on first use, sorted by Keyword
 * and checked for two rows of one keyword. keywordFacts, keywordText, keywordName and allKeywords
 * each read that table.
 */
#include "script/keywords.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "script/command_rows.h"

namespace vintalo {

const std::vector<KeywordFacts>& keywordTable() {
    // The lambda runs once on first call. If it throws, the static is left uninitialised and the
    // next call tries again, as C++ requires.
    static const std::vector<KeywordFacts> table = [] {
        std::vector<KeywordFacts> rows;
        for (const auto& family : {consoleRows, httpRows, localRows, captureRows, calculationRows,
                                   jsonCaptureRows, structureRows}) {
            for (KeywordFacts& row : family()) {
                rows.push_back(std::move(row));
            }
        }
        // Lines are tested against the keywords in the order of their enumeration.
        std::sort(rows.begin(), rows.end(), [](const KeywordFacts& a, const KeywordFacts& b) {
            return a.keyword < b.keyword;
        });
        const auto twice = std::adjacent_find(
            rows.begin(), rows.end(),
            [](const KeywordFacts& a, const KeywordFacts& b) { return a.keyword == b.keyword; });
        if (twice != rows.end()) {
            throw std::logic_error("the keyword \"" + std::string(twice->text) +
                                   "\" has two rows in the keyword table");
        }
        return rows;
    }();
    return table;
}

const KeywordFacts& keywordFacts(Keyword keyword) {
    // A linear scan over the table. A keyword with no row throws a logic_error.
    for (const KeywordFacts& facts : keywordTable()) {
        if (facts.keyword == keyword) {
            return facts;
        }
    }
    throw std::logic_error("a keyword without a row in the keyword table");
}

std::string_view keywordText(Keyword keyword) {
    return keywordFacts(keyword).text;
}

std::string_view keywordName(Keyword keyword) {
    std::string_view text = keywordText(keyword);
    // Keyword texts end in a space, as in "httpget ". Dropping it gives "httpget".
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<Keyword> allKeywords() {
    std::vector<Keyword> keywords;
    // The keywords come out in the table's sorted order.
    for (const KeywordFacts& facts : keywordTable()) {
        keywords.push_back(facts.keyword);
    }
    return keywords;
}

}  // namespace vintalo
