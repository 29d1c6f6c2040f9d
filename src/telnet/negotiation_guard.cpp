#include "telnet/negotiation_guard.h"

namespace vintalo {

bool NegotiationGuard::allows(unsigned char option, std::int64_t nowMs) {
    Option& state = options_[option];
    if (state.silenced) {
        if (nowMs - state.lastRequestMs < kWindowMs) {
            state.lastRequestMs = nowMs;
            return false;
        }
        state = Option{};
    }
    state.lastRequestMs = nowMs;
    if (state.count == 0 || nowMs - state.windowStartMs >= kWindowMs) {
        state.windowStartMs = nowMs;
        state.count = 0;
    }
    if (++state.count > maxPerSecond_) {
        state.silenced = true;
        return false;
    }
    return true;
}

}  // namespace vintalo
