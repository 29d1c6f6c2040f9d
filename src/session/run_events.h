#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vintalo {

// What a session tells the world outside it of: notices, metrics and the journal listen
// (reporting/). The host wires a listener into the session; the session knows none of them.
enum class RunEventKind {
    RunSucceeded,  // a run got through every line
    RunFailed,     // any other end of a run
    OutageBegan,   // watch mode confirmed an outage
    OutageEnded,   // the probes pass again after an outage
    // Raised through Session::raiseEvent by the code that finds them.
    CredentialsRefused,  // the device refused the login: watch mode runs nothing more
    BudgetExhausted,     // the day's budget of steps is spent
};

// One event; fields that do not concern its kind stay empty. Times are milliseconds since
// the Unix epoch.
struct RunEvent {
    RunEventKind kind = RunEventKind::RunSucceeded;
    std::string scriptPath;
    std::string trigger;       // a run's: "schedule", "watch", "now!", ...
    std::int64_t startMs = 0;  // a run's or an outage's start
    std::int64_t endMs = 0;    // its end, or when the event was raised
    std::int64_t durationMs = 0;
    std::string outcome;             // a run's outcome word: "completed", "error", ...
    int line = 0;                    // the failing line, 0 for none
    std::string command;             // its command keyword
    std::string error;               // the error text, or what the event is about
    std::string cause;               // an outage's cause, when known
    std::vector<std::string> steps;  // the steps tried during an outage
    std::string fixedBy;             // what brought the line back; empty when it came back alone
    std::vector<std::string> probeErrors;  // "PROBE: error" of an outage's start
};

// Receives the events of a session on its thread, in order. Each call returns soon: a
// listener that talks to the network hands the work to a thread of its own.
class RunEvents {
  public:
    virtual ~RunEvents() = default;
    virtual void runEvent(const RunEvent& event) = 0;
    // A probe round of watch mode was judged: whether most probes passed.
    virtual void probeRoundJudged(bool lineUp) = 0;
};

}  // namespace vintalo
