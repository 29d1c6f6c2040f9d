/*
 * Reads a whole regular file under a byte bound. openRegularFile opens without waiting and checks
 * on the descriptor that it is a regular file. readOpenedFile reads into one string sized by fstat
 * and stops one byte past the bound. readRegularFile joins the two. Failures become a
 * FileReadError with a Kind and a reason text, and byteSizeText writes the bound in those texts.
 */
#include "files/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vintalo {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

// Closes its descriptor at scope end unless fd was set to -1 first, which hands the descriptor to
// the caller.
struct Closer {
    int fd;
    ~Closer() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

FileReadError systemFailure(const std::string& path, int error) {
    return FileReadError(FileReadError::Kind::System, path,
                         std::string("cannot be read: ") + std::strerror(error));
}

FileReadError notRegular(const std::string& path) {
    return FileReadError(FileReadError::Kind::NotRegular, path, "is not a regular file");
}

FileReadError tooLarge(const std::string& path, std::size_t maxBytes) {
    return FileReadError(FileReadError::Kind::TooLarge, path,
                         "is too large to read (over " + byteSizeText(maxBytes) + ")");
}

}  // namespace

FileReadError::FileReadError(Kind kind, const std::string& path, std::string reason)
    : std::runtime_error(path + " " + reason), kind_(kind), reason_(std::move(reason)) {}

std::string byteSizeText(std::size_t bytes) {
    constexpr std::size_t kKiB = 1024;
    constexpr std::size_t kMiB = kKiB * kKiB;
    // Picks the largest unit that divides exactly: 2097152 gives "2 MiB", 2048 gives "2 KiB", 1536
    // gives "1536 bytes", 0 gives "0 bytes".
    if (bytes >= kMiB && bytes % kMiB == 0) {
        return std::to_string(bytes / kMiB) + " MiB";
    }
    if (bytes >= kKiB && bytes % kKiB == 0) {
        return std::to_string(bytes / kKiB) + " KiB";
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

int openRegularFile(const std::string& path, int extraFlags) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | extraFlags);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            return -1;
        }
        // With O_NOFOLLOW, ELOOP means the last path component is a symbolic link, so it is
        // reported as NotRegular rather than System.
        if (error == ELOOP && (extraFlags & O_NOFOLLOW) != 0) {
            throw FileReadError(FileReadError::Kind::NotRegular, path,
                                "is a symbolic link, not a regular file");
        }
        // What a socket gives to open(2).
        if (error == ENXIO) {
            throw notRegular(path);
        }
        throw systemFailure(path, error);
    }
    // Any throw below closes the descriptor through this guard.
    Closer closer{fd};
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw systemFailure(path, errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw notRegular(path);
    }
    // Reads of a regular file never wait for a writer; the flag only matters for the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Disarms the guard so the open descriptor survives for the caller, who must close it.
    closer.fd = -1;
    return fd;
}

std::string readOpenedFile(int fd, const std::string& path, std::size_t maxBytes) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        throw systemFailure(path, errno);
    }
    // A size of 0 is not taken as the length; the loop below still reads until end of file.
    if (status.st_size > 0 && static_cast<std::size_t>(status.st_size) > maxBytes) {
        throw tooLarge(path, maxBytes);
    }
    // Sized by the file, so a large file is read without growing copies; one byte over
    // the bound tells a file that grew past it.
    std::string text;
    const std::size_t expected = status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0;
    // For example, with a 1 MiB bound and st_size 100, the buffer is 101 bytes: one read fills
    // 100, the next returns 0 and the loop ends. With st_size 0 the buffer starts at 1 byte and
    // grows as it fills.
    text.resize(std::min(maxBytes, expected) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (filled > maxBytes) {
                throw tooLarge(path, maxBytes);
            }
            // Grows in 64 KiB steps, capped at maxBytes + 1. Filling that last byte means the file
            // passed the bound, which the check above throws on the next turn.
            text.resize(std::min(maxBytes + 1, filled + kChunk));
        }
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        // A read cut short by a signal is simply retried.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw systemFailure(path, errno);
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    if (filled > maxBytes) {
        throw tooLarge(path, maxBytes);
    }
    text.resize(filled);
    return text;
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t maxBytes,
                                           int extraFlags) {
    const int fd = openRegularFile(path, extraFlags);
    if (fd < 0) {
        return std::nullopt;
    }
    // Closes the descriptor after the read, whether it returns or throws.
    const Closer closer{fd};
    return readOpenedFile(fd, path, maxBytes);
}

}  // namespace vintalo
