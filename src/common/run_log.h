#pragma once

#include <string>

namespace vintalo {

// Where the run log goes: one event a line, without a time stamp (the sink adds it).
class RunLog {
  public:
    virtual ~RunLog() = default;
    virtual void write(const std::string& line) = 0;
};

// The program has one log for its whole life, set up in main() and by tests; the events
// come from every layer, so it is reached through this rather than handed down every
// constructor. Not owned; nullptr drops the events.
void installRunLog(RunLog* log);

// Writes one event to the installed log; URL passwords, Authorization values and the known
// secret values of the run (maskKnownValues) in the line are masked first, so no caller
// can leak them by accident.
void logEvent(const std::string& line);

}  // namespace vintalo
