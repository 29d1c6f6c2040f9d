#include "process/stop_signal.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <initializer_list>

#include "script/run_outcome.h"

namespace vintalo {

namespace {

std::atomic<int> firstSignal{0};
int wakePipe[2] = {-1, -1};

extern "C" void onStopSignal(int signal) {
    const int savedErrno = errno;
    int expected = 0;
    if (!firstSignal.compare_exchange_strong(expected, signal)) {
        static const char kAtOnce[] = "vintalo_router: second signal, ending at once\n";
        [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, kAtOnce, sizeof kAtOnce - 1);
        ::_exit(kExitEndedEarly);
    }
    [[maybe_unused]] ssize_t ignored = ::write(wakePipe[1], "x", 1);
    errno = savedErrno;
}

}  // namespace

StopSignal::StopSignal() {
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        wakePipe[0] = wakePipe[1] = -1;
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal cuts short are retried where the code around them can't tell.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
    struct sigaction hangUp = {};
    if (::sigaction(SIGHUP, nullptr, &hangUp) == 0 && hangUp.sa_handler != SIG_IGN) {
        ::sigaction(SIGHUP, &action, nullptr);
    }
}

StopSignal::~StopSignal() {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == onStopSignal) {
            ::signal(signal, SIG_DFL);
        }
    }
    for (int& fd : wakePipe) {
        if (fd >= 0) {
            ::close(fd);
            fd = -1;
        }
    }
}

bool StopSignal::requested() const {
    return firstSignal.load() != 0;
}

int StopSignal::signalNumber() const {
    return firstSignal.load();
}

const char* StopSignal::signalName() const {
    switch (firstSignal.load()) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "no signal";
    }
}

int StopSignal::wakeFd() const {
    return wakePipe[0];
}

void StopSignal::drain() {
    char buffer[16];
    while (::read(wakePipe[0], buffer, sizeof buffer) > 0) {
    }
}

void StopSignal::sleepMs(std::int64_t ms) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (!requested()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return;
        }
        pollfd entry{wakePipe[0], POLLIN, 0};
        ::poll(&entry, 1, static_cast<int>(left));
    }
}

}  // namespace vintalo
