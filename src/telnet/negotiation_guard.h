#pragma once

#include <array>
#include <cstdint>

namespace vintalo {

// Ends negotiation loops. The answer table is stateless, so a peer that answers every
// answer with a new request would keep both sides busy for as long as it likes; the
// telnet RFC asks each side to prevent such loops. An option whose requests come more
// than `maxPerSecond` times within one second is no longer answered, until its requests
// have stopped for a second; the connection and every other option go on as before.
class NegotiationGuard {
  public:
    static constexpr int kMaxPerSecond = 50;
    static constexpr std::int64_t kWindowMs = 1000;

    explicit NegotiationGuard(int maxPerSecond = kMaxPerSecond) : maxPerSecond_(maxPerSecond) {}

    // Whether a request for `option` that came at `nowMs` (a steady clock) is answered.
    bool allows(unsigned char option, std::int64_t nowMs);

  private:
    struct Option {
        std::int64_t windowStartMs = 0;
        std::int64_t lastRequestMs = 0;
        int count = 0;
        bool silenced = false;
    };
    const int maxPerSecond_;
    std::array<Option, 256> options_{};
};

}  // namespace vintalo
