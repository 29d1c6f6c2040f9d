#include "files/file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "text/errno_text.h"

namespace vintalo {

namespace {

// Names tried before giving up: each is taken only when a file of that name is there.
constexpr int kNameTries = 64;

std::string randomSuffix() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device source;
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        suffix += kLetters[source() % (sizeof kLetters - 1)];
    }
    return suffix;
}

void writeAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            throw FileWriteError(errnoText("cannot write " + path, written < 0 ? errno : EIO));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void replaceFile(const std::string& path, std::string_view text, mode_t mode) {
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < kNameTries; ++attempt) {
        temporary = path + "." + randomSuffix() + ".partial";
        fd = ::open(temporary.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode);
        if (fd < 0 && errno != EEXIST) {
            throw FileWriteError(errnoText("cannot write beside " + path, errno));
        }
    }
    if (fd < 0) {
        throw FileWriteError("cannot write beside " + path + ": no free name for a new file");
    }
    try {
        writeAll(fd, text, temporary);
        if (::fsync(fd) != 0) {
            throw FileWriteError(errnoText("cannot write " + temporary, errno));
        }
    } catch (...) {
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw FileWriteError(errnoText("cannot replace " + path, error));
    }
    // The rename itself is made to last too.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace vintalo
