#include "instance/instance_message.h"

#include <gtest/gtest.h>

#include <string>

namespace vintalo {
namespace {

TEST(InstanceMessageTest, RequestsAndAnswersGoRoundWhateverBytesTheyHold) {
    const std::string anyBytes("07:45;\xff\x00\n\"\\\x7f;now", 16);
    const InstanceRequest requests[] = {
        {InstanceRequest::Kind::Start, FrontEnd::Desktop, "/home/u/vintalo_router.txt", "07:45",
         42},
        {InstanceRequest::Kind::Start, FrontEnd::Headless, "/x", std::nullopt, 1},
        {InstanceRequest::Kind::Start, FrontEnd::Desktop, "/caf\xe9/a b.txt", anyBytes, 7},
        {InstanceRequest::Kind::Status, FrontEnd::Headless, "/x", std::nullopt, 0},
    };
    for (const InstanceRequest& request : requests) {
        const std::string line = encodeRequest(request);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), line.size() - 1);  // one line, whatever the text holds
        EXPECT_EQ(decodeRequest(line), request);
    }
    const InstanceAnswer answers[] = {
        {InstanceAnswer::Result::Accepted, FrontEnd::Desktop, 99, "/x", "schedule replaced",
         "07:45", 1766000000000, true},
        {InstanceAnswer::Result::Refused, FrontEnd::Headless, 1, "/x", "why", "", std::nullopt,
         false},
        {InstanceAnswer::Result::OtherFrontEnd, FrontEnd::Desktop, 2, "/x", "", anyBytes, 0, false},
        {InstanceAnswer::Result::Status, FrontEnd::Headless, 3, anyBytes, "", "", std::nullopt,
         false},
    };
    for (const InstanceAnswer& answer : answers) {
        const std::string line = encodeAnswer(answer);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), line.size() - 1);
        EXPECT_EQ(decodeAnswer(line), answer);
    }
}

TEST(InstanceMessageTest, AnythingButAWholeMessageOfThisVersionIsRefused) {
    const std::string good =
        encodeRequest({InstanceRequest::Kind::Start, FrontEnd::Desktop, "/x", "07:45", 5});
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    const std::string lines[] = {
        "",
        "\n",
        "not json\n",
        "[1,2]\n",
        good.substr(0, good.size() / 2),
        replaced("\"vintalo\":1", "\"vintalo\":2"),
        replaced("\"request\":\"start\"", "\"request\":\"stop\""),
        replaced("\"frontEnd\":\"desktop\"", "\"frontEnd\":\"tablet\""),
        replaced("\"pid\":5", "\"pid\":5.5"),
        replaced("\"pid\":5", "\"pid\":\"5\""),
        replaced("\"schedule\":\"07:45\"", "\"schedule\":745"),
        replaced("\"script\":\"/x\"", "\"script\":\"/\\u0100\""),  // no byte
        std::string(kMaxInstanceMessage + 1, ' ') + good,
    };
    for (const std::string& line : lines) {
        SCOPED_TRACE(line.substr(0, 80));
        EXPECT_FALSE(decodeRequest(line));
        EXPECT_FALSE(decodeAnswer(line));
    }
    EXPECT_TRUE(decodeRequest(good));
    EXPECT_FALSE(decodeAnswer(good));  // a request is no answer
}

}  // namespace
}  // namespace vintalo
