#include "watch/probe_rounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "support/watch_fakes.h"

namespace vintalo {
namespace {

using namespace std::chrono_literals;

// Probes that each wait until all of them have begun: a round passes only when it asks
// them at once.
class Rendezvous {
  public:
    explicit Rendezvous(int parties) : parties_(parties) {}
    bool arriveAndWait() {
        std::unique_lock<std::mutex> hold(mutex_);
        ++arrived_;
        all_.notify_all();
        return all_.wait_for(hold, 5s, [this] { return arrived_ >= parties_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable all_;
    int parties_;
    int arrived_ = 0;
};

class ScriptedCheck final : public ProbeCheck {
  public:
    explicit ScriptedCheck(std::function<ProbeOutcome()> answer) : answer_(std::move(answer)) {}
    ProbeOutcome run() override {
        ++runs;
        return answer_();
    }
    std::atomic<int> runs{0};

  private:
    std::function<ProbeOutcome()> answer_;
};

ProbeOutcome pass() {
    return {true, "", 1};
}

// Waits (for real, briefly) until the rounds have a finished round to collect.
std::optional<ProbeRound> collectWithin(ProbeRounds& rounds, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (auto round = rounds.collect()) {
            return round;
        }
        std::this_thread::sleep_for(2ms);
    }
    return std::nullopt;
}

TEST(ProbeRoundsTest, AsksEveryProbeAtOnceAndKeepsTheirOrder) {
    Rendezvous together(3);
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    for (int i = 0; i < 3; ++i) {
        checks.push_back(std::make_unique<ScriptedCheck>([&together, i] {
            const bool met = together.arriveAndWait();
            return ProbeOutcome{met && i != 1, i == 1 ? "second fails" : "", i};
        }));
    }
    test::FakeLinkState link;
    ProbeRounds rounds(std::move(checks), link);
    EXPECT_FALSE(rounds.busy());
    ASSERT_TRUE(rounds.start(1234));
    EXPECT_TRUE(rounds.busy());
    EXPECT_FALSE(rounds.start(1235));

    const auto round = collectWithin(rounds, 10s);
    ASSERT_TRUE(round);
    EXPECT_EQ(round->startedMs, 1234);
    EXPECT_TRUE(round->link.up);
    ASSERT_EQ(round->outcomes.size(), 3u);
    EXPECT_TRUE(round->outcomes[0].passed);
    EXPECT_FALSE(round->outcomes[1].passed);
    EXPECT_EQ(round->outcomes[1].error, "second fails");
    EXPECT_TRUE(round->outcomes[2].passed);
    EXPECT_EQ(round->outcomes[2].ms, 2);
    EXPECT_FALSE(rounds.busy());
    EXPECT_FALSE(rounds.collect());
}

TEST(ProbeRoundsTest, WithTheLinkDownNoProbeIsAsked) {
    auto check = std::make_unique<ScriptedCheck>(pass);
    ScriptedCheck& seen = *check;
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    checks.push_back(std::move(check));
    test::FakeLinkState link;
    link.set(false, "no default route");
    ProbeRounds rounds(std::move(checks), link);
    ASSERT_TRUE(rounds.start(0));
    const auto round = collectWithin(rounds, 10s);
    ASSERT_TRUE(round);
    EXPECT_FALSE(round->link.up);
    EXPECT_EQ(round->link.reason, "no default route");
    EXPECT_TRUE(round->outcomes.empty());
    EXPECT_EQ(seen.runs, 0);
    EXPECT_EQ(link.reads(), 1);
}

TEST(ProbeRoundsTest, TheCallbackComesFromTheProbingThreadOnceTheRoundCanBeCollected) {
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    checks.push_back(std::make_unique<ScriptedCheck>(pass));
    checks.push_back(std::make_unique<ScriptedCheck>(
        []() -> ProbeOutcome { throw std::runtime_error("broken probe"); }));
    test::FakeLinkState link;
    std::mutex mutex;
    std::condition_variable done;
    std::optional<ProbeRound> delivered;
    std::thread::id caller;
    // The callback collects at once, as a queued call on the other side would later.
    ProbeRounds* self = nullptr;
    ProbeRounds rounds(std::move(checks), link, [&] {
        const std::lock_guard<std::mutex> hold(mutex);
        caller = std::this_thread::get_id();
        delivered = self->collect();
        done.notify_all();
    });
    self = &rounds;
    ASSERT_TRUE(rounds.start(7));
    std::unique_lock<std::mutex> hold(mutex);
    ASSERT_TRUE(done.wait_for(hold, 10s, [&] { return delivered.has_value(); }));
    EXPECT_NE(caller, std::this_thread::get_id());
    ASSERT_EQ(delivered->outcomes.size(), 2u);
    EXPECT_TRUE(delivered->outcomes[0].passed);
    EXPECT_FALSE(delivered->outcomes[1].passed);
    EXPECT_EQ(delivered->outcomes[1].error, "broken probe");
}

TEST(ProbeRoundsTest, ManyRoundsOneAfterAnotherAndAnEndWhileOneRuns) {
    std::atomic<int> calls{0};
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    for (int i = 0; i < 2; ++i) {
        checks.push_back(std::make_unique<ScriptedCheck>([&calls] {
            ++calls;
            return pass();
        }));
    }
    test::FakeLinkState link;
    {
        ProbeRounds rounds(std::move(checks), link);
        for (int i = 0; i < 50; ++i) {
            ASSERT_TRUE(rounds.start(i));
            const auto round = collectWithin(rounds, 10s);
            ASSERT_TRUE(round);
            EXPECT_EQ(round->startedMs, i);
        }
        EXPECT_EQ(calls, 100);
        // Destroyed with a round started and never collected.
        ASSERT_TRUE(rounds.start(50));
    }
    EXPECT_GE(calls, 100);
}

}  // namespace
}  // namespace vintalo
