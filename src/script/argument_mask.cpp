#include "script/argument_mask.h"

#include "common/secret_mask.h"
#include "script/secret_member_mask.h"

namespace vintalo {

std::string maskedArgument(Keyword keyword, const std::string& argument,
                           const std::string& lastAwaited) {
    switch (keywordFacts(keyword).mask) {
        case ArgumentMask::Whole:
            return std::string(kSecretMask);
        case ArgumentMask::AfterPrompt:
            return looksLikePasswordPrompt(lastAwaited) ? std::string(kSecretMask) : argument;
        case ArgumentMask::FormField: {
            const std::size_t equals = argument.find('=');
            if (equals != std::string::npos &&
                looksLikePasswordPrompt(std::string_view(argument).substr(0, equals))) {
                return argument.substr(0, equals + 1) + std::string(kSecretMask);
            }
            return argument;
        }
        case ArgumentMask::HeaderValue:
            return maskSecretHeaderValue(argument);
        case ArgumentMask::JsonMembers:
            return maskSecretJsonMembers(argument);
        case ArgumentMask::Secrets:
            break;
    }
    return maskSecrets(argument);
}

}  // namespace vintalo
