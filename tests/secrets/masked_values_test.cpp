#include "secrets/masked_values.h"

#include <gtest/gtest.h>

#include "log/run_log.h"
#include "secrets/masking_notifier.h"

namespace vintalo {
namespace {

class MaskedValuesTest : public ::testing::Test {
  protected:
    MaskedValuesTest() { forgetMaskedValues(); }
    ~MaskedValuesTest() override { forgetMaskedValues(); }
};

TEST_F(MaskedValuesTest, MasksEveryOccurrenceLongestValueFirst) {
    EXPECT_EQ(maskKnownValues("nothing known"), "nothing known");
    addMaskedValue("abc");
    addMaskedValue("abcdef");
    addMaskedValue("");
    EXPECT_EQ(maskKnownValues("x abcdef y abc z abcabc"), "x **** y **** z ********");
    forgetMaskedValues();
    EXPECT_EQ(maskKnownValues("abc"), "abc");
}

TEST_F(MaskedValuesTest, TheRunLogMasksThemInEveryLine) {
    struct Lines final : RunLog {
        void write(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    } log;
    installRunLog(&log);
    addMaskedValue("S3gredo");
    logEvent("  GET http://h/?pw=S3gredo: 200");
    installRunLog(nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "  GET http://h/?pw=****: 200");
}

TEST_F(MaskedValuesTest, TheMessagesOfARunPassAMaskingNotifier) {
    struct Shown final : Notifier {
        void scriptMessage(const std::string& text) override { texts.push_back(text); }
        void errorReport(const std::string& text) override { texts.push_back(text); }
        std::vector<std::string> texts;
    } shown;
    MaskingNotifier notifier(shown);
    addMaskedValue("S3gredo");
    notifier.scriptMessage("ligação fechada enquanto esperava \"S3gredo\"");
    notifier.errorReport("falhou: S3gredo");
    EXPECT_EQ(shown.texts, (std::vector<std::string>{"ligação fechada enquanto esperava \"****\"",
                                                     "falhou: ****"}));
}

}  // namespace
}  // namespace vintalo
