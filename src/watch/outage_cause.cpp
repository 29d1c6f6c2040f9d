#include "watch/outage_cause.h"

namespace vintalo {

namespace {

unsigned bitOf(OutageCause cause) {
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

OutageCause classifyOutage(const ProbeRound& round, const std::vector<ProbeReach>& reach) {
    if (!round.link.up) {
        return OutageCause::Link;
    }
    if (round.gateway && !round.gateway->passed) {
        return OutageCause::Gateway;
    }
    bool nameFails = false;
    bool addressAsked = false;
    bool addressFails = false;
    for (std::size_t i = 0; i < round.outcomes.size(); ++i) {
        const ProbeOutcome& outcome = round.outcomes[i];
        if (!outcome.passed && outcome.unexpected) {
            return OutageCause::Portal;
        }
        const ProbeReach how = i < reach.size() ? reach[i] : ProbeReach::Unknown;
        if (how == ProbeReach::ByName) {
            nameFails = nameFails || !outcome.passed;
        } else if (how == ProbeReach::ByAddress) {
            addressAsked = true;
            addressFails = addressFails || !outcome.passed;
        }
    }
    if (nameFails && addressAsked && !addressFails) {
        return OutageCause::Dns;
    }
    return OutageCause::Internet;
}

}  // namespace vintalo
