#pragma once

#include <cstdint>

#include "net/console_scheme.h"

namespace vintalo {

inline constexpr std::uint16_t kTelnetPort = 23;

// The row of telnet in the table of schemes: "conectar HOST[:PORT]" and
// "conectar telnet://HOST[:PORT]", port 23, lines ending in CR LF.
const ConsoleScheme& telnetScheme();

}  // namespace vintalo
