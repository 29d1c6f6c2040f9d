// The messages a second start and the running program exchange over the script's socket:
// whatever a peer sends (only this user's programs may, but a broken one may send
// anything), reading never fails, and every message read writes back to a line that
// reads the same, whatever bytes its texts hold.
//
// Input: one line of the socket.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "instance/instance_message.h"

namespace {

using vintalo::fuzz::check;

bool oneLine(const std::string& line) {
    return !line.empty() && line.find('\n') == line.size() - 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto request = vintalo::decodeRequest(line)) {
        const std::string again = vintalo::encodeRequest(*request);
        check(oneLine(again), "a request is written as one line");
        check(vintalo::decodeRequest(again) == request, "a request read back reads the same");
    }
    if (const auto answer = vintalo::decodeAnswer(line)) {
        const std::string again = vintalo::encodeAnswer(*answer);
        check(oneLine(again), "an answer is written as one line");
        check(vintalo::decodeAnswer(again) == answer, "an answer read back reads the same");
    }
    return 0;
}
