#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

std::vector<KeywordFacts> localRows() {
    return {
        {Keyword::Exec, "exec ", true, G::Local, M::CommandLine, S::Command},
        {Keyword::Pausa, "pausa ", false, G::Local, M::Secrets},
        {Keyword::Executar, "executar ", true, G::Local, M::NamedCommandLine, S::Command, true},
    };
}

}  // namespace vintalo
