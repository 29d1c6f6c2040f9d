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

// The program's exit code at its end: 2 when a stop signal cut a run short; in the "now"
// mode the last run's, or 2 when a signal ended the program before the run; else 0.
int programExitCode(bool nowMode, RunOutcome lastOutcome, bool endedBySignal, bool runStopped);

}  // namespace vintalo
