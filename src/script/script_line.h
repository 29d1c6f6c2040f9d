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

}  // namespace vintalo
