/*
 * Registers the "calcular " row of the keyword table with a check rule that validates the value
 * name and reads the expression without computing it, turning any reading error into a value
 * warning.
 */
#include <string>

#include "script/calculation_reader.h"
#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/script_line.h"

namespace vintalo {

namespace {

using G = CommandGroup;
using M = ArgumentMask;
using S = ArgumentSubstitution;

void checkCalcular(CommandCheck& check, const std::string& argument) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    // The result of valueName is not used, so the expression is read even when the name is
    // rejected, and both faults can be warned of.
    check.valueName(name);
    // Read, never computed: the check asks for no value.
    try {
        readCalculation(std::string(parts.rest));
    } catch (const CalculationError& e) {
        check.warnOfValue("calcular " + name + ": " + e.what() + ": the run will stop here");
    }
}

}  // namespace

std::vector<KeywordFacts> calculationRows() {
    return {
        KeywordFacts{Keyword::Calcular, "calcular ", true, G::Calculation, M::Secrets,
                     S::Expression, true}
            .checkedBy(checkCalcular),
    };
}

}  // namespace vintalo
