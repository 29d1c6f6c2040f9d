#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;

}  // namespace

std::vector<KeywordFacts> consoleRows() {
    return {
        {Keyword::Conectar, "conectar ", true, G::Console, M::Secrets},
        {Keyword::Esperar, "esperar ", true, G::Console, M::Secrets},
        {Keyword::Enviar, "enviar ", false, G::Console, M::AfterPrompt},
        {Keyword::Disconectar, "disconectar", false, G::Console, M::Secrets},
        {Keyword::SshPass, "sshpass ", true, G::Console, M::Whole},
        {Keyword::SshKey, "sshkey ", true, G::Console, M::Secrets},
        {Keyword::SshPin, "sshpin ", false, G::Console, M::Secrets},
        {Keyword::SshLegacy, "sshlegacy", false, G::Console, M::Secrets},
    };
}

}  // namespace vintalo
