#pragma once

#include <chrono>
#include <string>

namespace vintalo {

// The exclusive lock (flock) of `folder`, held while a small file in it is read and
// replaced, so that programs of one user that save at once (two scripts, one-shot runs
// side by side) do not lose each other's change. Released when the descriptor closes;
// -1 when the folder cannot be opened or the lock is not had within `wait`.
int takeFolderLock(const std::string& folder, std::chrono::milliseconds wait);

// Closes the lock's descriptor when it goes.
class FolderLock {
  public:
    FolderLock(const std::string& folder, std::chrono::milliseconds wait)
        : fd_(takeFolderLock(folder, wait)) {}
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return fd_ >= 0; }

  private:
    int fd_;
};

}  // namespace vintalo
