#include "serial/port_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>
#include <utility>

#include "serial/serial_error.h"

namespace vintalo {

namespace {

constexpr std::string_view kDevicePrefix = "/dev/";

bool isDirectory(const std::string& path) {
    struct stat facts {};
    return ::stat(path.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

std::string systemLockDirectory() {
    for (const char* candidate : {"/run/lock", "/var/lock"}) {
        if (isDirectory(candidate)) {
            return candidate;
        }
    }
    return {};
}

// A lock folder that this process may not write to: the lock is left to flock.
bool isUnwritable(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT;
}

// "      1234\n"
std::string lockText(pid_t pid) {
    char text[16];
    std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
    return text;
}

// The process id a lock file names: ASCII digits between blanks, as every program that
// keeps these locks writes it; nothing for a file that cannot be read or names none.
std::optional<pid_t> lockHolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    struct stat facts {};
    char text[64];
    ssize_t count = -1;
    if (::fstat(fd, &facts) == 0 && S_ISREG(facts.st_mode)) {
        count = ::read(fd, text, sizeof text);
    }
    ::close(fd);
    if (count <= 0) {
        return std::nullopt;
    }
    long pid = 0;
    bool digits = false;
    bool ended = false;
    for (const char c : std::string_view(text, static_cast<std::size_t>(count))) {
        if (c >= '0' && c <= '9' && !ended) {
            pid = pid * 10 + (c - '0');
            digits = true;
            if (pid > 0x3fffffff) {
                return std::nullopt;
            }
        } else if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
            ended = digits;
        } else {
            return std::nullopt;
        }
    }
    if (!digits || pid <= 0) {
        return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

bool isRunning(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

std::string portLockName(const std::string& realPath) {
    std::string name;
    if (realPath.compare(0, kDevicePrefix.size(), kDevicePrefix) == 0) {
        name = realPath.substr(kDevicePrefix.size());
    } else {
        name = realPath.substr(realPath.rfind('/') + 1);
    }
    for (char& c : name) {
        if (c == '/') {
            c = '_';
        }
    }
    return "LCK.." + name;
}

PortLock::PortLock(PortLock&& other) noexcept : path_(std::exchange(other.path_, {})) {}

PortLock& PortLock::operator=(PortLock&& other) noexcept {
    if (this != &other) {
        release();
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

PortLock::~PortLock() {
    release();
}

void PortLock::release() noexcept {
    if (path_.empty()) {
        return;
    }
    if (lockHolder(path_) == ::getpid()) {
        ::unlink(path_.c_str());
    }
    path_.clear();
}

PortLock PortLock::acquire(const std::string& device, const std::string& shownDevice,
                           const std::string& directory) {
    const std::string folder = directory.empty() ? systemLockDirectory() : directory;
    if (folder.empty()) {
        return PortLock();
    }
    const std::string path = folder + "/" + portLockName(device);
    const pid_t self = ::getpid();
    // The lock is written whole under a name of this process's own, then linked into
    // place: link() fails when the lock exists, so no other program ever reads a lock
    // half written, and of two that try at once exactly one gets it.
    const std::string draft = folder + "/LTMP." + std::to_string(self);
    ::unlink(draft.c_str());
    const int fd =
        ::open(draft.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (isUnwritable(errno)) {
            return PortLock();
        }
        throw SerialError("Cannot lock the serial device " + shownDevice + ": " + draft + ": " +
                          std::system_category().message(errno) + ".");
    }
    const std::string text = lockText(self);
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    struct DraftRemover {
        const std::string& draft;
        ~DraftRemover() { ::unlink(draft.c_str()); }
    } remover{draft};
    if (!written) {
        throw SerialError("Cannot lock the serial device " + shownDevice + ": " + draft +
                          " could not be written.");
    }
    // Twice at most: a stale lock is removed once, then the place is taken or lost to
    // another program that came at the same moment.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::link(draft.c_str(), path.c_str()) == 0) {
            return PortLock(path);
        }
        if (errno != EEXIST) {
            if (isUnwritable(errno)) {
                return PortLock();
            }
            throw SerialError("Cannot lock the serial device " + shownDevice + ": " + path + ": " +
                              std::system_category().message(errno) + ".");
        }
        const std::optional<pid_t> holder = lockHolder(path);
        if (!holder) {
            throw SerialError("The serial device " + shownDevice + " is locked by " + path +
                              ", which names no process: remove it if no program uses the "
                              "device.");
        }
        if (*holder == self || isRunning(*holder)) {
            throw SerialError("The serial device " + shownDevice + " is in use: the lock file " +
                              path + " names the running process " + std::to_string(*holder) + ".");
        }
        // Stale: its process has ended.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            throw SerialError("Cannot lock the serial device " + shownDevice +
                              ": the stale lock file " + path +
                              " cannot be removed: " + std::system_category().message(errno) + ".");
        }
    }
    throw SerialError("The serial device " + shownDevice + " is in use: another program took " +
                      path + " at the same moment.");
}

}  // namespace vintalo
