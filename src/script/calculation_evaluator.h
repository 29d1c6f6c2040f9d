#pragma once

#include <functional>
#include <optional>
#include <string>

#include "script/calculation_reader.h"

namespace vintalo {

// A byte string an expression computed or read, and whether a secret went into it.
struct CalculatedValue {
    std::string bytes;
    bool secret = false;
};

// The value that a "${NAME}" of an expression stands for; nothing when NAME names none.
using CalculationLookup = std::function<std::optional<CalculatedValue>(const std::string& name)>;

// The value of an expression read by readCalculation. It is secret when a secret value went
// into it anywhere. Throws CalculationError (with the character of the part at fault) for a
// reference that names no value, a function that cannot use what it was given, a value
// longer than kMaxCalculatedBytes, and work past the bounds of a calculation's time.
CalculatedValue evaluateCalculation(const CalculationNode& expression,
                                    const CalculationLookup& lookup);

}  // namespace vintalo
