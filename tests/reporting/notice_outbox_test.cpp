#include "reporting/notice_outbox.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "reporting/notice_queue.h"
#include "support/fakes.h"
#include "support/http_test_server.h"
#include "support/temp_dir.h"
#include "text/json_text.h"

namespace vintalo {
namespace {

constexpr std::int64_t kWaitMs = 20000;

// A webhook receiver that is down (it hangs up without an answer) until the test says
// it is up; it keeps the bodies it answered 200 to.
class WebhookPeer {
  public:
    WebhookPeer()
        : server_([this](const test::HttpTestRequest& request, std::size_t) {
              if (!up) {
                  return test::rawAnswer("", test::HttpTestAnswer::Then::HangUp);
              }
              const std::lock_guard<std::mutex> hold(mutex_);
              taken_.push_back(request);
              return test::answer("200 OK");
          }) {}

    std::string url(const std::string& path = "/hook") const { return server_.origin() + path; }
    std::vector<test::HttpTestRequest> taken() const {
        const std::lock_guard<std::mutex> hold(mutex_);
        return taken_;
    }

    std::atomic<bool> up{false};

  private:
    mutable std::mutex mutex_;
    std::vector<test::HttpTestRequest> taken_;
    test::HttpTestServer server_;
};

NoticeTarget target(const std::string& text) {
    const ParsedNoticeTarget parsed = parseNoticeTarget(text, findSendmail());
    if (!parsed.target) {
        throw std::runtime_error(parsed.error);
    }
    return *parsed.target;
}

RunEvent event(RunEventKind kind) {
    RunEvent made;
    made.kind = kind;
    made.scriptPath = "/home/u/router.txt";
    made.startMs = 1700000000000;
    made.endMs = 1700000125000;
    return made;
}

// Sends what was asked and hands the outcome to the session's side, as the program's
// queued call does.
void settle(NoticeOutbox& outbox) {
    ASSERT_TRUE(outbox.waitIdle(kWaitMs));
    outbox.tick();
}

// The webhook is down while the line is: the outage's notices wait in the queue and go
// once, in order, when the line is back, the end with the outage's length.
TEST(NoticeOutbox, AnOutageIsToldOnceAfterTheLineIsBack) {
    test::TempDir dir;
    WebhookPeer peer;
    test::VirtualClock clock;
    NoticeOutbox outbox(clock, {{target(peer.url())}}, dir.path(), "/home/u/router.txt");
    settle(outbox);

    outbox.runEvent(event(RunEventKind::OutageBegan));
    settle(outbox);
    EXPECT_EQ(outbox.queue().all().size(), 1u);
    EXPECT_EQ(outbox.msUntilNextTick(), NoticeOutbox::kFirstRetryMs);
    outbox.probeRoundJudged(false);
    settle(outbox);
    EXPECT_TRUE(peer.taken().empty());

    peer.up = true;
    RunEvent ended = event(RunEventKind::OutageEnded);
    ended.durationMs = 125000;
    ended.fixedBy = "the watch's run (recovered after 47 s)";
    outbox.runEvent(ended);
    settle(outbox);
    for (int round = 0; round < 3; ++round) {
        outbox.probeRoundJudged(true);
        clock.advance(NoticeOutbox::kLongestRetryMs);
        settle(outbox);
    }

    const std::vector<test::HttpTestRequest> taken = peer.taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_NE(taken[0].body.find("\"event\":\"outage_began\""), std::string::npos);
    EXPECT_NE(taken[1].body.find("\"event\":\"outage_ended\""), std::string::npos);
    EXPECT_NE(taken[1].body.find("\"duration_seconds\":125"), std::string::npos);
    EXPECT_NE(taken[1].body.find("recovered after 47 s"), std::string::npos);
    for (const test::HttpTestRequest& request : taken) {
        EXPECT_EQ(jsonTextError(request.body), std::nullopt) << request.body;
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        EXPECT_TRUE(request.header("Notice-Id").has_value());
    }
    EXPECT_TRUE(outbox.queue().all().empty());
    EXPECT_EQ(outbox.msUntilNextTick(), std::nullopt);
}

// Each failed try waits twice as long as the one before, on the program's clock.
TEST(NoticeOutbox, RetriesBackOffOnTheClock) {
    test::TempDir dir;
    WebhookPeer peer;
    test::VirtualClock clock;
    NoticeOutbox outbox(clock, {{target(peer.url())}}, dir.path(), "/s.txt");
    outbox.runEvent(event(RunEventKind::RunFailed));
    settle(outbox);
    std::vector<std::int64_t> waits;
    for (int i = 0; i < 9; ++i) {
        const std::optional<std::int64_t> wait = outbox.msUntilNextTick();
        ASSERT_TRUE(wait.has_value());
        waits.push_back(*wait);
        clock.advance(*wait - 1);
        outbox.tick();
        EXPECT_EQ(outbox.msUntilNextTick(), 1);  // not yet
        clock.advance(1);
        outbox.tick();
        settle(outbox);
    }
    EXPECT_EQ(waits, (std::vector<std::int64_t>{30000, 60000, 120000, 240000, 480000, 960000,
                                                1920000, 3600000, 3600000}));
    peer.up = true;
    outbox.runEvent(event(RunEventKind::RunSucceeded));  // a run's end sends the queue
    settle(outbox);
    EXPECT_EQ(peer.taken().size(), 1u);
    EXPECT_EQ(outbox.msUntilNextTick(), std::nullopt);
}

// A notice left in the queue when a program ended (or died between its receiver's answer
// and the removal) goes at the next start, with the same id; two programs on one queue
// never send one notice both.
TEST(NoticeOutbox, AQueuedNoticeGoesOnceFromTheNextProgram) {
    test::TempDir dir;
    WebhookPeer peer;
    test::VirtualClock clock;
    const NoticeTarget hook = target(peer.url());
    {
        NoticeOutbox first(clock, {{hook}}, dir.path(), "/s.txt");
        first.runEvent(event(RunEventKind::CredentialsRefused));
        settle(first);
    }
    const std::string id = NoticeQueue(dir.path()).all().at(0).id;
    peer.up = true;
    {
        NoticeOutbox second(clock, {{hook}}, dir.path(), "/s.txt");
        NoticeOutbox third(clock, {{hook}}, dir.path(), "/s.txt");
        second.probeRoundJudged(true);
        third.runEvent(event(RunEventKind::RunSucceeded));
        settle(second);
        settle(third);
    }
    const std::vector<test::HttpTestRequest> taken = peer.taken();
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_EQ(taken[0].header("Notice-Id"), id);
    EXPECT_NE(taken[0].body.find("credentials_refused"), std::string::npos);
}

TEST(NoticeOutbox, OnlyTheEventsAskedForAreSent) {
    test::TempDir dir;
    WebhookPeer peer;
    peer.up = true;
    test::VirtualClock clock;
    NoticeSettings settings{{target(peer.url())}};
    std::string error;
    settings.events = *parseEventList("outage_ended,budget_exhausted", error);
    NoticeOutbox outbox(clock, settings, dir.path(), "/s.txt");
    for (const RunEventKind kind :
         {RunEventKind::RunFailed, RunEventKind::OutageBegan, RunEventKind::OutageEnded,
          RunEventKind::RunSucceeded, RunEventKind::BudgetExhausted}) {
        outbox.runEvent(event(kind));
        settle(outbox);
    }
    const std::vector<test::HttpTestRequest> taken = peer.taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_NE(taken[0].body.find("outage_ended"), std::string::npos);
    EXPECT_NE(taken[1].body.find("budget_exhausted"), std::string::npos);
    EXPECT_FALSE(parseEventList("run_failed,run_succeeded", error));
    EXPECT_FALSE(parseEventList("", error));
}

// The heartbeat: URL after a good run or round, URL/fail after a failure.
TEST(NoticeOutbox, HeartbeatsTellGoodAndFailed) {
    test::TempDir dir;
    WebhookPeer peer;
    peer.up = true;
    test::VirtualClock clock;
    NoticeSettings settings;
    settings.heartbeats = {peer.url("/ping/abc")};
    NoticeOutbox outbox(clock, settings, dir.path(), "/s.txt");
    outbox.runEvent(event(RunEventKind::RunSucceeded));
    settle(outbox);
    outbox.runEvent(event(RunEventKind::RunFailed));
    settle(outbox);
    outbox.probeRoundJudged(true);
    settle(outbox);
    const std::vector<test::HttpTestRequest> taken = peer.taken();
    ASSERT_EQ(taken.size(), 3u);
    EXPECT_EQ(taken[0].requestLine(), "GET /ping/abc HTTP/1.1");
    EXPECT_EQ(taken[1].requestLine(), "GET /ping/abc/fail HTTP/1.1");
    EXPECT_EQ(taken[2].requestLine(), "GET /ping/abc HTTP/1.1");
    EXPECT_TRUE(outbox.queue().all().empty());
}

// An ntfy target gets plain text with a title and a priority; secrets stay out of every
// form: a URL password in an error, and the script's values named like secrets.
TEST(NoticeOutbox, NtfyTextWithHeadersAndSecretsMasked) {
    test::TempDir dir;
    WebhookPeer peer;
    peer.up = true;
    test::VirtualClock clock;
    const std::string script = dir.write("router.txt",
                                         "conectar telnet://${env:VINTALO_TEST_DEVICE}\n"
                                         "enviar ${env:VINTALO_TEST_PASSWORD}\n");
    ::setenv("VINTALO_TEST_DEVICE", "r7", 1);
    ::setenv("VINTALO_TEST_PASSWORD", "hunter2", 1);
    NoticeOutbox outbox(clock, {{target("ntfy+" + peer.url("/alerts")), target(peer.url())}},
                        dir.path(), script);
    RunEvent failed = event(RunEventKind::RunFailed);
    failed.scriptPath = script;
    failed.trigger = "schedule";
    failed.outcome = "error";
    failed.line = 2;
    failed.command = "httpget";
    failed.error = "cannot reach http://admin:hunter3@192.168.1.1/?password=x";
    outbox.runEvent(failed);
    settle(outbox);
    ::unsetenv("VINTALO_TEST_DEVICE");
    ::unsetenv("VINTALO_TEST_PASSWORD");

    const std::vector<test::HttpTestRequest> taken = peer.taken();
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].requestLine(), "POST /alerts HTTP/1.1");
    EXPECT_EQ(taken[0].header("Title"), "Vintalo: run failed (router.txt)");
    EXPECT_EQ(taken[0].header("Priority"), "high");
    EXPECT_NE(taken[0].body.find("run failed (schedule): error at line 2 (httpget)"),
              std::string::npos);
    EXPECT_NE(taken[0].body.find("VINTALO_TEST_DEVICE: r7"), std::string::npos);
    EXPECT_NE(taken[1].body.find("\"values\":{\"VINTALO_TEST_DEVICE\":\"r7\","
                                 "\"VINTALO_TEST_PASSWORD\":\"****\"}"),
              std::string::npos)
        << taken[1].body;
    for (const test::HttpTestRequest& request : taken) {
        EXPECT_EQ(request.body.find("hunter"), std::string::npos) << request.body;
    }
    std::ifstream queueFile(NoticeQueue(dir.path()).filePath());
    EXPECT_TRUE(queueFile.good());
}

