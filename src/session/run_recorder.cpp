/*
 * Turns a run's start and its RunResult into a RunRecord, writes both ends to the store when there
 * is one, and builds the RunReport the views take. begin must come before end: end reads the
 * trigger name, start time and run id that begin kept, and addVerification attaches its text to
 * that same run.
 */
#include "session/run_recorder.h"

#include "records/last_run_summary.h"
#include "records/record_time.h"

namespace vintalo {

namespace {

// Maps the script's outcome to the recorded one; None is recorded as Completed, and a value
// outside the switch falls to Error.
RecordedOutcome recordedOutcome(RunOutcome outcome) {
    switch (outcome) {
        case RunOutcome::Completed:
        case RunOutcome::None:
            return RecordedOutcome::Completed;
        case RunOutcome::HttpFailed:
            return RecordedOutcome::HttpFailed;
        case RunOutcome::EndedEarly:
            return RecordedOutcome::EndedEarly;
        case RunOutcome::Error:
            return RecordedOutcome::Error;
        case RunOutcome::NoScript:
            return RecordedOutcome::NoScript;
        case RunOutcome::CredentialsRefused:
            return RecordedOutcome::CredentialsRefused;
    }
    return RecordedOutcome::Error;
}

}  // namespace

void RunRecorder::begin(TriggerKind trigger) {
    trigger_ = std::string(triggerName(trigger));
    startMs_ = currentEpochMs();
    run_ = store_ != nullptr ? store_->begin({startMs_, scriptPath_, trigger_}) : RunId{};
}

RunReport RunRecorder::end(const RunResult& result) {
    RunRecord record;
    record.startMs = startMs_;
    record.scriptPath = scriptPath_;
    record.trigger = trigger_;
    record.outcome = recordedOutcome(result.outcome);
    record.ended = true;
    record.endMs = currentEpochMs();
    record.durationMs = result.durationMs;
    // Only these outcomes stopped at a line, so only they carry the line and command into the
    // record; other outcomes leave those fields as the record starts them.
    const bool failedAtLine = result.outcome == RunOutcome::EndedEarly ||
                              result.outcome == RunOutcome::Error ||
                              result.outcome == RunOutcome::CredentialsRefused;
    if (failedAtLine) {
        record.line = result.line;
        record.command = result.endedAt ? std::string(keywordName(*result.endedAt)) : "";
    }
    record.error = result.errorText;
    record.step = result.step;
    if (store_ != nullptr) {
        RunEnd end(record.endMs, record.outcome, record.line, record.command, record.error);
        end.durationMs = record.durationMs;
        end.step = record.step;
        store_->end(run_, end);
    }
    // A None outcome counts as failed here, though it is recorded as Completed.
    const bool failed = result.outcome != RunOutcome::Completed;
    return {trigger_, result, runSummary(record), failed, std::move(record)};
}

void RunRecorder::addVerification(const std::string& text) {
    if (store_ != nullptr) {
        store_->addVerification(run_, text);
    }
}

}  // namespace vintalo
