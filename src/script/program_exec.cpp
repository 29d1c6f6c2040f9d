/*
 * Helpers for starting a program from a forked child. programPath, argumentVector and
 * descriptorLimit do their lookups and allocations in the parent before the fork, and execProgram
 * leaves the child to reset signals, mark descriptors close-on-exec and exec. Any exec failure
 * goes back to the parent as an errno on a report pipe, which the parent reads with readWhole.
 */
#include "script/program_exec.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace vintalo {

namespace {

bool isExecutableFile(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// Every descriptor above standard error is closed on exec (the report pipe too, whose
// closing tells the parent that the exec went through).
void closeOnExecAbove2(unsigned int limit) {
    // One call marks every descriptor from 3 upward; when it fails, each descriptor below limit is
    // marked one by one.
    if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    for (unsigned int fd = 3; fd < limit; ++fd) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
}

}  // namespace

std::optional<std::string> programPath(const std::string& name) {
    // A name holding "/" is used as given, unchecked.
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        // When no ":" follows, find returns npos and min turns it into the end of the list; an
        // empty entry, as in "::" or a leading ":", stands for the current directory.
        const std::size_t end = std::min(path.find(':', start), path.size());
        const std::string directory = path.substr(start, end - start);
        const std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (isExecutableFile(candidate)) {
            return candidate;
        }
        if (end == path.size()) {
            return std::nullopt;
        }
        start = end + 1;
    }
}

// The pointers point into words, which must outlive argv and must not be resized while argv is
// used.
std::vector<char*> argumentVector(std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return argv;
}

unsigned int descriptorLimit() {
    rlimit limit{};
    // An unreadable or unlimited limit gives 1 << 20 (1048576), and a larger limit is cut to that.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1u << 20;
    }
    return static_cast<unsigned int>(std::min<rlim_t>(limit.rlim_cur, 1u << 20));
}

void execProgram(const char* path, char* const* argv, int report, unsigned int limit) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        ::signal(signal, SIG_DFL);
    }
    closeOnExecAbove2(limit);
    ::execv(path, argv);
    const int error = errno;
    // The write's result is ignored: the child has nothing left to do but end.
    [[maybe_unused]] const ssize_t ignored = ::write(report, &error, sizeof error);
    ::_exit(127);
}

bool readWhole(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
        // EINTR is retried; a read of 0 bytes before size is reached returns false.
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace vintalo
