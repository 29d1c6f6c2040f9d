/*
 * Keeps the one installed RunLog in a file-local pointer and forwards each event to it; events are
 * dropped while no log is installed.
 */
#include "log/run_log.h"

#include "log/log_line.h"
#include "secrets/masked_values.h"

namespace vintalo {

namespace {

RunLog* installedLog = nullptr;

}  // namespace

void installRunLog(RunLog* log) {
    installedLog = log;
}

void logEvent(const std::string& line) {
    if (installedLog != nullptr) {
        // Known values are masked on the whole line, before logLine cuts it.
        installedLog->write(logLine(maskKnownValues(line)));
    }
}

void endTerminalHold(bool show) {
    if (installedLog != nullptr) {
        installedLog->endTerminalHold(show);
    }
}

void logSentRequest(const std::string& line) {
    if (installedLog != nullptr) {
        installedLog->write(logLine(maskKnownValues(line), UrlReading::AsSent));
    }
}

}  // namespace vintalo
