#include "log/stderr_sink.h"

#include <fcntl.h>
#include <poll.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <thread>

namespace vintalo {

struct StderrSink::State {
    int fd;
    DropNote dropNote;
    std::size_t maxQueuedBytes;

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable drained;
    std::deque<std::string> queue;
    // The bytes queued, and the line being written, which still takes room.
    std::size_t queuedBytes = 0;
    bool writing = false;
    bool stopping = false;
    std::uint64_t droppedSinceNote = 0;
    std::uint64_t droppedTotal = 0;

    // Under the lock.
    bool fits(std::size_t bytes) const { return queuedBytes + bytes <= maxQueuedBytes; }
    void push(std::string line) {
        queuedBytes += line.size();
        queue.push_back(std::move(line));
        wake.notify_one();
    }
    // Puts the note of dropped lines in the queue, if there is room for it.
    bool pushDropNote() {
        std::string note = dropNote(droppedSinceNote);
        if (!fits(note.size())) {
            return false;
        }
        push(std::move(note));
        droppedSinceNote = 0;
        return true;
    }
};

namespace {

std::string plainDropNote(std::uint64_t count) {
    return "vintalo_router: " + std::to_string(count) +
           " log lines were dropped here: standard error took nothing for a while\n";
}

// Writes all of `text`; a descriptor that is gone or broken loses it.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written > 0) {
            done += static_cast<std::size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // Another program made the descriptor non-blocking: wait here, not in the run.
            pollfd entry{fd, POLLOUT, 0};
            ::poll(&entry, 1, -1);
        } else {
            return;
        }
    }
}

}  // namespace

void StderrSink::writeLines(const std::shared_ptr<State>& state) {
    // Signals are for the user-interface thread; a reader that went away (EPIPE) must
    // not end the program with SIGPIPE either, and a pending one stays with this thread.
    sigset_t all;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, nullptr);

    std::unique_lock<std::mutex> lock(state->mutex);
    for (;;) {
        state->wake.wait(lock, [&] { return state->stopping || !state->queue.empty(); });
        if (state->queue.empty()) {
            if (state->fd >= 0) {
                ::close(state->fd);
            }
            return;
        }
        const std::string line = std::move(state->queue.front());
        state->queue.pop_front();
        state->writing = true;
        lock.unlock();
        writeAll(state->fd, line);
        lock.lock();
        state->writing = false;
        state->queuedBytes -= line.size();
        if (state->queue.empty()) {
            state->drained.notify_all();
        }
    }
}

StderrSink::StderrSink(int fd, DropNote dropNote, std::size_t maxQueuedBytes)
    : state_(std::make_shared<State>()) {
    // A descriptor of its own, which the writer closes when it is done: the one given may
    // be closed while a write on it is stuck.
    state_->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    state_->dropNote = dropNote ? std::move(dropNote) : DropNote(plainDropNote);
    state_->maxQueuedBytes = maxQueuedBytes;
    std::thread(&StderrSink::writeLines, state_).detach();
}

StderrSink::~StderrSink() {
    std::unique_lock<std::mutex> lock(state_->mutex);
    if (state_->droppedSinceNote > 0) {
        state_->pushDropNote();
    }
    state_->stopping = true;
    state_->wake.notify_all();
    // The writer ends by itself once the queue is empty; one that is stuck in a write to
    // a full pipe keeps the shared state alive until the process ends.
    state_->drained.wait_for(lock, std::chrono::milliseconds(kDrainMs),
                             [&] { return state_->queue.empty() && !state_->writing; });
}

void StderrSink::write(std::string line) {
    const std::lock_guard<std::mutex> hold(state_->mutex);
    if (state_->droppedSinceNote > 0 && !state_->pushDropNote()) {
        ++state_->droppedSinceNote;
        ++state_->droppedTotal;
        return;
    }
    if (!state_->fits(line.size())) {
        ++state_->droppedSinceNote;
        ++state_->droppedTotal;
        return;
    }
    state_->push(std::move(line));
}

std::uint64_t StderrSink::droppedLines() const {
    const std::lock_guard<std::mutex> hold(state_->mutex);
    return state_->droppedTotal;
}

}  // namespace vintalo
