#pragma once

#include <string>
#include <string_view>

namespace vintalo {

// What a secret is written as in the log and in the check's listing.
inline constexpr std::string_view kSecretMask = "****";

// Whether a text given to a mask is whole, or only the front of a longer one (a long
// log line cut short). A secret whose end lies past the cut is masked up to the cut.
enum class TextEnd { Whole, Cut };

// The one table of what stands for a secret: a name (form field, query parameter,
// option, variable) or a prompt that holds "pass", "pwd", "pswd", "word", "senha",
// "palavra", "kennwort", "secret", "token", "key", "psk", "auth" or "credential" in any
// letter case ("loginPwd", "wpa_psk", "Kennwort:", "Key:"), or "pin" or "pw" as a word
// of its own ("PIN:", "simPin", but not "ping").
bool looksLikeSecret(std::string_view text);

// How the URLs of a text are read. AsWritten, as a script or a user may write them: a
// password may hold a blank, "#", "/" or "?" and ends at the host's last "@". AsSent, as a
// request sent them (without user information): the authority ends at the first "/", "?",
// "#" or blank, as the request read it, so a "@" in the path ends no password and the host
// shows as the request reached it.
enum class UrlReading { AsWritten, AsSent };

// The password of every URL's user information, also where the scheme has one slash
// ("http:/user:****@host") or none is written ("//user:****@host").
std::string maskUrlPasswords(std::string_view text, TextEnd end = TextEnd::Whole,
                             UrlReading reading = UrlReading::AsWritten);

// Everything after "Authorization:" (in any letter case) up to the end of its line.
std::string maskAuthorization(std::string_view text);

// The value of every query parameter named like a secret ("?password=****&user=x").
std::string maskQuerySecrets(std::string_view text);

// All of the above.
std::string maskSecrets(std::string_view text, TextEnd end = TextEnd::Whole,
                        UrlReading reading = UrlReading::AsWritten);

}  // namespace vintalo
