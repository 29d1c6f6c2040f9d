#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vintalo {

// An "httpheader NAME: VALUE" argument, blanks around both parts taken away.
struct HeaderArgument {
    std::string name;
    std::string value;  // empty: the header is taken away
};

// Nothing when the argument has no ":" or NAME is no token of RFC 9110 (letters, digits
// and !#$%&'*+-.^_`|~).
std::optional<HeaderArgument> readHeaderArgument(std::string_view argument);

// Host, Content-Length and Authorization (any letter case): the program sets them itself.
bool isRefusedHeader(std::string_view name);

}  // namespace vintalo
