#pragma once

namespace vintalo {

// How the last run of the script ended; the program's exit code follows from it.
enum class RunOutcome {
    None,        // no run has happened
    Completed,   // every line run
    HttpFailed,  // every line run, but an HTTP operation failed (the script goes on)
    EndedEarly,  // "conectar " failed, "esperar " timed out, or the end was requested
    Error,       // an error no command handles stopped it
    NoScript,    // the script file was missing
};

inline constexpr int kExitOk = 0;
inline constexpr int kExitHttpFailed = 1;
inline constexpr int kExitEndedEarly = 2;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitNoScript = 66;

int exitCodeFor(RunOutcome outcome);

}  // namespace vintalo
