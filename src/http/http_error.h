#pragma once

#include <stdexcept>

namespace vintalo {

// A failed HTTP operation. The text never holds a password or an Authorization value.
class HttpError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The server answered 401 or 403 to a request that carried the credentials (Basic, or
// the answer to its Digest challenge): they were refused.
class HttpCredentialsRefused : public HttpError {
  public:
    using HttpError::HttpError;
};

}  // namespace vintalo
