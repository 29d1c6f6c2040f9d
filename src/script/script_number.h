#pragma once

#include <cstdint>
#include <string_view>

namespace vintalo {

// Reads a 32-bit signed whole number: leading blanks (space only), an optional sign,
// then decimal digits or hexadecimal digits after "$", "x", "X", "0x" or "0X", with
// nothing after the digits. Hexadecimal digits are a 32-bit pattern ("$FFFFFFFF" is -1).
// Anything else, and a value that does not fit in 32 bits, reads as 0.
std::int32_t readScriptNumber(std::string_view text);

}  // namespace vintalo
