#include "script/argument_mask.h"

#include "common/secret_mask.h"

namespace vintalo {

std::string maskedArgument(Keyword keyword, const std::string& argument,
                           const std::string& lastAwaited) {
    switch (keyword) {
        case Keyword::HttpPass:
            return std::string(kSecretMask);
        case Keyword::Enviar:
            return looksLikePasswordPrompt(lastAwaited) ? std::string(kSecretMask) : argument;
        case Keyword::PostVar: {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos &&
                looksLikePasswordPrompt(std::string_view(argument).substr(0, equals))) {
                return argument.substr(0, equals + 1) + std::string(kSecretMask);
            }
            return argument;
        }
        default:
            return maskSecrets(argument);
    }
}

}  // namespace vintalo
