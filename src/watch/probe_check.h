#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "watch/probe.h"

namespace vintalo {

// What one probe found.
struct ProbeOutcome {
    bool passed = false;
    std::string error;    // why it failed; empty when it passed
    std::int64_t ms = 0;  // how long it took
    // It failed on an answer, not for want of one: an HTTP probe that got a page where it
    // expected 204, a redirect to another host, or 511 (a captive portal's signs).
    bool unexpected = false;
};

// One probe, ready to be asked again and again. A check is used by one thread at a time;
// different checks may run at once.
class ProbeCheck {
  public:
    virtual ~ProbeCheck() = default;
    // Asks once, within the probe's own time-out (give or take a few milliseconds).
    virtual ProbeOutcome run() = 0;
};

// The check that does what `probe` says: an HTTP request, a TCP connect or a name look-up.
std::unique_ptr<ProbeCheck> makeProbeCheck(const Probe& probe);

std::vector<std::unique_ptr<ProbeCheck>> makeProbeChecks(const std::vector<Probe>& probes);

}  // namespace vintalo