// A mail goes to sendmail -t with the address in its To line; an address that could add
// a header, a recipient or an option is refused at the start.
TEST(NoticeOutbox, MailGoesThroughSendmail) {
    test::TempDir dir;
    const std::string mailFile = dir.file("mail.txt");
    const std::string sendmail = dir.write(
        "sendmail", "#!/bin/sh\necho \"$@\" > '" + mailFile + ".args'\ncat > '" + mailFile + "'\n");
    ::chmod(sendmail.c_str(), 0700);
    test::VirtualClock clock;
    NoticeSettings settings{{*parseNoticeTarget("mailto:ops@example.net", sendmail).target}};
    settings.sendmailPath = sendmail;
    NoticeOutbox outbox(clock, settings, dir.path(), "/s.txt");
    outbox.runEvent(event(RunEventKind::BudgetExhausted));
    settle(outbox);
    std::ifstream in(mailFile);
    std::ostringstream mail;
    mail << in.rdbuf();
    EXPECT_EQ(mail.str().rfind(
                  "To: ops@example.net\nSubject: Vintalo: budget exhausted (router.txt)\n", 0),
              0u)
        << mail.str();
    std::ifstream args(mailFile + ".args");
    std::string argLine;
    std::getline(args, argLine);
    EXPECT_EQ(argLine, "-t -i");
    EXPECT_TRUE(outbox.queue().all().empty());

    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"mailto:ops@example.net", true},
        {"MAILTO:a.b+c@mail.example", true},
        {"mailto:-oQ/tmp/x@example.net", false},
        {"mailto:ops@example.net\nBcc: x@y.z", false},
        {"mailto:ops@example.net,x@y.z", false},
        {"mailto:ops@example.net?subject=x", false},
        {"mailto:<ops@example.net>", false},
        {"mailto:ops", false},
        {"mailto:ops@-x.net", false},
        {"ftp://host/x", false},
        {"https://user:pw@hooks.example/x", true},
        {"ntfy+https://ntfy.example/topic", true},
        {"http://", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseNoticeTarget(c.text, sendmail).target.has_value(), c.accepted) << c.text;
    }
    EXPECT_FALSE(parseNoticeTarget("mailto:ops@example.net", "").target);
    EXPECT_EQ(parseNoticeTarget("https://ntfy.sh/mytopic", "").target->channel,
              NoticeChannel::Ntfy);
}

