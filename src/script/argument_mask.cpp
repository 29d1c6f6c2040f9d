#include "script/argument_mask.h"

#include "log/log_line.h"
#include "script/secret_member_mask.h"
#include "secrets/exec_mask.h"

namespace vintalo {

std::string maskedArgument(Keyword keyword, std::string_view argument, std::string_view lastAwaited,
                           std::string_view peerLastLine, TextEnd end) {
    switch (keywordFacts(keyword).mask) {
        case ArgumentMask::Whole:
            return std::string(kSecretMask);
        case ArgumentMask::AfterPrompt:
            if (looksLikeSecret(lastAwaited) || looksLikeSecret(peerLastLine)) {
                return std::string(kSecretMask);
            }
            return std::string(argument);
        case ArgumentMask::FormField: {
            const std::size_t equals = argument.find('=');
            if (equals != std::string_view::npos && looksLikeSecret(argument.substr(0, equals)) &&
                !holdsOnlyReferences(argument.substr(equals + 1))) {
                return std::string(argument.substr(0, equals + 1)) + std::string(kSecretMask);
            }
            return maskSecrets(argument, end);
        }
        case ArgumentMask::CommandLine:
            return maskExecSecrets(argument, end);
        case ArgumentMask::HeaderValue:
            return maskSecretHeaderValue(argument);
        case ArgumentMask::JsonMembers:
            return maskSecretJsonMembers(argument);
        case ArgumentMask::XmlValues:
            return maskSecretXmlValues(argument);
        case ArgumentMask::NamedCommandLine: {
            const NamedArgument parts = splitNamedArgument(argument);
            if (!parts.hasRest) {
                return maskSecrets(argument, end);
            }
            return std::string(parts.name) + " " + maskExecSecrets(parts.rest, end);
        }
        case ArgumentMask::Secrets:
            break;
    }
    return maskSecrets(argument, end);
}

std::string loggedArgument(Keyword keyword, std::string_view argument, std::string_view lastAwaited,
                           std::string_view peerLastLine) {
    if (argument.size() <= kShownArgumentBytes) {
        return maskedArgument(keyword, argument, lastAwaited, peerLastLine);
    }
    const std::string_view front = utf8Front(argument, kShownArgumentBytes);
    return maskedArgument(keyword, front, lastAwaited, peerLastLine, TextEnd::Cut) +
           cutMark(argument.size());
}

}  // namespace vintalo
