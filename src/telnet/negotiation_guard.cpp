#include "telnet/negotiation_guard.h"

#include "telnet/telnet_parser.h"

namespace vintalo {

bool NegotiationGuard::withinRate(Rate& rate, std::int64_t limit, std::int64_t nowMs) {
    if (rate.silenced) {
        if (nowMs - rate.lastRequestMs < kWindowMs) {
            rate.lastRequestMs = nowMs;
            return false;
        }
        rate = Rate{};
    }
    rate.lastRequestMs = nowMs;
    if (rate.count == 0 || nowMs - rate.windowStartMs >= kWindowMs) {
        rate.windowStartMs = nowMs;
        rate.count = 0;
    }
    if (++rate.count > limit) {
        rate.silenced = true;
        return false;
    }
    return true;
}

bool NegotiationGuard::allows(unsigned char option, std::int64_t nowMs) {
    // The option's own rate first: a loop on one option must not use up the others' share.
    if (!withinRate(options_[option].rate, maxPerSecond_, nowMs)) {
        return false;
    }
    return withinRate(all_, maxAllPerSecond_, nowMs);
}

bool NegotiationGuard::allowsAnswer(unsigned char requestVerb, unsigned char answerVerb,
                                    unsigned char option, std::int64_t nowMs) {
    using namespace telnet;
    Option& state = options_[option];
    // WILL and WONT are about the peer's side of the option, DO and DONT about ours.
    Said& said = requestVerb == kWill || requestVerb == kWont ? state.peerSide : state.ownSide;
    const Said asked = requestVerb == kWill || requestVerb == kDo ? Said::Yes : Said::No;
    // RFC 1143, section 7: a request for the state already agreed changes nothing and is
    // not answered, which is what ends a loop of agreements. A request for another state
    // is answered, also when the table refuses it again: the peer may ask anew.
    if (said == asked) {
        return false;
    }
    if (!allows(option, nowMs)) {
        return false;
    }
    said = answerVerb == kDo || answerVerb == kWill ? Said::Yes : Said::No;
    return true;
}

}  // namespace vintalo
