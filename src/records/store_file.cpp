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
#include <vector>

namespace vintalo {

namespace {

constexpr const char* kLockName = "records.lock";
// A lock is held for one append, or for one compaction (a read and parse of at most the
// reading cap and a write of less, which on a loaded machine takes seconds); a lock not had
// in this time belongs to a process that hangs.
constexpr std::chrono::milliseconds kLockWait{10000};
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

// Reads the lines of `fd` from `from` (from its start when it is shorter), no more than its
// last `cap` bytes, in blocks, handing each line to `each`: a line whole in a block is
// handed from the block, one across blocks is put together first. Reading stops at the
// end of the file, or once the cap and a longest line more have been read from a file
// that keeps growing.
bool readLinesOf(int fd, std::size_t cap, std::size_t from, const LineVisitor& each,
                 const std::string& path, std::string& error, LinesRead& read) {
    constexpr std::size_t kBlock = 64 * 1024;
    read = {factsOf(fd), 0, 0};
    read.skipped = from <= read.file.size ? from : 0;
    if (read.file.size - read.skipped > cap) {
        read.skipped = read.file.size - cap;
    }
    off_t offset = static_cast<off_t>(read.skipped);
    // A line that begins before the read's start is not whole: it is skipped, unless the
    // start is a line's first byte.
    bool skipping = false;
    if (offset > 0) {
        char before = 0;
        skipping = !(::pread(fd, &before, 1, offset - 1) == 1 && before == '\n');
    }
    const off_t stop = offset + static_cast<off_t>(cap + kMaxStoreLineBytes);
    std::vector<char> block(kBlock);
    std::string pending;  // a line begun in an earlier block
    bool tooLong = false;
    while (offset < stop) {
        const ssize_t got = ::pread(fd, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            error = "cannot read " + path + ": " + systemError(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        offset += got;
        std::string_view bytes(block.data(), static_cast<std::size_t>(got));
        while (!bytes.empty()) {
            const std::size_t end = bytes.find('\n');
            const std::string_view piece = bytes.substr(0, end);
            if (!skipping && !tooLong) {
                if (pending.size() + piece.size() > kMaxStoreLineBytes) {
                    tooLong = true;
                    std::string().swap(pending);
                } else if (end != std::string_view::npos && pending.empty()) {
                    each(piece);
                } else {
                    pending.append(piece);
                    if (end != std::string_view::npos) {
                        each(pending);
                        pending.clear();
                    }
                }
            }
            if (end == std::string_view::npos) {
                break;
            }
            skipping = false;
            tooLong = false;
            bytes.remove_prefix(end + 1);
        }
    }
    if (!skipping && !tooLong && !pending.empty()) {
        each(pending);
    }
    read.end = static_cast<std::size_t>(offset);
    return true;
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

bool StoreFolder::readLines(const char* name, const LineVisitor& each, std::string& error,
                            std::size_t cap, LinesRead* read, std::size_t from) const {
    error.clear();
    const std::string path = directory_ + "/" + name;
    const UniqueFd folder = openFolder(directory_, false, error);
    if (!folder.valid()) {
        return error.empty();
    }
    const UniqueFd file = openFile(folder.get(), path, name, O_RDONLY, error);
    if (!file.valid()) {
        return error.empty();
    }
    LinesRead facts;
    const bool done = readLinesOf(file.get(), cap, from, each, path, error, facts);
    if (read != nullptr) {
        *read = facts;
    }
    return done;
}

bool StoreFolder::rewriteFile(const char* name, const LineVisitor& each, const Replacement& replace,
                              std::string& error, std::size_t cap) const {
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
    LinesRead read;
    {
        const UniqueFd file = openFile(folder.get(), path, name, O_RDONLY, error);
        if (!file.valid()) {
            return error.empty();
        }
        if (!readLinesOf(file.get(), cap, 0, each, path, error, read)) {
            return false;
        }
    }
    std::string replaced;
    if (!replace(read, replaced)) {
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
