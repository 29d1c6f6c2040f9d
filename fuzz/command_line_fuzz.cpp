// The command line, as a launcher, a unit file or a user may write it: reading it never
// fails, and a line read without an error holds only what the program can act on (no
// schedule text that begins like an option, watch numbers above 0 and within their
// bounds, watch numbers only with --watch).
//
// Input: the arguments, separated by NUL bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "fuzz_check.h"

namespace {

using vintalo::fuzz::check;

bool beginsLikeAnOption(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') {
        return false;
    }
    const char next = word[1];
    return next == '-' || (next >= 'a' && next <= 'z') || (next >= 'A' && next <= 'Z');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> args;
    while (!rest.empty() && args.size() < 64) {
        const std::size_t end = rest.find('\0');
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    const vintalo::CommandLine line = vintalo::parseCommandLine(args);
    if (!line.error.empty()) {
        return 0;
    }
    if (line.scheduleText) {
        check(!beginsLikeAnOption(*line.scheduleText),
              "a schedule text never begins like an option");
    }
    const vintalo::WatchSettings& watch = line.watch;
    for (const std::int64_t seconds :
         {watch.probeEverySeconds, watch.downAfterSeconds, watch.recoverWithinSeconds}) {
        check(seconds > 0 && seconds <= 100000000, "a watch time is above 0 and bounded");
    }
    check(watch.maxRuns > 0 && watch.maxRuns <= 100000, "--max-runs is above 0 and bounded");
    if (line.watchProbes.empty()) {
        const vintalo::WatchSettings defaults;
        check(watch.probeEverySeconds == defaults.probeEverySeconds &&
                  watch.downAfterSeconds == defaults.downAfterSeconds &&
                  watch.recoverWithinSeconds == defaults.recoverWithinSeconds &&
                  watch.maxRuns == defaults.maxRuns,
              "watch numbers come only with --watch");
    }
    return 0;
}
