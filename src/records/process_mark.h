#pragma once

#include <cstdint>
#include <string>

namespace vintalo {

// What tells whether the process that wrote a record still runs: its pid, the boot it ran
// in (a pid of an earlier boot is someone else's now) and its start time in clock ticks
// since that boot (a pid reused in the same boot has another start time).
struct ProcessMark {
    std::int64_t pid = 0;
    std::string bootId;
    std::uint64_t startTicks = 0;  // 0: not known
};

ProcessMark currentProcessMark();

// True when the process of `mark` still runs: same boot, the pid is there and, when the
// mark knows it, with the same start time.
bool isProcessRunning(const ProcessMark& mark);

}  // namespace vintalo
