#include "common/masked_values.h"

#include <gtest/gtest.h>

#include "common/run_log.h"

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

}  // namespace
}  // namespace vintalo
