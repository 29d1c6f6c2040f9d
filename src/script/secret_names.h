#pragma once

#include <string_view>

namespace vintalo {

// A name that most likely stands for a secret: it holds, in any letter case, a word of a
// password prompt ("pass", "senha", "pin", "palavra") or of a credential ("secret",
// "segredo", "token", "key", "chave", "auth", "csrf", "sess", "stok", "cookie"). Values
// captured or taken from the environment under such a name are masked in the log, as are
// the values of headers and JSON members named so.
bool looksLikeSecretName(std::string_view name);

}  // namespace vintalo
