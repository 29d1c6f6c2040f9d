#pragma once

#include <string>

#include "script/script_line.h"

namespace vintalo {

// A command's argument as the log and the check show it: the "httppass " argument, the
// value of a form field named like a password, a URL's password, and an "enviar " text
// sent in answer to a password prompt (the last text waited for) become "****".
std::string maskedArgument(Keyword keyword, const std::string& argument,
                           const std::string& lastAwaited);

}  // namespace vintalo
