#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "script/calculation_functions.h"

namespace vintalo {

// One part of a "calcular " expression as read.
struct CalculationNode {
    enum class Kind {
        Text,       // a quoted text (its escapes undone) or a number: `text` as written
        Reference,  // "${NAME}": the value `text` names
        Call,       // `function` of `parts`
        Join,       // `parts` one after the other ("+", or a quoted text with references)
    };
    Kind kind = Kind::Text;
    // The 1-based character of the expression where the part begins.
    std::size_t position = 0;
    std::string text;
    const CalculationFunction* function = nullptr;
    std::vector<CalculationNode> parts;
};

// Reads an expression: terms joined by "+", each a quoted text ("…", with \" and \\ for a
// quote and a backslash, and "${NAME}" inside standing for its value), a number (decimal
// digits, taken as their text), a "${NAME}" reference, or a function call NAME(ARGUMENT,
// …) whose arguments are expressions; blanks between them are free. Reads no value:
// throws CalculationError for what is wrong as written (a syntax error, an unknown
// function, a wrong count of arguments, nesting deeper than kMaxCalculationNesting, a text
// longer than kMaxCalculationText, literal iterations past their bound).
CalculationNode readCalculation(std::string_view expression);

}  // namespace vintalo
