#pragma once

#include <string>

#include "common/trigger_kind.h"
#include "records/run_store.h"
#include "script/run_outcome.h"

namespace vintalo {

// What a run came to, as the views show it.
struct RunReport {
    // The trigger's name, as recorded (triggerName).
    std::string trigger;
    RunResult result;
    // "03:00 completed", "03:00 failed at line 2 (conectar)", ... (for the log)
    std::string summary;
    // Anything but a run that got through every line; one that did may still hold the
    // text of a quiet failure (a program that could not start) in result.errorText.
    bool failed = false;
    // The run as the records keep it: start, script, trigger, outcome, line, error.
    RunRecord record = RunRecord();
};

// Writes each run of one script to the run records (when there is a store) and words its
// outcome for the views.
class RunRecorder {
  public:
    // `store` may be null: nothing is written, the reports are made all the same.
    RunRecorder(RunStore* store, std::string scriptPath)
        : store_(store), scriptPath_(std::move(scriptPath)) {}

    // A run begins; its record keeps the trigger's name (triggerName).
    void begin(TriggerKind trigger);
    RunReport end(const RunResult& result);
    // The verification after the last run ("recovered after 47 s", "still down").
    void addVerification(const std::string& text);
    const RunId& lastRun() const { return run_; }

  private:
    RunStore* store_;
    std::string scriptPath_;
    std::string trigger_;
    std::int64_t startMs_ = 0;
    RunId run_;
};

}  // namespace vintalo
