#include "script/command_rows.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

}  // namespace

std::vector<KeywordFacts> calculationRows() {
    return {
        {Keyword::Calcular, "calcular ", true, G::Calculation, M::Secrets, S::Expression, true},
    };
}

}  // namespace vintalo
