// A probe's text, as --watch takes it: it reads as exactly one probe or gives a reason,
// a probe writes back to a text that reads as the same probe, and what a probe holds is
// safe to hand to the network code (a host of name bytes only, a port in range, an URL
// without user information, blanks or control bytes).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "text/ascii.h"
#include "watch/probe.h"

namespace {

using vintalo::fuzz::check;

bool isHostText(const std::string& host) {
    if (host.empty()) {
        return false;
    }
    for (const char c : host) {
        const bool name = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!name) {
            return false;
        }
    }
    return true;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    const vintalo::ParsedProbe parsed = vintalo::parseProbe(text);
    check(parsed.probe.has_value() != !parsed.error.empty(), "a probe or a reason, not both");
    if (!parsed.probe) {
        return 0;
    }
    const vintalo::Probe& probe = *parsed.probe;
    const std::string scheme = vintalo::lowerAscii(text.substr(0, text.find("://")));
    check(probe.timeoutMs == vintalo::kProbeTimeoutMs, "the default time-out");
    switch (probe.kind) {
        case vintalo::Probe::Kind::Http: {
            check(scheme == "http" || scheme == "https", "an http probe has an http scheme");
            check(startsWith(probe.url, scheme + "://"), "the URL keeps its scheme");
            const std::string_view rest = std::string_view(probe.url).substr(scheme.size() + 3);
            check(rest.substr(0, rest.find('/')).find('@') == std::string_view::npos,
                  "no user information");
            for (const char c : probe.url) {
                const auto byte = static_cast<unsigned char>(c);
                check(byte > 0x20 && byte < 0x7F, "the URL can go in a request line");
            }
            break;
        }
        case vintalo::Probe::Kind::Tcp:
            check(scheme == "tcp", "a tcp probe has the tcp scheme");
            check(isHostText(probe.host), "a tcp host is made of name bytes");
            check(probe.port >= 1, "a port above 0");
            break;
        case vintalo::Probe::Kind::Dns:
            check(scheme == "dns", "a dns probe has the dns scheme");
            check(isHostText(probe.host), "a dns name is made of name bytes");
            check(probe.host.size() <= 254, "a name is 253 bytes and a dot at most");
            break;
    }
    const std::string written = vintalo::probeText(probe);
    const vintalo::ParsedProbe again = vintalo::parseProbe(written);
    check(again.probe.has_value(), "a written probe reads back");
    check(*again.probe == probe, "a written probe reads back as the same probe");
    check(vintalo::probeText(*again.probe) == written, "writing is stable");
    return 0;
}
