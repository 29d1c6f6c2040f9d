/*
 * Reads a file's size, modification time and an FNV-1a hash of its bytes into a ScriptFingerprint.
 * A failure to stat or open returns the default fingerprint with exists false, so two unreadable
 * files compare equal.
 */
#include "session/script_fingerprint.h"

#include <chrono>
#include <filesystem>
#include <fstream>

namespace vintalo {

namespace {

// FNV-1a, 64 bits: a change detector, not a defence against a chosen collision.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ULL;
constexpr std::uint64_t kFnvPrime = 1099511628211ULL;

}  // namespace

ScriptFingerprint scriptFingerprint(const std::string& path) {
    ScriptFingerprint print;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error) {
        return print;
    }
    const auto modified = std::filesystem::last_write_time(path, error);
    if (error) {
        return print;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return print;
    }
    std::uint64_t hash = kFnvOffset;
    char buffer[8192];
    // The loop also runs for the final partial read, whose gcount is positive though the read
    // failed at end of file; an empty file leaves the hash at the offset.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        for (std::streamsize i = 0; i < in.gcount(); ++i) {
            hash = (hash ^ static_cast<unsigned char>(buffer[i])) * kFnvPrime;
        }
    }
    print.exists = true;
    print.size = size;
    print.modifiedNs = static_cast<std::int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    print.contentHash = hash;
    return print;
}

}  // namespace vintalo
