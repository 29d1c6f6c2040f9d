#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "log/log_line.h"

namespace vintalo {

// The longest text a record keeps (an error, a trigger, a probe's error); a longer one is
// cut at a character boundary and ends in "…", so one run cannot swell the store.
inline constexpr std::size_t kMaxRecordTextBytes = 4096;

// A text as the store keeps it: secrets masked (before the line ends are escaped, so an
// Authorization value is masked to the end of its own line), control characters escaped
// as the run log escapes them (escapeControlBytes),
// and cut to kMaxRecordTextBytes.
std::string recordText(std::string_view text);

}  // namespace vintalo
