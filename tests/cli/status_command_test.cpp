#include "cli/status_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <atomic>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "instance/instance_server.h"
#include "instance/schedule_store.h"
#include "instance/single_instance.h"
#include "records/record_time.h"
#include "records/run_store.h"
#include "support/core_application.h"
#include "support/temp_dir.h"

namespace vintalo {
namespace {

class StatusCommandTest : public ::testing::Test {
  protected:
    StatusCommandTest() {
        test::coreApplication();
        ::setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    }
    ~StatusCommandTest() override { ::unsetenv("XDG_RUNTIME_DIR"); }

    int status(const std::string& stateDirectory) {
        out.str("");
        err.str("");
        return printStatusCommand({script, stateDirectory, store, RegionalTimeFormat{}, now}, out,
                                  err);
    }
    void recordFailedRun() {
        RunStore records(state.path());
        const RunId run = records.begin({startMs, script, "schedule"});
        records.end(run, RunEnd(startMs + 20000, RecordedOutcome::EndedEarly, 2, "conectar",
                                "connection to 192.168.1.1:23 failed: Connection refused"));
    }

    test::TempDir runtime;
    test::TempDir state;
    test::TempDir files;
    std::string script = files.write("vintalo_router.txt", "");
    ScheduleStore store{files.file("vintalo.conf")};
    std::time_t now = std::time(nullptr);
    std::int64_t startMs = currentEpochMs() - 3600000;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(StatusCommandTest, WithNoProgramRunningTellsTheKeptScheduleAndTheLastRecordedRun) {
    EXPECT_EQ(status(state.path()), 0);
    EXPECT_EQ(out.str(), "script: " + script +
                             "\nprogram: none runs it; the kept values\n"
                             "schedule: none kept\nnext due: none\nlast run: none recorded\n");

    store.save(script, "07:45");
    recordFailedRun();
    EXPECT_EQ(status(state.path()), 0);
    const std::string due =
        localDateTime(
            std::int64_t{*nextDueTime(parseSchedule("07:45", RegionalTimeFormat{}), now)} * 1000)
            .substr(0, 16);
    EXPECT_NE(out.str().find("schedule: \"07:45\"\nnext due: " + due + "\n"), std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("last run: " + localHourMinute(startMs) +
                             " failed at line 2 (conectar) (" + localDateTime(startMs) +
                             ", schedule)\nerror: connection to 192.168.1.1:23 failed: "
                             "Connection refused\n"),
              std::string::npos)
        << out.str();
}

TEST_F(StatusCommandTest, ARunningProgramTellsItsOwnSchedule) {
    InstanceClaim first = claimInstance({script, FrontEnd::Headless, "03:00"}, out, err);
    ASSERT_EQ(first.role, InstanceClaim::Role::First);
    InstanceServer server(std::move(first.listening), [&](const std::string& line) {
        const std::optional<InstanceRequest> request = decodeRequest(line);
        EXPECT_TRUE(request && request->kind == InstanceRequest::Kind::Status);
        return InstanceServer::Handled{
            encodeAnswer({InstanceAnswer::Result::Status, FrontEnd::Headless, 4242,
                          first.scriptPath, "", "03:00;now", std::nullopt, true}),
            nullptr};
    });
    store.save(script, "07:45");  // not what runs
    std::atomic<bool> done{false};
    int code = -1;
    std::thread asking([&] {
        code = status(state.path());
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    asking.join();
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.str().find("program: the headless program runs it (pid 4242); a run is under "
                             "way\nschedule: \"03:00;now\"\nnext due: none: no time of day can "
                             "be read\n"),
              std::string::npos)
        << out.str();
}

// The kept notices' targets show with what may be a secret masked (a password, a
// webhook's token in its path, an ntfy topic); a file others may read is a warning.
TEST_F(StatusCommandTest, TellsTheKeptNoticesWithTheirSecretsMasked) {
    ASSERT_TRUE(store.saveNotices(
        script, KeptNotices{{"https://ana:pw5ecret@hooks.example.net/T0/B0/tok3n",
                             "ntfy+https://ntfy.sh/my-line", "mailto:ops@example.net"},
                            std::string("outage_ended")}));
    EXPECT_EQ(status(state.path()), 0);
    EXPECT_NE(out.str().find("notices: kept for the script, on outage_ended\n"
                             "  https://ana:****@hooks.example.net/****\n"
                             "  ntfy+https://ntfy.sh/****\n  mailto:ops@example.net\n"),
              std::string::npos)
        << out.str();
    for (const char* secret : {"pw5ecret", "tok3n", "my-line"}) {
        EXPECT_EQ(out.str().find(secret), std::string::npos) << secret << " in\n" << out.str();
    }
    EXPECT_EQ(out.str().find("warning"), std::string::npos) << out.str();
    ::chmod(store.file().c_str(), 0644);
    EXPECT_EQ(status(state.path()), 0);
    EXPECT_NE(out.str().find("others can read it: chmod 600 " + store.file()), std::string::npos)
        << out.str();
}

TEST_F(StatusCommandTest, RecordsThatCannotBeReadEndWithOne) {
    const std::string notAFolder = files.write("state", "");
    EXPECT_EQ(status(notAFolder), 1);
    EXPECT_NE(err.str().find("the run records cannot be read"), std::string::npos) << err.str();
}

}  // namespace
}  // namespace vintalo
