/*
 * Takes an exclusive flock on a folder by trying a non-blocking lock every 5 ms until a deadline,
 * and returns the descriptor that holds it. FolderLock keeps that descriptor, and closing it in
 * the destructor releases the lock.
 */
#include "files/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace vintalo {

namespace {

constexpr std::chrono::milliseconds kLockRetry{5};

}  // namespace

int takeFolderLock(const std::string& folder, std::chrono::milliseconds wait) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    const auto giveUp = std::chrono::steady_clock::now() + wait;
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Only EINTR and EWOULDBLOCK are retried. With a wait of 0, a busy lock gives up after the
        // first try, because now is already at or past giveUp.
        if ((errno != EINTR && errno != EWOULDBLOCK) ||
            std::chrono::steady_clock::now() >= giveUp) {
            ::close(fd);
            return -1;
        }
        std::this_thread::sleep_for(kLockRetry);
    }
    return fd;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

}  // namespace vintalo
