#pragma once

#include <stdexcept>

namespace vintalo {

// A failed HTTP operation. The text never holds a password or an Authorization value.
class HttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace vintalo
