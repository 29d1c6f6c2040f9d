#pragma once

#include <cstddef>
#include <string>

#include "script/run_outcome.h"

namespace vintalo {

// Runs of the script as the session starts them; the engine in the program, a fake in
// tests.
class ScriptRuns {
  public:
    virtual ~ScriptRuns() = default;
    // Runs the script once, to its end or to the line that ended it. An error that no
    // command handles stops the run and is thrown; lastResult() then tells of it.
    virtual RunResult run(const std::string& trigger) = 0;
    // Runs step `step` of a script with steps (the preamble and that step's lines); a
    // script without steps runs whole.
    virtual RunResult runStep(const std::string& trigger, std::size_t step) {
        static_cast<void>(step);
        return run(trigger);
    }
    virtual const RunResult& lastResult() const = 0;
    // After a run the end request stopped: closes what it left open, without the pauses
    // of a normal end.
    virtual void abandon() = 0;
};

}  // namespace vintalo
