#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The script commands, in the order in which every line is tested against them.
enum class Keyword {
    Conectar,
    HttpUser,
    HttpPass,
    HttpPin,
    HttpGet,
    PostVar,
    HttpPost,
    Exec,
    Esperar,
    Enviar,
    Pausa,
    Disconectar,
};

// The keyword's text as it must stand at column 1 of a line (lower case).
std::string_view keywordText(Keyword keyword);

// The keyword as a word, without the blank that follows it on a line.
std::string_view keywordName(Keyword keyword);

// Every keyword, in the order in which lines are tested against them.
std::vector<Keyword> allKeywords();

// The command that a line names, when its lower-cased copy begins with a keyword.
// Leading blanks are not skipped.
std::optional<Keyword> matchKeyword(std::string_view line);

// The text after the line's first blank (character 32), nothing trimmed; empty without a blank.
std::string commandArgument(std::string_view line);

}  // namespace vintalo
