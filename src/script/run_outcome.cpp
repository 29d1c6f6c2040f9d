#include "script/run_outcome.h"

namespace vintalo {

int exitCodeFor(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::None:
        case RunOutcome::Completed:
            return kExitOk;
        case RunOutcome::HttpFailed:
            return kExitHttpFailed;
        case RunOutcome::EndedEarly:
        case RunOutcome::Error:
            return kExitEndedEarly;
        case RunOutcome::NoScript:
            return kExitNoScript;
    }
    return kExitOk;
}

}  // namespace vintalo
