#pragma once

#include "net/console_error.h"

namespace vintalo {

// A failure of a serial console that a script may see; what() is the text to show, and
// names the device.
class SerialError : public ConsoleError {
  public:
    using ConsoleError::ConsoleError;
};

}  // namespace vintalo
