#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "script/keywords.h"

namespace vintalo {

// The command that a line names, when its lower-cased copy begins with a keyword.
// Leading blanks are not skipped.
std::optional<Keyword> matchKeyword(std::string_view line);

// The text after the line's first blank (character 32), nothing trimmed; empty without a blank.
std::string commandArgument(std::string_view line);
// The same, made of the line itself (moved in): a long line is not copied on its way to
// a command.
std::string takeCommandArgument(std::string line);

// The argument of a command that names a value first ("capturar NAME REGEX", "calcular
// NAME EXPRESSION", "capturarjson NAME PATH", "executar NAME COMMAND LINE"): NAME up to
// its first blank, the rest after that blank. Views of `argument`.
struct NamedArgument {
    std::string_view name;
    std::string_view rest;
    // The argument holds a blank, so there is a rest, empty or not.
    bool hasRest = false;
};
NamedArgument splitNamedArgument(std::string_view argument);

}  // namespace vintalo
