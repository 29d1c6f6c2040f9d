#pragma once

#include <ostream>
#include <string>

#include "secrets/secret_store.h"

namespace vintalo {

// --secret NAME: stores a value under NAME in `store`, for "${secret:NAME}" in a script.
// The value comes from standard input (`input`): typed on a terminal without echo, twice
// (both must agree); or, for scripts, the whole of a pipe or file, less one line end at
// its end. Any other standard input (none, /dev/null, a socket) is refused, as is an empty
// value or one of more than one line or 64 KiB. Prompts go to `err`. Returns the exit
// code: 0 stored, 1 the store failed, 64 bad use.
int storeSecretCommand(const std::string& name, SecretStore& store, int input, std::ostream& out,
                       std::ostream& err);

}  // namespace vintalo
