#include "watch/outage_cause.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vintalo {
namespace {

constexpr auto N = ProbeReach::ByName;
constexpr auto A = ProbeReach::ByAddress;
constexpr auto U = ProbeReach::Unknown;

// One probe's result in a case: passes, fails, or fails on an unexpected answer.
enum class Got { Pass, Fail, Odd };

TEST(OutageCauseTest, TheRoundTellsTheCause) {
    const struct {
        const char* name;
        bool linkUp;
        std::optional<bool> routerAnswers;  // nothing: no router asked
        std::vector<ProbeReach> reach;
        std::vector<Got> got;
        OutageCause cause;
    } cases[] = {
        {"link down", false, std::nullopt, {N, A}, {}, OutageCause::Link},
        {"link down outranks the router", false, false, {N, A}, {}, OutageCause::Link},
        {"router silent", true, false, {N, A}, {Got::Fail, Got::Fail}, OutageCause::Gateway},
        {"router silent outranks a portal",
         true,
         false,
         {N, N},
         {Got::Odd, Got::Fail},
         OutageCause::Gateway},
        {"a page where 204 was expected",
         true,
         true,
         {N, A, N},
         {Got::Odd, Got::Pass, Got::Fail},
         OutageCause::Portal},
        {"a portal without a router known",
         true,
         std::nullopt,
         {N, N},
         {Got::Odd, Got::Odd},
         OutageCause::Portal},
        {"names fail, addresses pass",
         true,
         true,
         {N, N, A},
         {Got::Fail, Got::Fail, Got::Pass},
         OutageCause::Dns},
        {"names fail, no router known",
         true,
         std::nullopt,
         {N, A, N},
         {Got::Fail, Got::Pass, Got::Fail},
         OutageCause::Dns},
        {"an address fails too",
         true,
         true,
         {N, A, A},
         {Got::Fail, Got::Pass, Got::Fail},
         OutageCause::Internet},
        {"no probe by address: cannot tell dns",
         true,
         true,
         {N, N},
         {Got::Fail, Got::Fail},
         OutageCause::Internet},
        {"unknown probes count for neither",
         true,
         true,
         {N, U, U},
         {Got::Fail, Got::Pass, Got::Fail},
         OutageCause::Internet},
        {"everything beyond the router fails",
         true,
         true,
         {N, A},
         {Got::Fail, Got::Fail},
         OutageCause::Internet},
        {"no router known", true, std::nullopt, {A}, {Got::Fail}, OutageCause::Internet},
        {"fewer reach entries than probes",
         true,
         true,
         {N},
         {Got::Fail, Got::Pass, Got::Fail},
         OutageCause::Internet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProbeRound round;
        round.link = {c.linkUp, c.linkUp ? "" : "eth0 has no carrier"};
        if (c.routerAnswers) {
            round.gateway = ProbeOutcome{*c.routerAnswers, *c.routerAnswers ? "" : "refused", 1};
        }
        for (const Got got : c.got) {
            round.outcomes.push_back(
                {got == Got::Pass, got == Got::Pass ? "" : "failed", 1, got == Got::Odd});
        }
        EXPECT_EQ(causeWord(classifyOutage(round, c.reach)), causeWord(c.cause));
    }
}

TEST(OutageCauseTest, WordsReadBackAndStepsNameTheirCauses) {
    for (const OutageCause cause : {OutageCause::Link, OutageCause::Gateway, OutageCause::Dns,
                                    OutageCause::Portal, OutageCause::Internet}) {
        EXPECT_EQ(causeFromWord(causeWord(cause)), cause);
    }
    EXPECT_EQ(causeWord(OutageCause::Dns), "dns");
    EXPECT_FALSE(causeFromWord("DNS"));
    EXPECT_FALSE(causeFromWord(""));

    // A script without steps is one step for gateway and internet.
    const StepCauses plain;
    EXPECT_TRUE(plain.anyFor(OutageCause::Gateway));
    EXPECT_TRUE(plain.anyFor(OutageCause::Internet));
    EXPECT_FALSE(plain.anyFor(OutageCause::Dns));
    EXPECT_FALSE(plain.anyFor(OutageCause::Portal));
    EXPECT_FALSE(plain.anyFor(OutageCause::Link));

    const StepCauses steps{{CauseSet{OutageCause::Internet}, CauseSet{OutageCause::Dns}}};
    EXPECT_TRUE(steps.anyFor(OutageCause::Dns));
    EXPECT_FALSE(steps.anyFor(OutageCause::Gateway));
    EXPECT_FALSE(StepCauses{{}}.anyFor(OutageCause::Internet));
}

}  // namespace
}  // namespace vintalo
