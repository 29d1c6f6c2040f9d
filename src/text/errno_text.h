#pragma once

#include <string>

namespace vintalo {

// The system's text for an errno value, and the same after what failed ("open X: No such
// file or directory").
std::string errnoText(int error);
std::string errnoText(const std::string& what, int error);

}  // namespace vintalo
