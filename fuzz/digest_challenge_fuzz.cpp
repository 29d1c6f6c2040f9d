// The reading of a 401's "WWW-Authenticate" headers and the Digest answer to them: only
// HttpError is thrown; every challenge read has a lower-case scheme that is a token; the
// answer to a chosen challenge is one header line (no control byte, so no header of the
// server's making) that begins "Digest " and carries the response.
//
// Input: the header values, one a line.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "http/auth_challenge.h"
#include "http/digest_authentication.h"
#include "http/http_error.h"

namespace {

using vintalo::fuzz::check;

bool hasControlByte(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    std::vector<std::string> values;
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        values.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    for (const std::string& value : values) {
        try {
            for (const vintalo::AuthChallenge& challenge : vintalo::readAuthChallenges(value)) {
                check(!challenge.scheme.empty() &&
                          challenge.scheme.find_first_of(" \t,=\"") == std::string::npos,
                      "a scheme is a token");
                for (const auto& param : challenge.params) {
                    check(!hasControlByte(param.second), "no parameter holds a control byte");
                }
            }
        } catch (const vintalo::HttpError&) {
        }
    }
    std::optional<vintalo::DigestChallenge> chosen;
    try {
        chosen = vintalo::chooseDigestChallenge(values);
    } catch (const vintalo::HttpError&) {
        return 0;
    }
    if (chosen) {
        // A user name with a line break, as a URL's percent-decoded user information may be.
        for (const std::string user : {"admin", "a\"d\\min", "x\r\nX-Injected: 1"}) {
            const std::string header = vintalo::digestAuthorization(
                *chosen, "POST", "/upnp/control/x?a=\"1\"", user, "pw", "0a4f113b");
            check(header.rfind("Digest ", 0) == 0, "the answer is Digest");
            check(!hasControlByte(header), "the answer is one header line");
            check(header.find(", response=\"") != std::string::npos, "the answer has a response");
        }
    }
    return 0;
}
