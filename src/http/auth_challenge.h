#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vintalo {

// One challenge of a "WWW-Authenticate" header (RFC 9110, section 11.6.1).
struct AuthChallenge {
    std::string scheme;  // in lower case
    // The parameters in the order given: names in lower case, values unquoted.
    std::vector<std::pair<std::string, std::string>> params{};
    // The value of a scheme that takes one word instead of parameters.
    std::string token68{};

    // The value of the first parameter of this name (lower case); null when there is none.
    const std::string* param(std::string_view name) const;
};

// The challenges of one "WWW-Authenticate" header value, several schemes in one value
// included; parameter values are tokens or quoted strings. Throws HttpError, saying what
// and where, when the value cannot be read: a control byte, an unterminated quoted string,
// a parameter without a value or a character out of place.
std::vector<AuthChallenge> readAuthChallenges(std::string_view value);

}  // namespace vintalo
