#pragma once

#include <string>

namespace vintalo {

// The lock file that programs which use serial lines agree on, so that a modem manager, a
// terminal program and a second run of this one never talk on one line at once:
// DIRECTORY/LCK..NAME, holding the process id of its holder as ten ASCII characters and a
// line end. NAME is the device's real path (links followed) below /dev with '/' as '_'
// ("ttyUSB2", "pts_3"), or its last part elsewhere, so that two names of one device lock
// the same file. A lock whose process has ended is stale and taken over.
class PortLock {
  public:
    // No lock: where the lock folder cannot be written, the lock on the open device
    // (flock) alone keeps others off.
    PortLock() = default;
    PortLock(PortLock&& other) noexcept;
    PortLock& operator=(PortLock&& other) noexcept;
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;
    // Removes the lock file, if it still names this process.
    ~PortLock();

    // Takes the lock of `device` (its real path, links followed) in `directory`; an empty
    // `directory` is the system's: /run/lock, else /var/lock, else none. Throws
    // SerialError naming `shownDevice` when another running process holds it, or when it
    // names no process at all (it is then left for the user to remove).
    static PortLock acquire(const std::string& device, const std::string& shownDevice,
                            const std::string& directory = {});

    // The lock file held, empty when none.
    const std::string& path() const noexcept { return path_; }

  private:
    explicit PortLock(std::string path) : path_(std::move(path)) {}
    void release() noexcept;

    std::string path_;
};

// The name of `realPath`'s lock file within the lock folder: "LCK..ttyUSB2".
std::string portLockName(const std::string& realPath);

}  // namespace vintalo
