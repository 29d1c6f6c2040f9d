/*
 * Builds the outage causes and the name of each script step, in step order. A script with no steps
 * gets a StepCauses left as it was constructed.
 */
#include "session/step_causes.h"

namespace vintalo {

StepCauses stepCausesOf(const ScriptSteps& steps) {
    StepCauses causes;
    if (steps.steps.empty()) {
        return causes;
    }
    // Entries it may start with are dropped, so that the script's own steps stand alone.
    causes.steps.clear();
    for (const ScriptStep& step : steps.steps) {
        CauseSet set = defaultStepCauses();
        // A heading that names causes replaces the default set rather than adding to it, even when
        // its list is empty.
        if (step.heading.namesCauses) {
            set = {};
            for (const OutageCause cause : step.heading.causes) {
                set = set.with(cause);
            }
        }
        causes.steps.push_back(set);
        causes.names.push_back(step.heading.name);
    }
    return causes;
}

}  // namespace vintalo
