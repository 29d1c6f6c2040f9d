#pragma once

#include "net/console_scheme.h"

namespace vintalo {

// The row of serial lines in the table of schemes:
// "conectar serial:///dev/ttyUSB2[?baud=115200]", lines ending in "\r". An address with a
// rate outside the table is refused; --check warns of a device outside /dev.
const ConsoleScheme& serialScheme();

}  // namespace vintalo
