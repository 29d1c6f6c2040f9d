#include "script/detached_spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "script/program_exec.h"

namespace vintalo {

namespace {

// The grandchild: tells its pid, then becomes the program.
[[noreturn]] void becomeProgram(const char* path, char* const* argv, int report,
                                unsigned int limit) {
    const pid_t self = ::getpid();
    [[maybe_unused]] const ssize_t ignored = ::write(report, &self, sizeof self);
    execProgram(path, argv, report, limit);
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
    std::vector<std::string> copies = words;
    const std::vector<char*> argv = argumentVector(copies);
    const unsigned int limit = descriptorLimit();

    int report[2];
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
    const int forkError = errno;
    ::close(report[1]);
    if (child < 0) {
        ::close(report[0]);
        return {-1, std::strerror(forkError)};
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    SpawnResult result;
    int execError = 0;
    if (!readWhole(report[0], &result.pid, sizeof result.pid)) {
        result = {-1, "cannot fork"};
    } else if (readWhole(report[0], &execError, sizeof execError)) {
        result = {-1, std::strerror(execError)};
    }
    ::close(report[0]);
    return result;
}

}  // namespace vintalo
