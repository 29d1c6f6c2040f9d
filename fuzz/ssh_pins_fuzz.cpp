// The reading of "sshpin": only SshError is thrown; every pin it returns is "SHA256:"
// and 43 base64 characters; the pins joined with ';' read back as the same pins.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ssh/ssh_error.h"
#include "ssh/ssh_host_key.h"

using vintalo::fuzz::check;

namespace {

bool isWellFormed(const std::string& pin) {
    if (pin.size() != 7 + 43 || pin.compare(0, 7, "SHA256:") != 0) {
        return false;
    }
    for (std::size_t i = 7; i < pin.size(); ++i) {
        const char c = pin[i];
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
              c == '+' || c == '/')) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> pins;
    try {
        pins = vintalo::parseSshPins(text);
    } catch (const vintalo::SshError&) {
        return 0;
    }
    std::string joined;
    for (const auto& pin : pins) {
        check(isWellFormed(pin), "a pin is SHA256: and 43 base64 characters");
        joined += (joined.empty() ? "" : ";") + pin;
    }
    try {
        check(vintalo::parseSshPins(joined) == pins, "joined pins read back as themselves");
    } catch (const vintalo::SshError&) {
        check(false, "joined pins are accepted");
    }
    return 0;
}
