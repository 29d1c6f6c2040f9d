#include "script/waited_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <optional>

#include "script/program_exec.h"

namespace vintalo {

namespace {

// The longest line of standard error kept whole; the rest of a longer one is dropped.
constexpr std::size_t kMaxErrorLineBytes = 4096;

// A descriptor that is closed when it goes.
class Descriptor {
  public:
    Descriptor() = default;
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }

    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_ = -1;
};

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return false;
    }
    readEnd.reset(ends[0]);
    writeEnd.reset(ends[1]);
    return true;
}

// In the forked child: `in`, `out` and `err` as standard input, output and error. Each is
// first moved above 2, so that none is overwritten by the others' placing (when this
// process runs with a standard descriptor closed, a pipe may have got its number).
void placeStandardDescriptors(int in, int out, int err) {
    const int sources[3] = {::fcntl(in, F_DUPFD_CLOEXEC, 3), ::fcntl(out, F_DUPFD_CLOEXEC, 3),
                            ::fcntl(err, F_DUPFD_CLOEXEC, 3)};
    for (int target = 0; target < 3; ++target) {
        if (sources[target] < 0 || ::dup2(sources[target], target) < 0) {
            ::_exit(127);
        }
    }
}

// The program's process: reaped once, and killed with its group when it is left
// unreaped, by a stop or an error on the way.
class Child {
  public:
    explicit Child(pid_t pid) : pid_(pid) {}
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (!reaped_) {
            signalGroup(SIGKILL);
            waitBlocking();
        }
    }

    bool reaped() const { return reaped_; }
    int status() const { return status_; }

    void signalGroup(int signal) const {
        if (!reaped_) {
            ::kill(-pid_, signal);
        }
    }

    // Whether it has ended, without waiting.
    bool poll() {
        if (!reaped_) {
            const pid_t got = ::waitpid(pid_, &status_, WNOHANG);
            reaped_ = got == pid_ || (got < 0 && errno == ECHILD);
        }
        return reaped_;
    }

    void waitBlocking() {
        while (!reaped_) {
            const pid_t got = ::waitpid(pid_, &status_, 0);
            reaped_ = got == pid_ || (got < 0 && errno != EINTR);
        }
    }

  private:
    pid_t pid_;
    bool reaped_ = false;
    int status_ = 0;
};

// The most one look at the program reads from each pipe, so that a program that writes
// as fast as it is read cannot hold the wait in one look.
constexpr std::size_t kReadPerLook = 256 * 1024;

// Reads what a pipe holds now, up to kReadPerLook; false once it has ended.
bool drain(int fd, const std::function<void(const char*, std::size_t)>& take) {
    char buffer[16384];
    for (std::size_t done = 0; done < kReadPerLook;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            take(buffer, static_cast<std::size_t>(got));
            done += static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

// The program's standard output and error as they come.
class Outputs {
  public:
    Outputs(int out, int err, std::size_t maxOutput,
            const std::function<void(const std::string&)>& errorLine)
        : out_(out), err_(err), maxOutput_(maxOutput), errorLine_(errorLine) {}

    // Reads what is there; whether the output went past its limit.
    bool read() {
        if (outOpen_) {
            outOpen_ = drain(out_, [this](const char* data, std::size_t size) {
                if (output.size() <= maxOutput_) {
                    output.append(data, std::min(size, maxOutput_ + 1 - output.size()));
                }
            });
        }
        if (errOpen_) {
            errOpen_ =
                drain(err_, [this](const char* data, std::size_t size) { errorBytes(data, size); });
        }
        return output.size() > maxOutput_;
    }

    // The last line of standard error, when it had no line end.
    void finish() {
        if (!errorText_.empty()) {
            errorLine_(errorText_);
            errorText_.clear();
        }
    }

    std::string output;

  private:
    void errorBytes(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                errorLine_(errorText_);
                errorText_.clear();
            } else if (errorText_.size() < kMaxErrorLineBytes) {
                errorText_ += data[i];
            }
        }
    }

    int out_;
    int err_;
    std::size_t maxOutput_;
    const std::function<void(const std::string&)>& errorLine_;
    bool outOpen_ = true;
    bool errOpen_ = true;
    std::string errorText_;
};

