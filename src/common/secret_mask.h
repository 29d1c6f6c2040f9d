#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// What a secret is written as in the log and in the check's listing.
inline constexpr std::string_view kSecretMask = "****";

// The password of every URL's user information ("http://user:****@host/").
std::string maskUrlPasswords(std::string_view text);

// Everything after "Authorization:" (in any letter case) up to the end of its line.
std::string maskAuthorization(std::string_view text);

// Both of the above.
std::string maskSecrets(std::string_view text);

// A text waited for that asks for a password: it holds "pass", "senha", "pin" or
// "palavra" in any letter case. Also used for the name of a form field.
bool looksLikePasswordPrompt(std::string_view text);

}  // namespace vintalo
