#pragma once

#include <optional>
#include <string_view>

namespace vintalo {

// What an outage comes from, as watch mode's probes tell it; the ledger stores the words of
// causeWord. Unknown stands for outages recorded before causes were, and is never found by
// the probes.
enum class OutageCause {
    Link,      // the machine's own link is down
    Gateway,   // the router itself does not answer
    Dns,       // probes by name fail while probes by address pass
    Portal,    // an HTTP probe answers, but not as expected (a captive portal)
    Internet,  // the router answers and the probes beyond it fail
    Unknown,
};

inline constexpr OutageCause kOutageCauses[] = {
    OutageCause::Link,   OutageCause::Gateway,  OutageCause::Dns,
    OutageCause::Portal, OutageCause::Internet, OutageCause::Unknown,
};

// "link", "gateway", "dns", "portal", "internet", "unknown".
std::string_view causeWord(OutageCause cause);
// The cause the probes can find of one of those words; nothing for "unknown" or any other
// text.
std::optional<OutageCause> causeFromWord(std::string_view word);

}  // namespace vintalo
