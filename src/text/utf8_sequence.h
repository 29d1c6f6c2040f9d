#pragma once

#include <cstddef>
#include <string_view>

namespace vintalo {

// The length of the valid UTF-8 sequence at `pos` of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF); 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t pos);

}  // namespace vintalo
