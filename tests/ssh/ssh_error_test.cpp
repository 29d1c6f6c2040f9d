#include "ssh/ssh_error.h"

#include <gtest/gtest.h>

#include <string>

#include "log/log_line.h"

namespace vintalo {
namespace {

// The refusal is shown in a box, and also in the log, the run records and --history, which
// write a line break as the two characters "\n": the pin line must not stand after one.
TEST(SshHostKeyErrorText, IsOneLineThatEndsWithTheReadyPinLine) {
    using Reason = SshHostKeyError::Reason;
    const std::string pin = "SHA256:iFUFJ87KZSWKG5hYh6xMYG1o4l66lds10dzR3o4GUgM";
    for (const Reason reason : {Reason::Unknown, Reason::Changed, Reason::PinMismatch}) {
        const SshHostKeyError error(reason, "192.0.2.1", 2222, pin, "ssh-ed25519",
                                    "/home/ana/.ssh/known_hosts");
        const std::string text = error.what();
        SCOPED_TRACE(text);
        EXPECT_EQ(escapeControlBytes(text), text);
        EXPECT_EQ(logLine(text).find("\\n"), std::string::npos);
        const std::string end = "this script line accepts it: " + error.pinLine();
        ASSERT_GE(text.size(), end.size());
        EXPECT_EQ(text.substr(text.size() - end.size()), end);
    }
}

}  // namespace
}  // namespace vintalo
