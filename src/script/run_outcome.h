#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "script/keywords.h"

namespace vintalo {

// How the last run of the script ended; the program's exit code follows from it.
enum class RunOutcome {
    None,        // no run has happened
    Completed,   // every line run
    HttpFailed,  // every line run, but an HTTP operation failed (the script goes on)
    EndedEarly,  // "conectar " failed, "esperar " timed out, or the end was requested
    Error,       // an error no command handles stopped it
    NoScript,    // the script file was missing
    // The device refused the login: the run ended there. Watch mode retries none.
    CredentialsRefused,
};

// What one run came to, for the exit code, the log and the run records.
struct RunResult {
    RunOutcome outcome = RunOutcome::None;
    // The line the run was on when it ended; 0 when no line ran.
    std::int32_t line = 0;
    // The command that ended the run early or whose error stopped it.
    std::optional<Keyword> endedAt;
    // The text of the error that stopped the run, or else of its first failure (a refused
    // connection, a failed request); empty when nothing went wrong.
    std::string errorText;
    std::int64_t durationMs = 0;
    // The name of the step that ran (ScriptSteps); empty for a script without steps.
    std::string step;
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitHttpFailed = 1;
inline constexpr int kExitEndedEarly = 2;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitNoScript = 66;

int exitCodeFor(RunOutcome outcome);

// The program's exit code at its end: 2 when a stop signal cut a run short; in the "now"
// mode the last run's, or 2 when a signal ended the program before the run; else 0.
int programExitCode(bool nowMode, RunOutcome lastOutcome, bool endedBySignal, bool runStopped);

}  // namespace vintalo
