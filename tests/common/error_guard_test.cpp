#include "common/error_guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/run_stop.h"
#include "support/fakes.h"

namespace vintalo {
namespace {

TEST(ErrorGuard, ReportsEveryEscapingErrorButAStop) {
    const struct {
        const char* name;
        std::function<void()> handler;
        std::vector<std::string> reports;
    } cases[] = {
        {"nothing", [] {}, {}},
        {"an error", [] { throw std::runtime_error("falhou"); }, {"falhou"}},
        {"anything else", [] { throw 7; }, {"Unknown error."}},
        {"a stop", [] { throw RunStopped(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingNotifier notifier;
        EXPECT_NO_THROW(guarded(notifier, c.handler));
        EXPECT_EQ(notifier.errorReports, c.reports);
        EXPECT_TRUE(notifier.scriptMessages.empty());
    }
}

TEST(ErrorGuard, AStopStillHasATextWhereAnErrorIsTold) {
    try {
        throw RunStopped();
    } catch (...) {
        EXPECT_EQ(currentErrorText(), "end requested");
    }
}

}  // namespace
}  // namespace vintalo
