// The kernel's route tables as the link state reads them: any text gives a list of
// interface names, each once, each a name that is safe to put into a path under
// /sys/class/net, taken from the text itself, never the loopback.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "watch/link_state.h"

namespace {

using vintalo::fuzz::check;

void checkNames(const std::vector<std::string>& names, std::string_view table) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        check(!name.empty() && name.size() < 16, "a name of 1 to 15 bytes");
        check(name.find('/') == std::string::npos, "no slash in a name");
        check(name != "." && name != ".." && name != "lo", "no dot folder, no loopback");
        check(name.find_first_of(" \t\r\n") == std::string::npos, "no blank in a name");
        check(table.find(name) != std::string_view::npos, "a name comes from the table");
        check(std::count(names.begin(), names.end(), name) == 1, "each name once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);
    checkNames(vintalo::defaultRouteInterfacesIPv4(text), text);
    checkNames(vintalo::defaultRouteInterfacesIPv6(text), text);
    return 0;
}
