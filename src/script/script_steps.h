#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "common/outage_cause.h"

namespace vintalo {

// What an "etapa " line says: the step's NAME and the causes its "se" names.
struct StepHeading {
    std::string name;  // empty when the line names none
    // Whether the line has "se": a step without it applies to the default causes.
    bool namesCauses = false;
    std::vector<OutageCause> causes;
    // Words where a cause or "se" should stand, which name none.
    std::vector<std::string> unknownWords;
};

// "NAME [se CAUSE[,CAUSE…]]", the argument of an "etapa " line.
StepHeading readStepHeading(const std::string& argument);

// One step of a script: its heading and the lines up to the next one.
struct ScriptStep {
    StepHeading heading;
    int headingLine = 0;
    int lastLine = 0;  // the last line before the next step's heading, or the file's last
    int commandLines = 0;
};

// The steps of a script, cheapest first. The lines before the first "etapa " (the
// preamble: credentials, pins) run at the start of every step. A script without "etapa "
// is one step: every line.
struct ScriptSteps {
    std::vector<ScriptStep> steps;  // empty: one step without a name
    // "line N: ..." for two steps of one name and a step without a command line.
    std::vector<std::string> warnings;

    std::size_t count() const { return steps.empty() ? 1 : steps.size(); }
    // The name of step `index` (empty for a script without steps or past the last).
    std::string name(std::size_t index) const;
    // Whether line `number` runs when step `index` does: a preamble line, or one of the
    // step's own. Every line runs in a script without steps.
    bool runsInStep(int number, std::size_t index) const;
    // "reconectar, reiniciar, tomada".
    std::string namesText() const;
};

// The steps of the script's lines, in order (line 1 first).
ScriptSteps readScriptSteps(const std::vector<std::string>& lines);
// The steps of the script file; one step when it cannot be read.
ScriptSteps readScriptStepsFile(const std::string& path);

}  // namespace vintalo
