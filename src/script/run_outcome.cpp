/*
 * Turns how runs ended into exit codes: exitCodeFor maps one outcome, and programExitCode weighs
 * the mode, a stop signal and the last outcome at the program's end.
 */
#include "script/run_outcome.h"

namespace vintalo {

// None and Completed give 0, HttpFailed 1, EndedEarly, Error and CredentialsRefused 2, and
// NoScript 66.
int exitCodeFor(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::None:
        case RunOutcome::Completed:
            return kExitOk;
        case RunOutcome::HttpFailed:
            return kExitHttpFailed;
        case RunOutcome::EndedEarly:
        case RunOutcome::Error:
        case RunOutcome::CredentialsRefused:
            return kExitEndedEarly;
        case RunOutcome::NoScript:
            return kExitNoScript;
    }
    return kExitOk;
}

int programExitCode(bool nowMode, RunOutcome lastOutcome, bool endedBySignal, bool runStopped) {
    // A stopped run gives 2 in every mode, before anything else is weighed.
    if (runStopped) {
        return kExitEndedEarly;
    }
    if (!nowMode) {
        return kExitOk;
    }
    // A signal counts only when no run has ended yet; after a run, that run's outcome decides.
    if (endedBySignal && lastOutcome == RunOutcome::None) {
        return kExitEndedEarly;
    }
    return exitCodeFor(lastOutcome);
}

}  // namespace vintalo
