#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// Maps only the letters A to Z to a to z; every other byte stays as it is.
std::string lowerAscii(std::string_view text);

}  // namespace vintalo
