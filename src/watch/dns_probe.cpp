/*
 * Runs a host-name look-up with a time-out by handing the blocking resolve function to a detached
 * thread. The thread and run() share one LookUp through a shared_ptr, so whichever finishes last
 * frees it. The thread stores the result and `done` under the mutex and notifies, while run()
 * waits on the condition with the time-out. pending_ keeps the latest look-up so the next run can
 * fail at once while it is still unfinished.
 */
#include "watch/dns_probe.h"

#include <netdb.h>
#include <sys/socket.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "text/duration_text.h"

namespace vintalo {

// One look-up, shared by the probe and the thread that makes it, so either may go first.
struct DnsProbe::LookUp {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<std::string> error;
};

DnsProbe::DnsProbe(std::string name, int timeoutMs, Resolve resolve)
    : name_(std::move(name)), timeoutMs_(timeoutMs), resolve_(std::move(resolve)) {}

// Only whether any address of any family came back matters; the list itself is freed unread.
std::optional<std::string> DnsProbe::systemResolve(const std::string& name) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr) {
        return std::string("no address for \"") + name + "\": " + ::gai_strerror(status);
    }
    ::freeaddrinfo(found);
    return std::nullopt;
}

ProbeOutcome DnsProbe::run() {
    const auto start = std::chrono::steady_clock::now();
    ProbeOutcome outcome;
    const auto finish = [&]() {
        outcome.ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - start)
                         .count();
        return outcome;
    };
    // A run after a time-out fails here without starting another thread until the earlier look-up
    // has set `done`.
    if (pending_) {
        const std::lock_guard<std::mutex> hold(pending_->mutex);
        if (!pending_->done) {
            outcome.error = "the previous look-up of \"" + name_ + "\" has not ended yet";
            return finish();
        }
    }
    auto lookUp = std::make_shared<LookUp>();
    try {
        // The thread gets copies of resolve_ and name_ and its own shared_ptr, so it touches
        // nothing of the probe, which may be destroyed before the thread ends.
        std::thread([lookUp, resolve = resolve_, name = name_] {
            std::optional<std::string> error = resolve(name);
            const std::lock_guard<std::mutex> hold(lookUp->mutex);
            lookUp->error = std::move(error);
            lookUp->done = true;
            lookUp->ended.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        outcome.error = std::string("cannot start a look-up: ") + e.what();
        return finish();
    }
    pending_ = lookUp;

    std::unique_lock<std::mutex> hold(lookUp->mutex);
    // The predicate covers a thread that finished before the wait began, as well as spurious
    // wake-ups.
    if (!lookUp->ended.wait_for(hold, std::chrono::milliseconds(timeoutMs_),
                                [&] { return lookUp->done; })) {
        // On a time-out the look-up stays in pending_ and the thread goes on alone.
        outcome.error = "no answer for \"" + name_ + "\" within " + durationText(timeoutMs_);
    } else if (lookUp->error) {
        outcome.error = *lookUp->error;
    } else {
        outcome.passed = true;
    }
    return finish();
}

}  // namespace vintalo
