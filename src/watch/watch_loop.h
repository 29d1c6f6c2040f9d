#pragma once

#include "common/clock.h"
#include "watch/probe_rounds.h"
#include "watch/watch_policy.h"

namespace vintalo {

// Joins the probing thread to the policy for a caller with a timer on its user-interface
// thread: each tick hands a finished round to the policy and starts the next round once
// it is due. Nothing here blocks; the decisions come back to act on.
class WatchLoop {
  public:
    // All three must outlive the loop.
    WatchLoop(Clock& clock, WatchPolicy& policy, ProbeRounds& rounds);

    // Call at each wake-up the watch asks for (a round due, or one under way), always from
    // the same thread as the policy's other calls.
    WatchDecision tick();

  private:
    Clock& clock_;
    WatchPolicy& policy_;
    ProbeRounds& rounds_;
};

}  // namespace vintalo
