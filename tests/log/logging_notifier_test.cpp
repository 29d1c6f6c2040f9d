#include "log/logging_notifier.h"

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/recording_run_log.h"

namespace vintalo {
namespace {

TEST(LoggingNotifierTest, BoxesShowAndLogTheirTextWithSecretsMasked) {
    test::RecordingNotifier shown;
    LoggingNotifier notifier(&shown);
    test::RecordingRunLog log;
    notifier.scriptMessage("falhou: http://admin:segredo@10.0.0.1/?token=abc");
    notifier.errorReport("Authorization: Basic YWRtaW4=\nplain");

    ASSERT_EQ(shown.scriptMessages.size(), 1u);
    EXPECT_EQ(shown.scriptMessages[0], "falhou: http://admin:****@10.0.0.1/?token=****");
    ASSERT_EQ(shown.errorReports.size(), 1u);
    EXPECT_EQ(shown.errorReports[0], "Authorization: ****\nplain");
    EXPECT_EQ(log.all(),
              "message: falhou: http://admin:****@10.0.0.1/?token=****\n"
              "error report: Authorization: ****\\nplain\n");
}

}  // namespace
}  // namespace vintalo
