#include "net/send_queue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vintalo {

namespace {

constexpr int kWaitSliceMs = 50;

}  // namespace

std::uint64_t SendQueue::enqueue(std::string_view bytes, std::string_view more) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (begin_ == pending_.size()) {
        pending_.clear();
        begin_ = 0;
    }
    // One allocation for both parts: appending the line end alone would regrow a huge
    // line, holding it twice for a moment.
    pending_.reserve(pending_.size() + bytes.size() + more.size());
    pending_.append(bytes);
    pending_.append(more);
    return sent_ + (pending_.size() - begin_);
}

std::uint64_t SendQueue::sent() const {
    const std::lock_guard<std::mutex> hold(lock_);
    return sent_;
}

int SendQueue::flush() {
    const std::lock_guard<std::mutex> hold(lock_);
    if (begin_ == pending_.size()) {
        return 0;
    }
    const std::ptrdiff_t count = connection_.sendSome(std::string_view(pending_).substr(begin_));
    if (count < 0) {
        return static_cast<int>(-count);
    }
    begin_ += static_cast<std::size_t>(count);
    sent_ += static_cast<std::uint64_t>(count);
    if (begin_ == pending_.size()) {
        // Whatever a long line took goes back once it has gone.
        std::string().swap(pending_);
        begin_ = 0;
    }
    return 0;
}

int SendQueue::sendUntil(std::uint64_t mark, int stallMs, const std::atomic<bool>& stop,
                         const WaitHook& whileWaiting) {
    using SteadyClock = std::chrono::steady_clock;
    std::uint64_t lastSent = sent();
    auto lastProgress = SteadyClock::now();
    for (;;) {
        if (stop.load()) {
            return ECANCELED;
        }
        if (const int error = flush(); error != 0) {
            return error;
        }
        const std::uint64_t now = sent();
        if (now >= mark) {
            return 0;
        }
        // Any progress of the socket counts, whoever's bytes it took; only a check made
        // after a send that took nothing can find the limit passed, however long the
        // hook took.
        int sliceMs = kWaitSliceMs;
        if (now != lastSent) {
            lastSent = now;
            lastProgress = SteadyClock::now();
        } else if (stallMs > 0) {
            const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     SteadyClock::now() - lastProgress)
                                     .count();
            if (stalled >= stallMs) {
                return ETIMEDOUT;
            }
            sliceMs = static_cast<int>(std::min<std::int64_t>(sliceMs, stallMs - stalled));
        }
        connection_.waitWritable(sliceMs);
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

}  // namespace vintalo
