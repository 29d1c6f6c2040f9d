#pragma once

#include <string>

#include "script/command_family.h"

namespace vintalo {

// "calcular NAME EXPRESSION": computes EXPRESSION (readCalculation, evaluateCalculation)
// with the run's values and keeps the result as NAME for the rest of the run. A result
// computed from a secret is masked everywhere, as the secret is; the log shows the others.
class CalculationCommands final : public CommandFamily {
  public:
    bool handles(Keyword keyword) const override;
    // Throws, naming the line and NAME, on a bad NAME, an expression that cannot be read or
    // computed (where in it, and what is wrong), and a result longer than a value may be.
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
};

}  // namespace vintalo
