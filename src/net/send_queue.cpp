#include "net/send_queue.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vintalo {

namespace {

constexpr int kQueueWaitSliceMs = 50;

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

void SendQueue::advanceLocked(std::size_t count) {
    begin_ += count;
    sent_ += static_cast<std::uint64_t>(count);
    if (begin_ == pending_.size()) {
        // Whatever a long line took goes back once it has gone.
        std::string().swap(pending_);
        begin_ = 0;
    }
    if (count > 0) {
        progressed_.notify_all();
    }
}

int SendQueue::flush(const ByteSink& sink) {
    const std::lock_guard<std::mutex> hold(lock_);
    if (begin_ == pending_.size()) {
        return 0;
    }
    const std::ptrdiff_t count = sink.sendSome(std::string_view(pending_).substr(begin_));
    if (count < 0) {
        return static_cast<int>(-count);
    }
    advanceLocked(static_cast<std::size_t>(count));
    return 0;
}

void SendQueue::peek(std::string& chunk, std::size_t most) const {
    const std::lock_guard<std::mutex> hold(lock_);
    chunk.assign(pending_, begin_, std::min(most, pending_.size() - begin_));
}

void SendQueue::consume(std::size_t count) {
    const std::lock_guard<std::mutex> hold(lock_);
    advanceLocked(std::min(count, pending_.size() - begin_));
}

void SendQueue::waitForProgress(std::uint64_t seen, int timeoutMs) {
    std::unique_lock<std::mutex> hold(lock_);
    const std::uint64_t wakes = wakes_;
    progressed_.wait_for(hold, std::chrono::milliseconds(timeoutMs),
                         [&] { return sent_ != seen || wakes_ != wakes; });
}

void SendQueue::wakeWaiters() {
    const std::lock_guard<std::mutex> hold(lock_);
    ++wakes_;
    progressed_.notify_all();
}

int SendQueue::sendUntil(const ByteSink& sink, std::uint64_t mark, const std::atomic<bool>& stop,
                         const WaitHook& whileWaiting) {
    for (;;) {
        if (stop.load()) {
            return ECANCELED;
        }
        if (const int error = flush(sink); error != 0) {
            return error;
        }
        if (sent() >= mark) {
            return 0;
        }
        sink.waitWritable(kQueueWaitSliceMs);
        if (whileWaiting) {
            whileWaiting();
        }
    }
}

}  // namespace vintalo
