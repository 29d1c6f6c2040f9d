/*
 * Decides from a name alone whether it likely stands for a secret: a password-prompt word through
 * looksLikePasswordPrompt, or one of the credential words anywhere in the lowercased name.
 */
#include "script/secret_names.h"

#include <array>
#include <string>

#include "common/ascii.h"
#include "common/secret_mask.h"

namespace vintalo {

bool looksLikeSecretName(std::string_view name) {
    static constexpr std::array<std::string_view, 10> kWords = {
        "secret", "segredo", "token", "key", "chave", "auth", "csrf", "sess", "stok", "cookie"};
    if (looksLikePasswordPrompt(name)) {
        return true;
    }
    const std::string lower = lowerAscii(name);
    // Substring match: "monkey" matches "key" and "session_id" matches "sess".
    for (const std::string_view word : kWords) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace vintalo
