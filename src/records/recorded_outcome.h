#pragma once

#include <optional>
#include <string_view>

namespace vintalo {

// How a recorded run ended, as the run records keep it. The first seven are written by the
// run's end; Running is only ever derived on reading (a start without an end whose process
// is still alive), Interrupted also (a start without an end whose process is gone).
enum class RecordedOutcome {
    Completed,
    HttpFailed,
    EndedEarly,
    Error,
    NoScript,
    CredentialsRefused,
    Interrupted,
    Running,
};

// The English word of the store and of the terminal: "completed", "http-failed",
// "ended-early", "error", "no-script", "credentials-refused", "interrupted",
// "running".
std::string_view outcomeWord(RecordedOutcome outcome);

// The outcome a stored end line names; nullopt for any other word, "running" included.
std::optional<RecordedOutcome> storedOutcomeFromWord(std::string_view word);

}  // namespace vintalo
