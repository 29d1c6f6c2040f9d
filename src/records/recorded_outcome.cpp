/*
 * Maps each outcome to its stored word and back; the reverse lookup goes through outcomeWord, so
 * both directions share one spelling.
 */
#include "records/recorded_outcome.h"

namespace vintalo {

std::string_view outcomeWord(RecordedOutcome outcome) {
    switch (outcome) {
        case RecordedOutcome::Completed:
            return "completed";
        case RecordedOutcome::HttpFailed:
            return "http-failed";
        case RecordedOutcome::EndedEarly:
            return "ended-early";
        case RecordedOutcome::Error:
            return "error";
        case RecordedOutcome::NoScript:
            return "no-script";
        case RecordedOutcome::CredentialsRefused:
            return "credentials-refused";
        case RecordedOutcome::Interrupted:
            return "interrupted";
        case RecordedOutcome::Running:
            return "running";
    }
    // Reached only with a value outside the enumerators, for example one cast from an integer; it
    // is shown as "error".
    return "error";
}

std::optional<RecordedOutcome> storedOutcomeFromWord(std::string_view word) {
    // Running is left out of this list, which is how the word "running" yields nullopt; the lookup
    // is a linear scan of seven entries.
    for (const RecordedOutcome outcome :
         {RecordedOutcome::Completed, RecordedOutcome::HttpFailed, RecordedOutcome::EndedEarly,
          RecordedOutcome::Error, RecordedOutcome::NoScript, RecordedOutcome::CredentialsRefused,
          RecordedOutcome::Interrupted}) {
        if (outcomeWord(outcome) == word) {
            return outcome;
        }
    }
    return std::nullopt;
}

}  // namespace vintalo
