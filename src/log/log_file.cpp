#include "log/log_file.h"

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

// A rotation holds the lock for a few renames; a writer that cannot have it in this time
// writes on into the current file, a little past its size, rather than wait longer.
constexpr std::chrono::milliseconds kLockWait{1000};
constexpr std::chrono::milliseconds kLockRetry{2};

LogFileError systemError(const std::string& what, int error) {
    return LogFileError(what + ": " + std::strerror(error));
}

// The folder, made if need be, as a descriptor; only the user's own and closed to others.
int openDirectory(const std::string& directory) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(directory).parent_path(), error);
    if (error) {
        throw LogFileError("cannot create the folder above " + directory + ": " + error.message());
    }
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        throw systemError("cannot create " + directory, errno);
    }
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) {
            throw LogFileError(directory + " is no folder (a symbolic link is not taken)");
        }
        throw systemError("cannot open " + directory, errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_uid != ::geteuid() ||
        (status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        ::close(fd);
        throw LogFileError("the folder " + directory +
                           " is not the user's own with mode 0700 (chmod 700 it, or remove it)");
    }
    return fd;
}

}  // namespace

RotatingLogFile::RotatingLogFile(const std::string& directory, const std::string& name,
                                 std::size_t maxBytes, std::size_t oldFiles)
    : directory_(directory), name_(name), maxBytes_(maxBytes), oldFiles_(oldFiles) {
    directoryFd_ = openDirectory(directory);
    try {
        open();
    } catch (...) {
        ::close(directoryFd_);
        throw;
    }
}

RotatingLogFile::~RotatingLogFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    ::close(directoryFd_);
}

std::string RotatingLogFile::oldName(std::size_t index) const {
    // "vintalo.log" -> "vintalo.1.log", as the log has always named its old files.
    const std::size_t dot = name_.rfind('.');
    const std::string stem = dot == std::string::npos ? name_ : name_.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name_.substr(dot);
    return stem + "." + std::to_string(index) + extension;
}

void RotatingLogFile::open() {
    const std::string path = directory_ + "/" + name_;
    // O_NONBLOCK: a FIFO planted here fails at once (no reader) or is refused below.
    const int fd =
        ::openat(directoryFd_, name_.c_str(),
                 O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY,
                 S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == ELOOP) {
            throw LogFileError(path + " is a symbolic link");
        }
        if (errno == ENXIO) {
            throw LogFileError(path + " is not a regular file");
        }
        throw systemError("cannot open " + path, errno);
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) {
        ::close(fd);
        throw LogFileError(path + " is not a regular file of the user's");
    }
    // A file left by an older program may be readable by others.
    if ((status.st_mode & 0777) != (S_IRUSR | S_IWUSR)) {
        ::fchmod(fd, S_IRUSR | S_IWUSR);
    }
    fd_ = fd;
    size_ = static_cast<std::size_t>(status.st_size);
}

void RotatingLogFile::reopen() {
    ::close(fd_);
    fd_ = -1;
    open();
}

bool RotatingLogFile::stillNamed() const {
    struct stat named {};
    struct stat held {};
    return ::fstatat(directoryFd_, name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(fd_, &held) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

void RotatingLogFile::rotateOrFollow() {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    while (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if ((errno != EINTR && errno != EWOULDBLOCK) ||
            std::chrono::steady_clock::now() >= giveUp) {
            return;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    // The lock is the file's: it goes with the descriptor that rotate() or reopen() closes.
    if (stillNamed()) {
        rotate();
    } else {
        reopen();
    }
}

// The file being rotated stays open, and so locked, until its successor is in place: a
// writer waiting for the lock then finds the name given to the new file and follows it.
void RotatingLogFile::rotate() {
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } rotated{fd_};
    fd_ = -1;
    int failure = 0;
    if (oldFiles_ == 0 && ::unlinkat(directoryFd_, name_.c_str(), 0) != 0 && errno != ENOENT) {
        failure = errno;
    }
    for (std::size_t index = oldFiles_; index >= 1; --index) {
        const std::string from = index == 1 ? name_ : oldName(index - 1);
        if (::renameat(directoryFd_, from.c_str(), directoryFd_, oldName(index).c_str()) != 0 &&
            errno != ENOENT && failure == 0) {
            failure = errno;
        }
    }
    open();
    if (failure != 0) {
        throw systemError("cannot rotate " + directory_ + "/" + name_, failure);
    }
}

void RotatingLogFile::write(std::string_view text) {
    if (fd_ < 0) {
        open();
    } else if (!stillNamed()) {
        // Another program rotated the file (or someone removed it): on at the name.
        reopen();
    }
    // Other programs append too: the size is the file's, not what this one wrote.
    struct stat status {};
    if (::fstat(fd_, &status) == 0) {
        size_ = static_cast<std::size_t>(status.st_size);
    }
    if (size_ > 0 && size_ + text.size() > maxBytes_) {
        rotateOrFollow();
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd_, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw systemError("cannot write " + directory_ + "/" + name_,
                              written < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(written);
        size_ += static_cast<std::size_t>(written);
    }
}

}  // namespace vintalo
