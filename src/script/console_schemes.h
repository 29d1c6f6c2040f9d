#pragma once

#include "net/console_scheme.h"

namespace vintalo {

// The console transports that "conectar" knows, one row each; the first (telnet) is the
// scheme of an address written without one. A new transport is a folder beside telnet/,
// ssh/ and serial/ with its console and its row, and one more line here.
const ConsoleSchemes& consoleSchemes();

}  // namespace vintalo
