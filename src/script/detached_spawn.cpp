/*
 * Starts a program through a double fork. The child starts a new session, forks the grandchild
 * that runs execv, then exits at once, so the parent reaps only the child. A close-on-exec pipe
 * carries the outcome back. The grandchild writes its pid before execv and errno only if execv
 * returns. When the exec succeeds, the pipe closes with nothing more written. PATH lookup, argv
 * and the descriptor limit are all prepared before forking.
 */
#include "script/detached_spawn.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace vintalo {

namespace {

bool isExecutableFile(const std::string& path) {
    // Requires a regular file that access() reports as executable, so directories on PATH are
    // skipped.
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

// The program's path as execvp would find it, looked up before forking: after a fork in
// a threaded process the child may only make async-signal-safe calls.
std::optional<std::string> programPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        // A name holding '/' is used as written, unchecked; execv then reports any failure through
        // the pipe.
        return name;
    }
    const char* variable = std::getenv("PATH");
    const std::string path = variable != nullptr ? variable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        // std::min turns npos into the string's end, so the last directory is tried too. An empty
        // entry stands for the current directory: with PATH "/bin::/usr/bin", "./name" is tried
        // second.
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

unsigned int descriptorLimit() {
    rlimit limit{};
    // A failing getrlimit or an unlimited limit gives the cap 1 << 20 (1048576). The cap bounds
    // the fallback loop in closeOnExecAbove2.
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return 1u << 20;
    }
    return static_cast<unsigned int>(std::min<rlim_t>(limit.rlim_cur, 1u << 20));
}

// Every descriptor above standard error is closed on exec (the report pipe too, whose
// closing tells the parent that the exec went through).
void closeOnExecAbove2(unsigned int limit) {
    // When close_range fails, every descriptor below the limit is marked one by one. fcntl errors
    // on descriptors that are not open are ignored.
    if (::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC) == 0) {
        return;
    }
    for (unsigned int fd = 3; fd < limit; ++fd) {
        ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
    }
}

[[noreturn]] void becomeProgram(const char* path, char* const* argv, int report,
                                unsigned int limit) {
    // Runs in the grandchild. The mask is emptied and every handler reset because both are
    // inherited across fork and exec. signal() failing for signals that cannot be caught is
    // ignored.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int signal = 1; signal < NSIG; ++signal) {
        ::signal(signal, SIG_DFL);
    }
    closeOnExecAbove2(limit);
    const pid_t self = ::getpid();
    // The pid is written before execv, so the parent learns it even though execv never returns on
    // success. errno is saved right after a failed execv, before write can change it. _exit leaves
    // out atexit handlers and flushing of stdio buffers copied from the parent.
    [[maybe_unused]] ssize_t ignored = ::write(report, &self, sizeof self);
    ::execv(path, argv);
    const int error = errno;
    ignored = ::write(report, &error, sizeof error);
    ::_exit(127);
}

bool readWhole(int fd, void* data, std::size_t size) {
    auto* bytes = static_cast<char*>(data);
    std::size_t done = 0;
    // Retries on EINTR and gathers short reads. End of file or an error before all size bytes
    // returns false, so a pipe closed with nothing written reads as false.
    while (done < size) {
        const ssize_t got = ::read(fd, bytes + done, size - done);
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

}  // namespace

SpawnResult spawnDetached(const std::vector<std::string>& words) {
    if (words.empty()) {
        return {-1, "nothing to start"};
    }
    const std::optional<std::string> path = programPath(words.front());
    if (!path) {
        return {-1, "not found on PATH"};
    }
    // execv takes its arguments as writable for old C's sake but never writes them: the
    // words themselves are handed on, not copies of a command line that may be long.
    std::vector<char*> argv;
    // One slot more than the words, for the null pointer that ends argv.
    argv.reserve(words.size() + 1);
    for (const std::string& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    const unsigned int limit = descriptorLimit();

    int report[2];
    // O_CLOEXEC keeps the pipe out of the exec'd program. When the exec goes through, the
    // grandchild's write end closes without a second write.
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return {-1, std::strerror(errno)};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            becomeProgram(path->c_str(), argv.data(), report[1], limit);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    // errno is saved before close can overwrite it, because the child < 0 branch needs the fork
    // error.
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return {-1, std::strerror(forkError)};
    }
    int status = 0;
    // Waits only for the child, which exits right after its fork, retrying on EINTR. After that
    // only the grandchild holds a write end, so the reads below block until it writes or exits.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    SpawnResult result;
    int execError = 0;
    // No pid means the grandchild was never forked. A second value that reads whole means execv
    // returned, and that value is its errno. End of file after the pid means the exec went through
    // and result keeps the pid.
    if (!readWhole(report[0], &result.pid, sizeof result.pid)) {
        result = {-1, "cannot fork"};
    } else if (readWhole(report[0], &execError, sizeof execError)) {
        result = {-1, std::strerror(execError)};
    }
    ::close(report[0]);
    return result;
}

}  // namespace vintalo
