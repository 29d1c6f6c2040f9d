/*
 * Decides whether a text may name a secret, first by its length and then byte by byte, so any byte
 * outside the ASCII set rejects it.
 */
#include "secrets/secret_store.h"

namespace vintalo {

bool isSecretName(std::string_view name) {
    if (name.empty() || name.size() > 128) {
        return false;
    }
    for (const char c : name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
        if (!allowed) {
            return false;
        }
    }
    return true;
}

}  // namespace vintalo
