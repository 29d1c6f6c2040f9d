#include "script/run_outcome.h"

#include <gtest/gtest.h>

namespace vintalo {
namespace {

struct EndCase {
    const char* when;
    bool nowMode;
    RunOutcome last;
    bool endedBySignal;
    bool runStopped;
    int exitCode;
};

TEST(RunOutcomeTest, TheProgramsExitCodeAtItsEnd) {
    const EndCase cases[] = {
        {"waiting, closed", false, RunOutcome::None, false, false, 0},
        {"waiting, signalled", false, RunOutcome::None, true, false, 0},
        {"waiting after a failed run, signalled", false, RunOutcome::EndedEarly, true, false, 0},
        {"a signal cut a scheduled run short", false, RunOutcome::EndedEarly, true, true, 2},
        {"now: run completed", true, RunOutcome::Completed, false, false, 0},
        {"now: HTTP failed", true, RunOutcome::HttpFailed, false, false, 1},
        {"now: no script", true, RunOutcome::NoScript, false, false, 66},
        {"now: signalled during the countdown", true, RunOutcome::None, true, false, 2},
        {"now: cancelled", true, RunOutcome::None, false, false, 0},
        {"now: a signal cut the run short", true, RunOutcome::EndedEarly, true, true, 2},
    };
    for (const EndCase& c : cases) {
        EXPECT_EQ(programExitCode(c.nowMode, c.last, c.endedBySignal, c.runStopped), c.exitCode)
            << c.when;
    }
}

}  // namespace
}  // namespace vintalo
