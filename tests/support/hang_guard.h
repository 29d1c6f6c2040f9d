#pragma once

// For tests of what once hung (an open of a FIFO that has no writer): while a guard
// lives, the test program ends by SIGALRM after `seconds`, so a fault shows as a failed
// test at once instead of a run that never ends.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace vintalo::test {

class HangGuard {
  public:
    explicit HangGuard(unsigned seconds = 10) { ::alarm(seconds); }
    ~HangGuard() { ::alarm(0); }
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};

// A FIFO at `path` that no one writes to: an open that waits for a writer waits for ever.
inline bool makeFifo(const std::string& path) {
    ::unlink(path.c_str());
    return ::mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace vintalo::test
