#pragma once

#include <string>

namespace vintalo {

// Creates `folder` and the folders above it that are missing, each with mode 0700 (only
// the user's own), as a program's folders under $XDG_CONFIG_HOME are to be made. A folder
// that is there already is left as it is. Returns 0, or the errno of the mkdir that failed.
int makePrivateFolders(const std::string& folder);

}  // namespace vintalo
