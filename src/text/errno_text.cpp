/*
 * Looks up the system's message for an errno value, optionally after a prefix naming what failed.
 */
#include "text/errno_text.h"

#include <system_error>

namespace vintalo {

std::string errnoText(int error) {
    return std::system_category().message(error);
}

std::string errnoText(const std::string& what, int error) {
    return what + ": " + errnoText(error);
}

}  // namespace vintalo
