#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// A field text is split at a one-character separator. A separator at the very end is
// optional and does not open a further field; empty fields count; fields keep their blanks.

// The n-th field (1 for the first); empty when there is no such field or n < 1.
std::string textField(std::string_view text, char separator, long long n);

// The number of fields; 0 for an empty text.
long long fieldCount(std::string_view text, char separator);

// `text` without the characters of `blanks` at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " \t");

}  // namespace vintalo
