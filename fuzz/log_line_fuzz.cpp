// The masks and the escaping of the run log. Whatever stands around it, a password
// written into a URL's user information or into an "exec " option "--password=" never
// reaches a log line, whole or in part; a log line holds no control byte and is
// bounded.
//
// Input: the text around the planted secrets, split in two at its middle.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "log/log_line.h"
#include "script/argument_mask.h"

namespace {

using vintalo::fuzz::check;

// Letters that the surrounding text never holds (inputs with them are skipped), so
// that any of them in the output came from the secret.
constexpr std::string_view kSecret = "Qv7Zk9Secret";
constexpr std::string_view kSecretStart = "Qv7";

bool holdsNoControlByte(std::string_view line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < line.size() &&
            static_cast<unsigned char>(line[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(line[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const std::string line = vintalo::logLine(text);
    check(holdsNoControlByte(line), "a log line holds no control byte");
    check(line.size() <= 16 * vintalo::kMaxLogLineBytes + 64, "a log line is bounded");

    if (text.find(kSecretStart) != std::string_view::npos ||
        text.find('Q') != std::string_view::npos) {
        return 0;
    }
    const std::string_view before = text.substr(0, size / 2);
    const std::string_view after = text.substr(size / 2);
    const std::string url =
        std::string(before) + "http://user:" + std::string(kSecret) + "@h/" + std::string(after);
    check(vintalo::logLine(url).find('Q') == std::string::npos,
          "a URL password never reaches the log");
    check(
        vintalo::loggedArgument(vintalo::Keyword::HttpGet, url, "").find('Q') == std::string::npos,
        "a URL password never reaches a logged argument");

    const std::string exec =
        std::string(before) + " --password=" + std::string(kSecret) + " " + std::string(after);
    check(vintalo::maskedArgument(vintalo::Keyword::Exec, exec, "").find('Q') == std::string::npos,
          "an exec password option never reaches the listing");
    check(vintalo::loggedArgument(vintalo::Keyword::Exec, exec, "").find('Q') == std::string::npos,
          "an exec password option never reaches the log");
    return 0;
}
