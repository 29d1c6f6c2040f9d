#include "records/process_mark.h"

#include <unistd.h>

#include <sstream>

#include "files/regular_file.h"

namespace vintalo {

namespace {

// The kernel's files about a process are a line or two.
constexpr std::size_t kMaxProcessFileBytes = 64 * 1024;

std::string readSmallFile(const std::string& path) {
    try {
        return readRegularFile(path, kMaxProcessFileBytes).value_or("");
    } catch (const FileReadError&) {
        return "";
    }
}

std::string currentBootId() {
    std::string id = readSmallFile("/proc/sys/kernel/random/boot_id");
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    return id;
}

// Field 22 of /proc/PID/stat, the start time; 0 when the process is not there. The
// command name (field 2) may hold blanks and parentheses: the fields after it are
// counted from its last ')'.
std::uint64_t startTicksOf(std::int64_t pid) {
    const std::string stat = readSmallFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) {
        return 0;
    }
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    for (int number = 3; number < 22; ++number) {
        if (!(fields >> field)) {
            return 0;
        }
    }
    std::uint64_t ticks = 0;
    return (fields >> ticks) ? ticks : 0;
}

}  // namespace

ProcessMark currentProcessMark() {
    const auto pid = static_cast<std::int64_t>(::getpid());
    return {pid, currentBootId(), startTicksOf(pid)};
}

bool isProcessRunning(const ProcessMark& mark) {
    if (mark.pid <= 0) {
        return false;
    }
    const std::string boot = currentBootId();
    if (!mark.bootId.empty() && !boot.empty() && mark.bootId != boot) {
        return false;
    }
    const std::uint64_t ticks = startTicksOf(mark.pid);
    if (ticks == 0) {
        return false;
    }
    return mark.startTicks == 0 || mark.startTicks == ticks;
}

}  // namespace vintalo