// The queue keeps at most its number of notices and its bytes, dropping the oldest; its
// file is the user's alone. (Each change is synced to disk: the bounds are small here.)
TEST(NoticeQueue, KeepsItsBoundsAndItsMode) {
    EXPECT_EQ(NoticeQueue::kMostNotices, 100u);
    EXPECT_EQ(NoticeQueue::kMostBytes, 1u << 20);
    test::TempDir dir;
    NoticeQueue queue(dir.file("state"), 10, 64 * 1024);
    for (int i = 0; i < 13; ++i) {
        ASSERT_TRUE(queue.add({"n" + std::to_string(i), "k", "run_failed", "text/plain", {}, "x"}));
    }
    std::vector<QueuedNotice> kept = queue.all();
    ASSERT_EQ(kept.size(), 10u);
    EXPECT_EQ(kept.front().id, "n3");
    EXPECT_EQ(kept.back().id, "n12");
    struct stat facts {};
    ASSERT_EQ(::stat(queue.filePath().c_str(), &facts), 0);
    EXPECT_EQ(facts.st_mode & 0777, 0600u);

    const std::string big(20 * 1024, 'b');
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(queue.add({"big" + std::to_string(i), "k", "run_failed", "", {}, big}));
    }
    kept = queue.all();
    std::size_t bytes = 0;
    for (const QueuedNotice& notice : kept) {
        bytes += notice.body.size();
    }
    EXPECT_LE(bytes, 64u * 1024);
    EXPECT_EQ(kept.back().id, "big4");
    EXPECT_EQ(kept.front().id, "big2");
    EXPECT_TRUE(queue.remove("big4"));
    EXPECT_EQ(queue.all().back().id, "big3");
}

}  // namespace
}  // namespace vintalo
