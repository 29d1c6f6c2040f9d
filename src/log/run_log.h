#pragma once

#include <string>

namespace vintalo {

// Where the run log goes: one event a line, without a time stamp (the sink adds it).
class RunLog {
  public:
    virtual ~RunLog() = default;
    virtual void write(const std::string& line) = 0;
    // The end of a hold on the lines a log copies to the terminal (see endTerminalHold).
    virtual void endTerminalHold(bool show) { static_cast<void>(show); }
};

// The program has one log for its whole life, set up in main() and by tests; the events
// come from every layer, so it is reached through this rather than handed down every
// constructor. Not owned; nullptr drops the events.
void installRunLog(RunLog* log);

// Writes one event to the installed log as logLine() makes it: the known secret values of
// the run (maskKnownValues), URL passwords, Authorization values and secret query values
// masked, cut to its first 4 KiB, control bytes escaped, so that no caller can leak a
// secret or forge a line by accident.
void logEvent(const std::string& line);

// A start first learns whether another program already runs its script; until then the log
// may hold back the lines it copies to the terminal. A start that is handed over
// (`show` false) then says only its own one-line answer there, its lines kept in the log
// file alone; any other start shows the held lines and goes on as before.
void endTerminalHold(bool show);

// The same for an event that quotes the URL of a request as it was sent, which holds no
// user information: the URL is read as sent (UrlReading::AsSent), so that the log shows
// the host the request went to even where its path holds "@".
void logSentRequest(const std::string& line);

}  // namespace vintalo
