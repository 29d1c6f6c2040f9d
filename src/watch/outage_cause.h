#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/outage_cause.h"
#include "watch/probe_round.h"

namespace vintalo {

// A set of causes: the ones a step of the script applies to.
class CauseSet {
  public:
    CauseSet() = default;
    CauseSet(std::initializer_list<OutageCause> causes);
    bool has(OutageCause cause) const;
    // This set and `cause`.
    CauseSet with(OutageCause cause) const;
    bool operator==(const CauseSet& other) const { return bits_ == other.bits_; }

  private:
    unsigned bits_ = 0;
};

// The causes a step applies to when it names none: the router, and the line beyond it.
CauseSet defaultStepCauses();

// The causes each step of the script applies to, in the script's order. A script without
// steps is one step with the default causes.
struct StepCauses {
    std::vector<CauseSet> steps = {defaultStepCauses()};
    // The steps' names, in the same order; empty for a script without steps.
    std::vector<std::string> names = {};
    // Whether any step applies to `cause`.
    bool anyFor(OutageCause cause) const;
    // The first step after `after` (from the first without it) that applies to `cause`.
    std::optional<std::size_t> nextFor(OutageCause cause, std::optional<std::size_t> after) const;
    // The name of step `index`; empty without one.
    std::string name(std::size_t index) const;
};

// How a probe reaches what it asks, for telling a DNS outage from others.
enum class ProbeReach { ByName, ByAddress, Unknown };

// The cause of an outage from a round in which a majority of the probes failed; `reach`
// holds one entry per probe, in the round's order (missing entries count as Unknown).
// In order: link down; the router's check failed; a failing probe got an unexpected
// answer (portal); at least one probe by address, all of them passing, while a probe by
// name fails (dns); else internet. The router's check does not count as a probe by
// address: it answers on the near side of the line.
OutageCause classifyOutage(const ProbeRound& round, const std::vector<ProbeReach>& reach);

}  // namespace vintalo
