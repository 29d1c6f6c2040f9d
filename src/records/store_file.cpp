#include "records/store_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

namespace vintalo {

namespace {

constexpr const char* kLockName = "records.lock";
// A lock is held for one append, or for one compaction (a read and a write of well under
// a megabyte); a lock not had in this time belongs to a process that hangs.
constexpr std::chrono::milliseconds kLockWait{2000};
constexpr std::chrono::milliseconds kLockRetry{5};

std::string systemError(int code) {
    return std::strerror(code);
}

// "/a/b/" and "/a/b" name the same folder, but with the slash O_NOFOLLOW would follow a
// link at "b".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

UniqueFd openFolder(const std::string& directory, bool create, std::string& error) {
    if (create) {
        std::error_code ignored;  // a failure shows in the mkdir or open below
        std::filesystem::create_directories(std::filesystem::path(directory).parent_path(),
                                            ignored);
        if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + directory + ": " + systemError(errno);
            return {};
        }
    }
    UniqueFd folder(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.valid()) {
        if (errno == ENOENT && !create) {
            return {};  // nothing recorded yet
        }
        error = errno == ELOOP || errno == ENOTDIR
                    ? directory + " is a symbolic link or not a folder; refused"
                    : "cannot open " + directory + ": " + systemError(errno);
        return {};
    }
    struct stat facts {};
    if (::fstat(folder.get(), &facts) != 0) {
        error = "cannot read " + directory + ": " + systemError(errno);
        return {};
    }
    if (facts.st_uid != ::geteuid()) {
        error = directory + " belongs to another user; refused";
        return {};
    }
    if ((facts.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) {
        error = "cannot make " + directory + " private: " + systemError(errno);
        return {};
    }
    return folder;
}

// Opens `name` in `folder`; without O_CREAT a missing file gives an invalid descriptor
// and no error. O_NONBLOCK keeps a planted FIFO from holding the open; it is refused.
UniqueFd openFile(int folder, const std::string& path, const char* name, int flags,
                  std::string& error) {
    UniqueFd file(::openat(folder, name, flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600));
    if (!file.valid()) {
        if (errno == ENOENT && (flags & O_CREAT) == 0) {
            return {};
        }
        error = errno == ELOOP ? path + " is a symbolic link; refused"
                               : "cannot open " + path + ": " + systemError(errno);
        return {};
    }
    struct stat facts {};
    if (::fstat(file.get(), &facts) != 0) {
        error = "cannot read " + path + ": " + systemError(errno);
        return {};
    }
    if (!S_ISREG(facts.st_mode)) {
        error = path + " is not a regular file; refused";
        return {};
    }
    if (facts.st_uid != ::geteuid()) {
        error = path + " belongs to another user; refused";
        return {};
    }
    if ((facts.st_mode & 077) != 0 && ::fchmod(file.get(), 0600) != 0) {
        error = "cannot make " + path + " private: " + systemError(errno);
        return {};
    }
    ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
    return file;
}

// The folder's lock (`operation` as flock takes it); released when the
// returned descriptor closes.
UniqueFd lockFolder(int folder, const std::string& directory, int operation, std::string& error) {
    const std::string path = directory + "/" + kLockName;
    UniqueFd lock = openFile(folder, path, kLockName, O_RDWR | O_CREAT, error);
    if (!lock.valid()) {
        return {};
    }
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(lock.get(), operation | LOCK_NB) != 0) {
        if (errno != EINTR && errno != EWOULDBLOCK) {
            error = "cannot lock " + path + ": " + systemError(errno);
            return {};
        }
        if (std::chrono::steady_clock::now() >= giveUp) {
            error = "cannot lock " + path + ": another process holds it";
            return {};
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    return lock;
}

bool writeAll(int fd, std::string_view bytes, const std::string& path, std::string& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            error = "cannot write " + path + ": " + systemError(written < 0 ? errno : EIO);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

FileFacts factsOf(int fd) {
    struct stat facts {};
    if (::fstat(fd, &facts) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(facts.st_ino), static_cast<std::size_t>(facts.st_size)};
}

// Reads to the end; the file's size sizes the text, so a large file is read in one go.
bool readAll(int fd, std::string& text, const std::string& path, std::string& error) {
    struct stat facts {};
    const std::size_t expected =
        ::fstat(fd, &facts) == 0 && facts.st_size > 0 ? static_cast<std::size_t>(facts.st_size) : 0;
    text.assign(expected + 4096, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            text.resize(text.size() * 2);
        }
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            text.clear();
            error = "cannot read " + path + ": " + systemError(errno);
            return false;
        }
        if (got == 0) {
            text.resize(filled);
            return true;
        }
        filled += static_cast<std::size_t>(got);
    }
}

}  // namespace

UniqueFd::~UniqueFd() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = other.release();
    }
    return *this;
}

