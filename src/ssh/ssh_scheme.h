#pragma once

#include <cstdint>

#include "net/console_scheme.h"

namespace vintalo {

inline constexpr std::uint16_t kSshPort = 22;

// The row of SSH in the table of schemes: "conectar ssh://USER@HOST[:PORT]", port 22,
// lines ending in "\r" (what a terminal sends for Enter).
const ConsoleScheme& sshScheme();

}  // namespace vintalo
