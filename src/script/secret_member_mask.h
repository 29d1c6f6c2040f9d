#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// "httpheader NAME: VALUE" as the log shows it: VALUE as "****" when NAME looks like a
// secret (looksLikeSecret), unless VALUE is only "${…}" references, which hold no
// value as written.
std::string maskSecretHeaderValue(std::string_view argument);

// A JSON text as the log shows it: the string value of each member whose name looks like a
// secret written as "****", unless it is only "${…}" references. Works on any text.
std::string maskSecretJsonMembers(std::string_view text);

// An XML text as the log shows it: the text of each element and the value of each attribute
// whose name (without its namespace prefix) looks like a secret written as "****", unless
// it is blank or only "${…}" references. Works on any text.
std::string maskSecretXmlValues(std::string_view text);

// Nothing but blanks and "${…}" references: the text as written shows no value.
bool holdsOnlyReferences(std::string_view text);

}  // namespace vintalo