// Asks the group to end and waits out the grace, reading and dropping what it writes
// meanwhile; then kills it. Whether it had to be killed.
bool endGroup(Child& child, Outputs& outputs, const ProgramLimits& limits, Clock& clock,
              MessagePump& pump) {
    child.signalGroup(SIGTERM);
    const std::int64_t start = clock.elapsedMs();
    while (!child.poll()) {
        if (clock.elapsedMs() - start >= limits.graceMs) {
            child.signalGroup(SIGKILL);
            child.waitBlocking();
            return true;
        }
        outputs.read();
        outputs.output.clear();
        pump.pump();
        clock.sleepMs(limits.sliceMs);
    }
    return false;
}

}  // namespace

ProgramEnd runWaitedProgram(const std::vector<std::string>& words, const ProgramLimits& limits,
                            Clock& clock, MessagePump& pump,
                            const std::function<void(const std::string&)>& errorLine) {
    ProgramEnd end;
    if (words.empty()) {
        end.why = "no command";
        return end;
    }
    const std::optional<std::string> path = programPath(words.front());
    if (!path) {
        end.why = "not found on PATH";
        return end;
    }
    std::vector<std::string> copies = words;
    const std::vector<char*> argv = argumentVector(copies);
    const unsigned int limit = descriptorLimit();

    Descriptor input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    Descriptor outRead, outWrite, errRead, errWrite, reportRead, reportWrite;
    if (input.get() < 0 || !makePipe(outRead, outWrite) || !makePipe(errRead, errWrite) ||
        !makePipe(reportRead, reportWrite)) {
        end.why = std::strerror(errno);
        return end;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        end.why = std::strerror(errno);
        return end;
    }
    if (pid == 0) {
        // A group of its own, which a time-out or a stop ends whole; no terminal to ask on.
        ::setsid();
        placeStandardDescriptors(input.get(), outWrite.get(), errWrite.get());
        execProgram(path->c_str(), argv.data(), reportWrite.get(), limit);
    }
    Child child(pid);
    input.reset();
    outWrite.reset();
    errWrite.reset();
    reportWrite.reset();
    // The report pipe closes at the exec, or carries why the exec failed.
    int execError = 0;
    if (readWhole(reportRead.get(), &execError, sizeof execError)) {
        child.waitBlocking();
        end.why = std::strerror(execError);
        return end;
    }
    ::fcntl(outRead.get(), F_SETFL, O_NONBLOCK);
    ::fcntl(errRead.get(), F_SETFL, O_NONBLOCK);

    Outputs outputs(outRead.get(), errRead.get(), limits.maxOutputBytes, errorLine);
    const std::int64_t start = clock.elapsedMs();
    for (;;) {
        // Reaped before the last read: what it wrote before its end is in the pipe then.
        const bool ended = child.poll();
        if (outputs.read()) {
            end.kind = ProgramEnd::Kind::Flooded;
            end.killed = endGroup(child, outputs, limits, clock, pump);
            outputs.finish();
            return end;
        }
        if (ended) {
            break;
        }
        if (clock.elapsedMs() - start >= limits.timeLimitMs) {
            end.kind = ProgramEnd::Kind::TimedOut;
            end.killed = endGroup(child, outputs, limits, clock, pump);
            outputs.finish();
            return end;
        }
        pump.pump();
        clock.sleepMs(limits.sliceMs);
    }
    outputs.finish();
    end.output = std::move(outputs.output);
    if (WIFSIGNALED(child.status())) {
        end.kind = ProgramEnd::Kind::Signalled;
        end.code = WTERMSIG(child.status());
    } else {
        end.kind = ProgramEnd::Kind::Exited;
        end.code = WEXITSTATUS(child.status());
    }
    return end;
}

}  // namespace vintalo
