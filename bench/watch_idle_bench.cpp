// What watch mode costs while nothing happens: an hour of the program's 600 ms ticks with
// one HTTP probe a minute against a server on loopback (in a child process, so its work
// is not counted), against the same hour of ticks without watching. Time is virtual, the
// probes are real: the hour passes in a few seconds and the CPU time counted is what the
// rounds and the policy took. Also: how long after the probes begin to fail the run
// starts, against --down-after.
//
//   vintalo_watch_bench
//
// Goals: under 0.5 s of CPU per hour, resident memory within 1 MiB of not watching.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>

#include "http/http_client.h"
#include "watch/http_probe.h"
#include "watch/link_state.h"
#include "watch/probe_rounds.h"
#include "watch/watch_loop.h"
#include "watch/watch_policy.h"

namespace {

using namespace vintalo;

constexpr std::int64_t kTickMs = 600;
constexpr std::int64_t kHourMs = 3600000;

class BenchClock final : public Clock {
  public:
    void sleepMs(std::int64_t ms) override { nowMs += ms; }
    double timeOfDay() override { return static_cast<double>(nowMs % 86400000) / 86400000.0; }
    std::int64_t elapsedMs() override { return nowMs; }
    std::int64_t nowMs = 0;
};

class NoSink final : public OutageSink {
  public:
    void outageStarted(const OutageConfirmed&) override {}
    void runMade(const OutageRunVerified&) override {}
    void outageEnded(const OutageRecovered&) override {}
};

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long statusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stol(line.substr(field.size() + 1));
        }
    }
    return -1;
}

// A connectivity check on loopback in a child process: 204 to every request.
pid_t startServer(int& port) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    ::inet_pton(AF_INET, "127.0.0.81", &address.sin_addr);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener, 16) != 0) {
        std::perror("bench server");
        std::exit(1);
    }
    socklen_t length = sizeof address;
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    const pid_t child = ::fork();
    if (child == 0) {
        static const char kAnswer[] =
            "HTTP/1.1 204 No Content\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        for (;;) {
            const int fd = ::accept(listener, nullptr, nullptr);
            if (fd < 0) {
                continue;
            }
            char request[4096];
            static_cast<void>(::recv(fd, request, sizeof request, 0));
            static_cast<void>(::send(fd, kAnswer, sizeof kAnswer - 1, MSG_NOSIGNAL));
            ::close(fd);
        }
    }
    ::close(listener);
    return child;
}

// The program's tick without watch mode: it reads the clock and finds nothing due.
double hourWithoutWatching(BenchClock& clock) {
    const double start = cpuSeconds();
    volatile double sink = 0;
    for (std::int64_t t = 0; t < kHourMs; t += kTickMs) {
        clock.nowMs += kTickMs;
        sink = sink + clock.timeOfDay();
    }
    return cpuSeconds() - start;
}

struct Watched {
    double cpu = 0;
    int rounds = 0;
    bool quiet = true;  // every round passed: nothing logged, nothing decided
};

Watched hourWatching(BenchClock& clock, const std::string& url) {
    SystemLinkState link;
    NoSink sink;
    std::mutex mutex;
    std::condition_variable done;
    int finished = 0;
    std::vector<std::unique_ptr<ProbeCheck>> checks;
    checks.push_back(std::make_unique<HttpProbe>(url, kProbeTimeoutMs));
    ProbeRounds rounds(std::move(checks), link, [&] {
        const std::lock_guard<std::mutex> hold(mutex);
        ++finished;
        done.notify_all();
    });
    WatchPolicy policy(clock, {url}, WatchSettings{}, sink);
    WatchLoop loop(clock, policy, rounds);

    Watched watched;
    const double start = cpuSeconds();
    for (std::int64_t t = 0; t < kHourMs; t += kTickMs) {
        clock.nowMs += kTickMs;
        const WatchDecision decision = loop.tick();
        if (!decision.logLines.empty() || decision.runNow ||
            policy.phase() != WatchPolicy::Phase::Watching) {
            watched.quiet = false;
        }
        if (rounds.busy()) {
            // The round runs within the 600 ms before the next tick.
            std::unique_lock<std::mutex> hold(mutex);
            const int before = finished;
            done.wait(hold, [&] { return finished > before || !rounds.busy(); });
            ++watched.rounds;
        }
    }
    watched.quiet = watched.quiet && loop.tick().logLines.empty();
    watched.cpu = cpuSeconds() - start;
    return watched;
}

// From the moment the probes begin to fail (at each second of a minute) to the run.
void timeToRun() {
    std::int64_t least = INT64_MAX;
    std::int64_t most = 0;
    for (int offset = 0; offset < 60; ++offset) {
        BenchClock clock;
        NoSink sink;
        WatchPolicy policy(clock, {"probe"}, WatchSettings{}, sink);
        const std::int64_t failFrom = 10 * 60000 + offset * 1000;
        for (;;) {
            clock.nowMs = std::max(clock.nowMs, *policy.nextRoundAtMs());
            ProbeRound round;
            round.startedMs = clock.nowMs;
            round.outcomes.push_back({clock.nowMs < failFrom, "", 1});
            clock.nowMs += 50;  // the round's own time
            if (policy.roundDone(round).runNow) {
                least = std::min(least, clock.nowMs - failFrom);
                most = std::max(most, clock.nowMs - failFrom);
                break;
            }
        }
    }
    std::printf(
        "probes fail -> run starts: %.1f s to %.1f s (--down-after 180 s, --probe-every "
        "60 s)\n",
        static_cast<double>(least) / 1000.0, static_cast<double>(most) / 1000.0);
}

}  // namespace

int main() {
    ::signal(SIGPIPE, SIG_IGN);
    int port = 0;
    const pid_t server = startServer(port);
    const std::string url = "http://127.0.0.81:" + std::to_string(port) + "/generate_204";

    // The waiting program holds the script engine's HTTP client from its start: libcurl
    // is set up whether or not it watches.
    const HttpClient programsClient;
    BenchClock clock;
    const long idleRss = statusKiB("VmRSS");
    const double idleCpu = hourWithoutWatching(clock);
    const Watched watched = hourWatching(clock, url);
    const long watchRss = statusKiB("VmRSS");
    const long watchPeak = statusKiB("VmHWM");

    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);

    std::printf("not watching: %.3f s CPU per hour, %ld KiB resident\n", idleCpu, idleRss);
    std::printf(
        "watching, 1 http probe a minute: %.3f s CPU per hour (%d rounds%s), "
        "%ld KiB resident (%+ld KiB; peak %ld KiB)\n",
        watched.cpu, watched.rounds, watched.quiet ? ", all passed" : ", SOME FAILED", watchRss,
        watchRss - idleRss, watchPeak);
    std::printf("goal: < 0.5 s CPU per hour: %s; resident within 1024 KiB: %s\n",
                watched.cpu < 0.5 ? "met" : "MISSED",
                watchRss - idleRss <= 1024 ? "met" : "MISSED");
    timeToRun();
    return watched.cpu < 0.5 && watchRss - idleRss <= 1024 && watched.quiet ? 0 : 1;
}
