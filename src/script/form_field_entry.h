#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// The entry for a "postvar " argument: the text before its first "=" and the text
// between the first and a second "=", each encoded, joined by "=".
std::string formFieldEntry(std::string_view argument);

}  // namespace vintalo
