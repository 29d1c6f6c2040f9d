#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

std::vector<KeywordFacts> captureRows() {
    return {
        {Keyword::Capturar, "capturar ", true, G::Capture, M::Secrets, S::Pattern, true},
    };
}

}  // namespace vintalo
