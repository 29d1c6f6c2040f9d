#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "secrets/secret_mask.h"

namespace vintalo {

// The longest event the run log writes; the rest of a longer one is left off, so one
// line never forces a rotation and never costs a copy of a huge argument.
inline constexpr std::size_t kMaxLogLineBytes = 4096;

// The first `bytes` bytes of a UTF-8 text, less a character that would be cut in two.
std::string_view utf8Front(std::string_view text, std::size_t bytes);

// What stands after a text cut short: "… (1048576 bytes)", the size of the whole.
std::string cutMark(std::size_t wholeBytes);

// Control bytes as escapes, so that a line written to the log stays one line and holds
// no terminal commands: "\n", "\r" and "\t" as such, every other byte below 0x20, 0x7F
// and the UTF-8 control characters U+0080 to U+009F as "\x1b", "\xc2\x9b". Everything
// else stays as it is.
std::string escapeControlBytes(std::string_view text);

// An event as it enters the log: cut to kMaxLogLineBytes, with URL passwords (its URLs read
// as `reading` says), Authorization values and secret query values masked, and control
// bytes escaped.
std::string logLine(std::string_view event, UrlReading reading = UrlReading::AsWritten);

}  // namespace vintalo
