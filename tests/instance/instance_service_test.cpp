#include "instance/instance_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "instance/schedule_keeper.h"
#include "session/session.h"
#include "support/core_application.h"
#include "support/fakes.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class CountingRuns final : public ScriptRuns {
  public:
    RunResult run(const std::string& trigger) override {
        triggers.push_back(trigger);
        result_.outcome = RunOutcome::Completed;
        return result_;
    }
    const RunResult& lastResult() const override { return result_; }
    void abandon() override {}
    std::vector<std::string> triggers;

  private:
    RunResult result_;
};

class InstanceServiceTest : public ::testing::Test {
  protected:
    InstanceServiceTest() {
        test::coreApplication();
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
        claim = claimInstance({script, FrontEnd::Desktop, std::nullopt}, out, out);
        session.setView(view);
        service = std::make_unique<InstanceService>(
            claim, InstanceServiceLinks{session, &keeper, RegionalTimeFormat{},
                                        [this](HandedStart what) { handed.push_back(what); },
                                        [this] { ++wakes; }});
    }
    ~InstanceServiceTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    // The answer to a start of `frontEnd` with `schedule`; what it asks to do is done.
    InstanceAnswer start(const std::optional<std::string>& schedule,
                         FrontEnd frontEnd = FrontEnd::Desktop) {
        return handled(encodeRequest(
            {InstanceRequest::Kind::Start, frontEnd, claim.scriptPath, schedule, 77}));
    }
    InstanceAnswer handled(const std::string& line) {
        InstanceServer::Handled result = service->handle(line);
        if (result.then) {
            result.then();
        }
        const std::optional<InstanceAnswer> answer = decodeAnswer(result.answer);
        EXPECT_TRUE(answer) << result.answer;
        return answer.value_or(InstanceAnswer{});
    }

    class NoView final : public SessionView {
      public:
        void showCountdown() override {}
        void stepCountdown(int, bool) override {}
        void resetCountdown() override {}
        void statusChanged() override {}
    };

    test::TempDir runtime;
    test::TempDir files;
    std::string script = files.write("vintalo_router.txt", "");
    std::ostringstream out;
    InstanceClaim claim;
    test::VirtualClock clock;
    CountingRuns runs;
    test::RecordingNotifier notifier;
    NoView view;
    Session session{SessionLinks{clock, runs, notifier, RegionalTimeFormat{}}, "03:00"};
    ScheduleStore store{files.file("vintalo.conf")};
    ScheduleKeeper keeper{store, script, AutostartTarget{files.file("autostart.desktop"), "/bin/v"},
                          RegionalTimeFormat{}};
    std::vector<HandedStart> handed;
    int wakes = 0;
    std::unique_ptr<InstanceService> service;
};

TEST_F(InstanceServiceTest, StatusTellsTheScheduleTheNextDueTimeAndWhetherARunIsUnderWay) {
    const InstanceAnswer answer = handled(
        encodeRequest({InstanceRequest::Kind::Status, FrontEnd::Headless, claim.scriptPath}));
    EXPECT_EQ(answer.result, InstanceAnswer::Result::Status);
    EXPECT_EQ(answer.frontEnd, FrontEnd::Desktop);
    EXPECT_EQ(answer.pid, ::getpid());
    EXPECT_EQ(answer.scheduleText, "03:00");
    ASSERT_TRUE(answer.nextDueMs);
    EXPECT_EQ(*answer.nextDueMs, std::int64_t{*session.nextDue()} * 1000);
    EXPECT_FALSE(answer.running);
    EXPECT_TRUE(handed.empty());
}

TEST_F(InstanceServiceTest, AHandedScheduleReplacesTheSessionsAndIsKept) {
    const InstanceAnswer answer = start("04:00;*");
    EXPECT_EQ(answer.result, InstanceAnswer::Result::Accepted);
    EXPECT_EQ(answer.message, "schedule replaced by \"04:00;*\"");
    EXPECT_EQ(answer.scheduleText, "04:00;*");
    EXPECT_EQ(session.schedule().text, "04:00;*");
    EXPECT_TRUE(session.schedule().silent);
    EXPECT_EQ(store.load(script), "04:00;*");
    EXPECT_EQ(wakes, 1);
    EXPECT_EQ(handed, (std::vector<HandedStart>{HandedStart::ScheduleReplaced}));
    EXPECT_TRUE(runs.triggers.empty());
}

TEST_F(InstanceServiceTest, NowRunsOrCountsDownThereAndLeavesTheScheduleAsItWas) {
    EXPECT_EQ(start("now!").message, "the script runs there now");
    EXPECT_EQ(runs.triggers, (std::vector<std::string>{"second start"}));
    EXPECT_FALSE(session.endRequested());  // the mark was the other start's, not this one's
    EXPECT_EQ(start("07:45;now").message, "the countdown starts there now");
    EXPECT_TRUE(session.countdownActive());
    EXPECT_EQ(runs.triggers.size(), 1u);
    EXPECT_EQ(session.schedule().text, "03:00");
    EXPECT_FALSE(store.load(script));
    EXPECT_EQ(handed, (std::vector<HandedStart>{HandedStart::RunNow, HandedStart::Countdown}));
}

TEST_F(InstanceServiceTest, AStartWithoutAScheduleChangesNothing) {
    const InstanceAnswer answer = start(std::nullopt);
    EXPECT_EQ(answer.result, InstanceAnswer::Result::Accepted);
    EXPECT_EQ(answer.message, "no schedule text given: nothing handed over");
    EXPECT_EQ(session.schedule().text, "03:00");
    EXPECT_EQ(handed, (std::vector<HandedStart>{HandedStart::NothingGiven}));
}

TEST_F(InstanceServiceTest, WhatCannotBeTakenIsRefusedAndChangesNothing) {
    const struct {
        const char* name;
        std::function<InstanceAnswer()> ask;
        InstanceAnswer::Result result;
        std::string message;
    } cases[] = {
        {"no entry can be read", [this] { return start("amanha"); },
         InstanceAnswer::Result::Refused,
         "schedule entry \"amanha\" cannot be read and will never come due"},
        {"an entry that can never come due beside one that can",
         [this] { return start("04:00;25:00"); }, InstanceAnswer::Result::Refused,
         "schedule entry \"25:00\" cannot be read and will never come due"},
        {"an empty text", [this] { return start(""); }, InstanceAnswer::Result::Refused,
         "the schedule text holds no time of day and no \"now\": nothing would ever come due"},
        {"the other front end", [this] { return start("04:00", FrontEnd::Headless); },
         InstanceAnswer::Result::OtherFrontEnd, "the other front end runs this script"},
        {"another script",
         [this] {
             return handled(encodeRequest(
                 {InstanceRequest::Kind::Start, FrontEnd::Desktop, "/other.txt", "04:00", 1}));
         },
         InstanceAnswer::Result::Refused, "this program runs another script"},
        {"no request", [this] { return handled("{\"vintalo\":1}\n"); },
         InstanceAnswer::Result::Refused, "the request cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const InstanceAnswer answer = c.ask();
        EXPECT_EQ(answer.result, c.result);
        EXPECT_EQ(answer.message, c.message);
        EXPECT_EQ(session.schedule().text, "03:00");
    }
    EXPECT_FALSE(store.load(script));
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(runs.triggers.empty());
    EXPECT_EQ(wakes, 0);
}

}  // namespace
}  // namespace vintalo
