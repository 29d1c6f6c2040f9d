#pragma once

#include <cstdint>
#include <string>

namespace vintalo {

// What tells that a script file changed: its size, its modification time and a hash of
// its content (an editor may keep the size, and a copy the time).
struct ScriptFingerprint {
    bool exists = false;
    std::uintmax_t size = 0;
    std::int64_t modifiedNs = 0;
    std::uint64_t contentHash = 0;

    bool operator==(const ScriptFingerprint& other) const {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
               contentHash == other.contentHash;
    }
    bool operator!=(const ScriptFingerprint& other) const { return !(*this == other); }
};

// The fingerprint of the file at `path` now; `exists` is false when it cannot be read.
ScriptFingerprint scriptFingerprint(const std::string& path);

}  // namespace vintalo
