#include "net/console_link.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "text/duration_text.h"

namespace vintalo {

namespace {

// How long one wait lasts before the caller's hook runs again.
constexpr int kWaitSliceMs = 50;

}  // namespace

// One connection: its protocol part and the bytes waiting to go out. Shared by the link
// thread and the writers, so it stays until the last of them has let go of it.
struct ConsoleLink::Link {
    explicit Link(std::unique_ptr<LinkConnection> made) : connection(std::move(made)) {}
    std::unique_ptr<LinkConnection> connection;
    SendQueue queue;
};

void LinkIo::deliver(std::string_view data) const {
    if (!data.empty() && onData_ && !stop_.load()) {
        onData_(data);
    }
}

std::string LinkConnection::openTimeoutText(int connectMs) const {
    return "Cannot open the console: no answer within " + durationText(connectMs) + ".";
}

ConsoleLink::ConsoleLink(ConsoleDataHandler onData, std::string lineEnd, int connectMs,
                         int sendStallMs)
    : onData_(std::move(onData)),
      lineEnd_(std::move(lineEnd)),
      connectMs_(connectMs),
      sendStallMs_(sendStallMs) {}

ConsoleLink::~ConsoleLink() {
    close();
}

void ConsoleLink::beginOpen() {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    if (open_.load()) {
        fail("Already connected.");
    }
    // A connection that the peer ended: its thread has ended; free it before the next.
    release();
    lastConnectionWasOpen_.store(false);
    peerEnd_.store(PeerEnd::None);
}

void ConsoleLink::startLink(std::unique_ptr<LinkConnection> connection,
                            SteadyClock::time_point deadline, const WaitHook& whileWaiting) {
    auto link = std::make_shared<Link>(std::move(connection));
    const bool opensOnLinkThread = link->connection->opensOnLinkThread();
    {
        const std::lock_guard<std::mutex> life(lifecycleMutex_);
        if (open_.load()) {
            fail("Already connected.");
        }
        stopRequested_.store(false);
        {
            const std::lock_guard<std::mutex> hold(stateMutex_);
            stage_ = opensOnLinkThread ? Stage::Opening : Stage::Open;
            openError_ = nullptr;
            brokenText_.clear();
            link_ = link;
        }
        if (!opensOnLinkThread) {
            open_.store(true);
            lastConnectionWasOpen_.store(true);
        }
        try {
            worker_ = std::thread(&ConsoleLink::run, this, link);
        } catch (...) {
            open_.store(false);
            lastConnectionWasOpen_.store(false);
            const std::lock_guard<std::mutex> hold(stateMutex_);
            stage_ = Stage::Ended;
            link_.reset();
            throw;
        }
    }
    if (!opensOnLinkThread) {
        return;
    }

    // The link thread opens; this one waits in slices and keeps the limit.
    bool timedOut = false;
    std::string timeoutText;
    try {
        std::unique_lock<std::mutex> hold(stateMutex_);
        while (stage_ == Stage::Opening) {
            if (!timedOut && SteadyClock::now() >= deadline) {
                timedOut = true;
                timeoutText = link->connection->openTimeoutText(connectMs_);
                stopRequested_.store(true);
                link->connection->interrupt(true);
            }
            changed_.wait_for(hold, std::chrono::milliseconds(kWaitSliceMs));
            if (stage_ != Stage::Opening) {
                break;
            }
            if (whileWaiting) {
                hold.unlock();
                whileWaiting();
                hold.lock();
            }
        }
        if (stage_ == Stage::Open) {
            return;
        }
    } catch (...) {
        // The hook failed: the attempt ends with it.
        close();
        throw;
    }
    // A stop that was asked for before this point came from a close during the wait.
    const bool closedWhileOpening = stopRequested_.load() && !timedOut;
    std::exception_ptr error;
    {
        const std::lock_guard<std::mutex> life(lifecycleMutex_);
        release();
        const std::lock_guard<std::mutex> hold(stateMutex_);
        error = openError_;
    }
    if (timedOut) {
        throw NetworkError(timeoutText);
    }
    if (error == nullptr || closedWhileOpening) {
        fail("Not connected.");  // closed while opening
    }
    std::rethrow_exception(error);
}

void ConsoleLink::run(std::shared_ptr<Link> link) {
    LinkIo linkIo(stopRequested_, onData_, link->queue);
    if (link->connection->opensOnLinkThread()) {
        try {
            link->connection->finishOpening(linkIo);
        } catch (...) {
            const std::lock_guard<std::mutex> hold(stateMutex_);
            openError_ = std::current_exception();
            stage_ = Stage::Ended;
            changed_.notify_all();
            return;
        }
        const std::lock_guard<std::mutex> hold(stateMutex_);
        // A time-out or a close that came first wins: the connection ends unused.
        if (stopRequested_.load()) {
            stage_ = Stage::Ended;
        } else {
            stage_ = Stage::Open;
            open_.store(true);
            lastConnectionWasOpen_.store(true);
        }
        changed_.notify_all();
    }
    if (!open_.load()) {
        return;
    }
    LinkEnd end;
    try {
        end = link->connection->exchange(linkIo);
    } catch (...) {
        // Nothing more can be handed on: the connection counts as broken.
        end = {PeerEnd::Reset, "The connection failed."};
    }
    {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        // An end that this side's close caused is no end by the peer.
        if (!stopRequested_.load()) {
            brokenText_ = std::move(end.text);
            peerEnd_.store(end.end);
        }
        open_.store(false);
        changed_.notify_all();
    }
    // A writer waiting for the link thread to send sees the end at once.
    link->queue.wakeWaiters();
}

void ConsoleLink::close() noexcept {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    release();
}

// Asks the link thread to stop, ends what it may block in, waits for it, then lets go of
// the connection: it is ended once no thread uses it any more, so a descriptor can never
// be reused under a reader's or writer's feet.
void ConsoleLink::release() noexcept {
    std::shared_ptr<Link> link;
    bool opening = false;
    {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        link = link_;
        opening = stage_ == Stage::Opening;
    }
    if (link == nullptr) {
        return;
    }
    stopRequested_.store(true);
    link->connection->interrupt(opening);
    link->connection->wake();
    if (worker_.joinable()) {
        worker_.join();
    }
    open_.store(false);
    const std::lock_guard<std::mutex> hold(stateMutex_);
    link_.reset();
}

void ConsoleLink::fail(const std::string& text) const {
    raise(text);
    // raise throws; should a transport's not, the text goes out all the same.
    throw NetworkError(text);
}

std::shared_ptr<ConsoleLink::Link> ConsoleLink::currentLink() const {
    const std::lock_guard<std::mutex> hold(stateMutex_);
    return link_;
}

void ConsoleLink::throwNotConnected() const {
    if (peerEnd_.load() == PeerEnd::Reset) {
        std::string text;
        {
            const std::lock_guard<std::mutex> hold(stateMutex_);
            text = brokenText_;
        }
        fail(text.empty() ? "The connection broke." : text);
    }
    fail(lastConnectionWasOpen_.load() ? "Connection Closed Gracefully." : "Not connected.");
}

std::size_t ConsoleLink::writeLine(std::string_view text, const WaitHook& whileWaiting) {
    const std::shared_ptr<Link> link = currentLink();
    if (!open_.load() || link == nullptr) {
        throwNotConnected();
    }
    SendQueue& queue = link->queue;
    const ByteSink* const sink = link->connection->sink();
    const std::uint64_t mark = queue.enqueue(text, lineEnd_);
    link->connection->wake();
    std::uint64_t lastSent = queue.sent();
    auto lastProgress = SteadyClock::now();
    for (;;) {
        if (stopRequested_.load()) {
            fail("Connection Closed Gracefully.");  // closed while the peer took nothing
        }
        if (sink != nullptr) {
            if (const int error = queue.flush(*sink); error != 0) {
                throw NetworkError("Cannot write to the connection: " +
                                   std::system_category().message(error));
            }
        }
        const std::uint64_t sent = queue.sent();
        if (sent >= mark) {
            return text.size() + lineEnd_.size();
        }
        if (!open_.load()) {
            throwNotConnected();
        }
        // Any progress counts, whoever's bytes were taken; only a check made after a wait
        // that saw none can find the limit passed, however long the hook took.
        int sliceMs = kWaitSliceMs;
        if (sent != lastSent) {
            lastSent = sent;
            lastProgress = SteadyClock::now();
        } else if (sendStallMs_ > 0) {
            const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     SteadyClock::now() - lastProgress)
                                     .count();
            if (stalled >= sendStallMs_) {
                throw NetworkError(
                    "Cannot write to the connection: the peer has taken nothing for " +
                    durationText(sendStallMs_) + ".");
            }
            sliceMs = static_cast<int>(std::min<std::int64_t>(sliceMs, sendStallMs_ - stalled));
        }
        if (sink != nullptr) {
            sink->waitWritable(sliceMs);
        } else {
            queue.waitForProgress(sent, sliceMs);
        }
        if (whileWaiting && queue.sent() < mark) {
            whileWaiting();
        }
    }
}

}  // namespace vintalo
