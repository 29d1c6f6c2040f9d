#include <string>

#include "script/command_check.h"
#include "script/command_rows.h"
#include "script/script_steps.h"

namespace vintalo {

namespace {

// The line's own faults; two steps of one name and an empty step are the whole script's
// (ScriptSteps::warnings).
void checkEtapa(CommandCheck& check, const std::string& argument) {
    const StepHeading heading = readStepHeading(argument);
    for (const std::string& word : heading.unknownWords) {
        check.warn("etapa: " + inQuotes(word) +
                   (heading.namesCauses ? " is no cause (link, gateway, dns, portal, internet)"
                                        : " after the step's name: causes follow \"se\"") +
                   ": it is ignored");
    }
    if (heading.namesCauses && heading.causes.empty()) {
        check.warn("etapa " + heading.name + " se without a cause: watch mode never runs it");
    }
}

}  // namespace

std::vector<KeywordFacts> structureRows() {
    return {
        KeywordFacts{Keyword::Etapa, "etapa ", true, CommandGroup::Structure, ArgumentMask::Secrets}
            .checkedBy(checkEtapa),
    };
}

}  // namespace vintalo
