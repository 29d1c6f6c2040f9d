#pragma once

#include <array>
#include <cstdint>

namespace vintalo {

// Ends negotiation loops. The answer table is stateless, so a peer that answers every
// answer with a new request would keep both sides busy for as long as it likes; the
// telnet RFC asks each side to prevent such loops. Three rules, each a bound of its own:
// - a request that asks for the state this side last said for the option is not answered
//   (RFC 1143), so an agreement is never repeated; the first request of each option is
//   answered by the table as it stands;
// - an option whose requests come more than `maxPerSecond` times within one second is no
//   longer answered, until its requests have stopped for a second;
// - all options together get at most kAllOptionsFactor times as many answers a second,
//   beyond which nothing is answered until requests have stopped for a second, so that
//   a loop spread over many options, each under its own rate, ends as well.
// The connection and its data go on as before whatever the guard holds back.
class NegotiationGuard {
  public:
    static constexpr int kMaxPerSecond = 50;
    static constexpr std::int64_t kAllOptionsFactor = 4;
    static constexpr std::int64_t kWindowMs = 1000;

    explicit NegotiationGuard(int maxPerSecond = kMaxPerSecond)
        : maxPerSecond_(maxPerSecond), maxAllPerSecond_(kAllOptionsFactor * maxPerSecond) {}

    // Whether the answer `answerVerb` (from the table) to the request `requestVerb` (WILL,
    // WONT, DO or DONT) for `option`, which came at `nowMs` (a steady clock), is sent.
    // Records what it lets through as this side's word on the option.
    bool allowsAnswer(unsigned char requestVerb, unsigned char answerVerb, unsigned char option,
                      std::int64_t nowMs);

    // The two rate rules alone, for any answer about `option` that came at `nowMs`.
    bool allows(unsigned char option, std::int64_t nowMs);

  private:
    // What this side last said about one side of an option.
    enum class Said : unsigned char { Nothing, Yes, No };

    struct Rate {
        std::int64_t windowStartMs = 0;
        std::int64_t lastRequestMs = 0;
        std::int64_t count = 0;
        bool silenced = false;
    };
    struct Option {
        Rate rate;
        Said peerSide = Said::Nothing;  // our DO or DONT, in answer to WILL or WONT
        Said ownSide = Said::Nothing;   // our WILL or WONT, in answer to DO or DONT
    };

    // Counts one request against `rate`; false once more than `limit` came in a second.
    static bool withinRate(Rate& rate, std::int64_t limit, std::int64_t nowMs);

    const std::int64_t maxPerSecond_;
    const std::int64_t maxAllPerSecond_;
    std::array<Option, 256> options_{};
    Rate all_{};
};

}  // namespace vintalo