int UniqueFd::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

StoreFolder::StoreFolder(std::string directory)
    : directory_(withoutTrailingSlashes(std::move(directory))) {}

bool StoreFolder::appendLine(const char* name, std::string_view line, std::string& error,
                             FileFacts* after) const {
    error.clear();
    const std::string path = directory_ + "/" + name;
    const UniqueFd folder = openFolder(directory_, true, error);
    if (!folder.valid()) {
        return false;
    }
    const UniqueFd lock = lockFolder(folder.get(), directory_, LOCK_EX, error);
    if (!lock.valid()) {
        return false;
    }
    const UniqueFd file = openFile(folder.get(), path, name, O_RDWR | O_APPEND | O_CREAT, error);
    if (!file.valid()) {
        return false;
    }
    struct stat facts {};
    std::string bytes;
    char last = '\n';
    if (::fstat(file.get(), &facts) == 0 && facts.st_size > 0 &&
        ::pread(file.get(), &last, 1, facts.st_size - 1) == 1 && last != '\n') {
        bytes = "\n";
    }
    bytes.append(line);
    if (!writeAll(file.get(), bytes, path, error)) {
        return false;
    }
    if (after != nullptr) {
        *after = factsOf(file.get());
    }
    return true;
}

bool StoreFolder::readText(const char* name, std::string& text, std::string& error,
                           FileFacts* read) const {
    error.clear();
    text.clear();
    const std::string path = directory_ + "/" + name;
    const UniqueFd folder = openFolder(directory_, false, error);
    if (!folder.valid()) {
        return error.empty();
    }
    const UniqueFd file = openFile(folder.get(), path, name, O_RDONLY, error);
    if (!file.valid()) {
        return error.empty();
    }
    if (read != nullptr) {
        *read = factsOf(file.get());
    }
    return readAll(file.get(), text, path, error);
}

bool StoreFolder::rewriteFile(const char* name, const Rewrite& rewrite, std::string& error) const {
    error.clear();
    const std::string path = directory_ + "/" + name;
    const UniqueFd folder = openFolder(directory_, false, error);
    if (!folder.valid()) {
        return error.empty();
    }
    const UniqueFd lock = lockFolder(folder.get(), directory_, LOCK_EX, error);
    if (!lock.valid()) {
        return false;
    }
    std::string text;
    {
        const UniqueFd file = openFile(folder.get(), path, name, O_RDONLY, error);
        if (!file.valid()) {
            return error.empty();
        }
        if (!readAll(file.get(), text, path, error)) {
            return false;
        }
    }
    std::string replaced;
    if (!rewrite(text, replaced)) {
        return true;
    }
    // A temporary file left by a compaction that crashed goes first; no other compaction
    // runs while this one holds the lock.
    const std::string temporaryName = std::string(name) + ".tmp";
    const std::string temporaryPath = directory_ + "/" + temporaryName;
    ::unlinkat(folder.get(), temporaryName.c_str(), 0);
    {
        const UniqueFd temporary(::openat(folder.get(), temporaryName.c_str(),
                                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                          0600));
        if (!temporary.valid()) {
            error = "cannot create " + temporaryPath + ": " + systemError(errno);
            return false;
        }
        if (!writeAll(temporary.get(), replaced, temporaryPath, error) ||
            ::fsync(temporary.get()) != 0) {
            if (error.empty()) {
                error = "cannot write " + temporaryPath + ": " + systemError(errno);
            }
            ::unlinkat(folder.get(), temporaryName.c_str(), 0);
            return false;
        }
    }
    if (::renameat(folder.get(), temporaryName.c_str(), folder.get(), name) != 0) {
        error = "cannot replace " + path + ": " + systemError(errno);
        ::unlinkat(folder.get(), temporaryName.c_str(), 0);
        return false;
    }
    ::fsync(folder.get());
    return true;
}

}  // namespace vintalo
