/*
 * Matches a line's lower-cased head to a keyword and splits a command's argument at its first
 * space.
 */
#include "script/script_line.h"

#include <algorithm>

#include "text/ascii.h"

namespace vintalo {

namespace {

// Only the head of a line can name a keyword: as long as the longest one.
std::size_t keywordHeadLength() {
    // Worked out once, on the first call.
    static const std::size_t length = [] {
        std::size_t longest = 0;
        for (const KeywordFacts& facts : keywordTable()) {
            longest = std::max(longest, facts.text.size());
        }
        return longest;
    }();
    return length;
}

}  // namespace

std::optional<Keyword> matchKeyword(std::string_view line) {
    const std::string head = lowerAscii(line.substr(0, keywordHeadLength()));
    for (const KeywordFacts& facts : keywordTable()) {
        // The first row whose text begins the head wins, so a row whose text begins a later row's
        // text hides that later row.
        if (std::string_view(head).substr(0, facts.text.size()) == facts.text) {
            return facts.keyword;
        }
    }
    return std::nullopt;
}

std::string commandArgument(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {};
    }
    // "abc  d" gives " d": only the first space splits, and a tab does not count as one.
    return std::string(line.substr(blank + 1));
}

std::string takeCommandArgument(std::string line) {
    const auto blank = line.find(' ');
    if (blank == std::string::npos) {
        line.clear();
    } else {
        // Erasing in place keeps the line's own storage.
        line.erase(0, blank + 1);
    }
    return line;
}

NamedArgument splitNamedArgument(std::string_view argument) {
    const std::size_t blank = argument.find(' ');
    // "a " gives the name "a", an empty rest and hasRest true, while "a" gives hasRest false.
    if (blank == std::string_view::npos) {
        return {argument, {}, false};
    }
    return {argument.substr(0, blank), argument.substr(blank + 1), true};
}

}  // namespace vintalo
