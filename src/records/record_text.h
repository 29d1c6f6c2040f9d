#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vintalo {

// The longest text a record keeps (an error, a trigger, a probe's error); a longer one is
// cut at a character boundary and ends in "…", so one run cannot swell the store.
inline constexpr std::size_t kMaxRecordTextBytes = 4096;

// Control characters written as visible escapes, so that a record printed to a terminal
// can neither move its cursor nor break its line: "\n", "\r", "\t", "\xHH" for the other
// C0 bytes and DEL, "\u0080" to "\u009f" for the C1 controls written in UTF-8. Every
// other byte stays; the result has no control character and escaping it again changes
// nothing.
std::string escapeControlBytes(std::string_view text);

// A text as the store keeps it: secrets masked (before the line ends are escaped, so an
// Authorization value is masked to the end of its own line), control characters escaped,
// and cut to kMaxRecordTextBytes.
std::string recordText(std::string_view text);

}  // namespace vintalo
