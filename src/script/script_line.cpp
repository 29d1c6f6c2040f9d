#include "script/script_line.h"

#include <array>
#include <utility>

#include "common/ascii.h"

namespace vintalo {

namespace {

constexpr std::array<std::pair<Keyword, std::string_view>, 12> kKeywords{{
    {Keyword::Conectar, "conectar "},
    {Keyword::HttpUser, "httpuser "},
    {Keyword::HttpPass, "httppass "},
    {Keyword::HttpPin, "httppin "},
    {Keyword::HttpGet, "httpget "},
    {Keyword::PostVar, "postvar "},
    {Keyword::HttpPost, "httppost "},
    {Keyword::Exec, "exec "},
    {Keyword::Esperar, "esperar "},
    {Keyword::Enviar, "enviar "},
    {Keyword::Pausa, "pausa "},
    {Keyword::Disconectar, "disconectar"},
}};

}  // namespace

std::string_view keywordText(Keyword keyword) {
    for (const auto& [k, text] : kKeywords) {
        if (k == keyword) {
            return text;
        }
    }
    return {};
}

std::string_view keywordName(Keyword keyword) {
    std::string_view text = keywordText(keyword);
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<Keyword> allKeywords() {
    std::vector<Keyword> keywords;
    for (const auto& entry : kKeywords) {
        keywords.push_back(entry.first);
    }
    return keywords;
}

std::optional<Keyword> matchKeyword(std::string_view line) {
    // Only the head of the line can matter; the longest keyword has 11 characters.
    const std::string head = lowerAscii(line.substr(0, 11));
    for (const auto& [keyword, text] : kKeywords) {
        if (std::string_view(head).substr(0, text.size()) == text) {
            return keyword;
        }
    }
    return std::nullopt;
}

std::string commandArgument(std::string_view line) {
    const auto blank = line.find(' ');
    if (blank == std::string_view::npos) {
        return {};
    }
    return std::string(line.substr(blank + 1));
}

}  // namespace vintalo
