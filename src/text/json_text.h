#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// Arrays and objects nested deeper than this are refused, so that a hostile text cannot
// exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// Why `text` is not exactly one JSON value (RFC 8259: UTF-8, any value at the top, blanks
// around it), with the byte offset where reading stopped; nothing when it is one.
std::optional<std::string> jsonTextError(std::string_view text);

// `bytes` as the inside of a JSON string: quotes, backslashes and control characters
// escaped; a byte that is not part of valid UTF-8 is taken as Latin-1, the encoding of old
// router pages, and written as its \u escape.
std::string jsonStringContent(std::string_view bytes);

// The bytes between the quotes of one string literal: [begin, end).
struct JsonStringSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// The string literals of `text` in order, found by quotes and backslashes alone, so also in
// a text that is not JSON; a string left open runs to the end of the text.
std::vector<JsonStringSpan> jsonStringSpans(std::string_view text);

}  // namespace vintalo
