#pragma once

#include "script/script_steps.h"
#include "watch/outage_cause.h"

namespace vintalo {

// The causes and names of the script's steps, as watch mode climbs them.
StepCauses stepCausesOf(const ScriptSteps& steps);

}  // namespace vintalo
