#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vintalo {

// How many columns `text` takes: its UTF-8 characters, not its bytes.
std::size_t textWidth(std::string_view text);

// `text` followed by blanks up to `width` characters (UTF-8 characters, not bytes).
std::string padColumn(std::string_view text, std::size_t width);

// `text` without the blanks at its end.
std::string withoutTrailingBlanks(std::string text);

}  // namespace vintalo
