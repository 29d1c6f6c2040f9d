/*
 * Implements cause sets as bit masks and picks the cause of an outage from one probe round. Each
 * OutageCause maps to one bit by its enum value, so sets combine and compare by bit operations.
 * StepCauses searches its steps in script order using those sets. classifyOutage tests the causes
 * in a fixed order and returns the first one that fits.
 */
#include "watch/outage_cause.h"

namespace vintalo {

namespace {

unsigned bitOf(OutageCause cause) {
    // Enum value n becomes bit n, so every value must stay below the bit width of unsigned.
    return 1u << static_cast<unsigned>(cause);
}

}  // namespace

CauseSet::CauseSet(std::initializer_list<OutageCause> causes) {
    for (const OutageCause cause : causes) {
        bits_ |= bitOf(cause);
    }
}

bool CauseSet::has(OutageCause cause) const {
    return (bits_ & bitOf(cause)) != 0;
}

CauseSet CauseSet::with(OutageCause cause) const {
    CauseSet set = *this;
    set.bits_ |= bitOf(cause);
    return set;
}

CauseSet defaultStepCauses() {
    return {OutageCause::Gateway, OutageCause::Internet};
}

bool StepCauses::anyFor(OutageCause cause) const {
    for (const CauseSet& step : steps) {
        if (step.has(cause)) {
            return true;
        }
    }
    return false;
}

std::optional<std::size_t> StepCauses::nextFor(OutageCause cause,
                                               std::optional<std::size_t> after) const {
    // Without `after` the search starts at step 0; with after = 1 it starts at step 2, so repeated
    // calls visit each matching step once.
    for (std::size_t i = after ? *after + 1 : 0; i < steps.size(); ++i) {
        if (steps[i].has(cause)) {
            return i;
        }
    }
    return std::nullopt;
}

std::string StepCauses::name(std::size_t index) const {
    return index < names.size() ? names[index] : std::string();
}

OutageCause classifyOutage(const ProbeRound& round, const std::vector<ProbeReach>& reach) {
    if (!round.link.up) {
        return OutageCause::Link;
    }
    // A round without a gateway check skips this test.
    if (round.gateway && !round.gateway->passed) {
        return OutageCause::Gateway;
    }
    bool nameFails = false;
    bool addressAsked = false;
    bool addressFails = false;
    for (std::size_t i = 0; i < round.outcomes.size(); ++i) {
        const ProbeOutcome& outcome = round.outcomes[i];
        // An unexpected answer from a failing probe decides Portal at once, whatever the other
        // probes did.
        if (!outcome.passed && outcome.unexpected) {
            return OutageCause::Portal;
        }
        // When `reach` is shorter than the outcomes, the extra probes are Unknown and count toward
        // neither side.
        const ProbeReach how = i < reach.size() ? reach[i] : ProbeReach::Unknown;
        if (how == ProbeReach::ByName) {
            nameFails = nameFails || !outcome.passed;
        } else if (how == ProbeReach::ByAddress) {
            addressAsked = true;
            addressFails = addressFails || !outcome.passed;
        }
    }
    // A name probe failing with an address probe passing gives Dns; with both failing, or with no
    // address probe asked, the cause is Internet.
    if (nameFails && addressAsked && !addressFails) {
        return OutageCause::Dns;
    }
    return OutageCause::Internet;
}

}  // namespace vintalo
