#include "records/last_run_summary.h"

#include "records/record_text.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// " at line 2 (conectar)", or nothing without a line.
std::string atLine(const RunRecord& run) {
    if (run.line <= 0) {
        return {};
    }
    std::string text = " at line " + std::to_string(run.line);
    if (!run.command.empty()) {
        text += " (" + run.command + ")";
    }
    return text;
}

std::string outcomeText(const RunRecord& run) {
    switch (run.outcome) {
        case RecordedOutcome::Completed:
            return "completed";
        case RecordedOutcome::HttpFailed:
            return "completed with an HTTP failure" + atLine(run);
        case RecordedOutcome::EndedEarly:
        case RecordedOutcome::Error:
            return "failed" + atLine(run);
        case RecordedOutcome::NoScript:
            return "no script";
        case RecordedOutcome::CredentialsRefused:
            return "credentials refused" + atLine(run);
        case RecordedOutcome::Interrupted:
            return "interrupted";
        case RecordedOutcome::Running:
            return "running";
    }
    return "failed";
}

}  // namespace

const RunRecord* lastRunOf(const std::vector<RunRecord>& runs, const std::string& scriptPath) {
    // Recorded paths are real paths with their control characters escaped.
    const std::string given = escapeControlBytes(scriptPath);
    const std::string real = escapeControlBytes(realScriptPath(scriptPath));
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        if (run->scriptPath == real || run->scriptPath == given) {
            return &*run;
        }
    }
    return nullptr;
}

std::string lastRunSummary(const std::vector<RunRecord>& runs, const std::string& scriptPath) {
    const RunRecord* run = lastRunOf(runs, scriptPath);
    return run != nullptr ? runSummary(*run) : std::string();
}

std::string runSummary(const RunRecord& run) {
    return localHourMinute(run.startMs) + " " + outcomeText(run);
}

}  // namespace vintalo
