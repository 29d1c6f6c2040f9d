#include "ssh/ssh_client.h"

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/duration_text.h"
#include "net/read_rate_limit.h"
#include "ssh/known_hosts.h"
#include "ssh/ssh_host_key.h"
#include "ssh/ssh_session.h"

namespace vintalo {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How much of the queue one write offers the channel.
constexpr std::size_t kWriteChunk = 32768;
// Seconds libssh itself waits in one call while opening, beyond the connect limit:
// the limit is kept by shutting the socket down, libssh's own wait only backs it up.
constexpr int kLibraryWaitMarginSeconds = 5;

std::string userHome() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return home;
    }
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "/";
}

}  // namespace

// One connection: the socket, and a way to wake the session's thread when lines are
// queued. Shared by the session's thread and the client, so the socket stays until
// the last of them has let go of it, and can be shut down from either.
struct SshClient::Link {
    explicit Link(TcpConnection tcp)
        : connection(std::move(tcp)), wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
        if (wakeFd < 0) {
            throw SshError("Cannot start the SSH console: no event descriptor left.");
        }
    }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    ~Link() { ::close(wakeFd); }

    void wake() const {
        const std::uint64_t one = 1;
        (void)!::write(wakeFd, &one, sizeof one);
    }
    void drain() const {
        std::uint64_t count = 0;
        (void)!::read(wakeFd, &count, sizeof count);
    }

    TcpConnection connection;
    const int wakeFd;
};

SshClient::SshClient(DataHandler onData, Limits limits)
    : onData_(std::move(onData)), limits_(limits) {}

SshClient::~SshClient() {
    close();
}

void SshClient::open(const SshTarget& target, const SshOptions& options,
                     const WaitHook& whileWaiting) {
    {
        const std::lock_guard<std::mutex> life(lifecycleMutex_);
        if (open_.load()) {
            throw SshError("Already connected.");
        }
        // A connection that the peer ended: its thread has ended; free it before the next.
        release();
        lastConnectionWasOpen_.store(false);
        peerEnd_.store(PeerEnd::None);
    }
    if (target.user.empty()) {
        throw SshError("No user name for the SSH login: write ssh://USER@HOST.");
    }
    if (target.port == 0) {
        throw NetworkError("Invalid port 0.");
    }
    (void)parseSshPins(options.pins);  // a bad pin fails before anything is sent
    SshOptions settled = options;
    if (settled.homeDirectory.empty()) {
        settled.homeDirectory = userHome();
    }
    if (settled.knownHostsPath.empty()) {
        settled.knownHostsPath = settled.homeDirectory + "/.ssh/known_hosts";
    }
    const auto deadline = SteadyClock::now() + std::chrono::milliseconds(limits_.connectMs);
    // No lock is held while connecting: the hook may run anything, this client included.
    auto link = std::make_shared<Link>(
        TcpConnection::connect(target.host, target.port, limits_.connectMs, whileWaiting));
    {
        const std::lock_guard<std::mutex> life(lifecycleMutex_);
        if (open_.load()) {
            throw SshError("Already connected.");
        }
        stopRequested_.store(false);
        {
            const std::lock_guard<std::mutex> hold(stateMutex_);
            stage_ = Stage::Greeting;
            openError_ = nullptr;
            std::string().swap(outgoing_);
            outBegin_ = 0;
            sent_ = 0;
            brokenText_.clear();
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::seconds>(deadline - SteadyClock::now());
        const int librarySeconds =
            static_cast<int>(std::max<std::int64_t>(1, left.count())) + kLibraryWaitMarginSeconds;
        worker_ = std::thread(&SshClient::run, this, link, target, settled, librarySeconds);
        const std::lock_guard<std::mutex> hold(stateMutex_);
        link_ = link;
    }

    // The session's thread opens; this one waits in slices and keeps the limit.
    bool timedOut = false;
    Stage stageAtDeadline = Stage::Greeting;
    try {
        std::unique_lock<std::mutex> hold(stateMutex_);
        while (stage_ != Stage::Open && stage_ != Stage::Failed) {
            if (!timedOut && SteadyClock::now() >= deadline) {
                timedOut = true;
                stageAtDeadline = stage_;
                stopRequested_.store(true);
                link->connection.shutdownBoth();
            }
            changed_.wait_for(hold, std::chrono::milliseconds(kPollMs));
            if (stage_ == Stage::Open || stage_ == Stage::Failed) {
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
    const std::string peer = sshPeerText(target.host, target.port);
    if (timedOut) {
        const char* step = stageAtDeadline == Stage::Greeting  ? "the key exchange"
                           : stageAtDeadline == Stage::HostKey ? "the host key check"
                           : stageAtDeadline == Stage::Login   ? "the login"
                                                               : "the opening of the shell";
        throw NetworkError("Cannot open the SSH console on " + peer + ": no answer within " +
                           durationText(limits_.connectMs) + " (during " + step + ").");
    }
    if (error == nullptr || closedWhileOpening) {
        throw SshError("Not connected.");  // closed while opening
    }
    std::rethrow_exception(error);
}

void SshClient::run(std::shared_ptr<Link> link, SshTarget target, SshOptions options,
                    int timeoutSeconds) {
    const auto reach = [this](Stage stage) {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        stage_ = stage;
    };
    std::unique_ptr<SshSession> session;
    try {
        // With pins, known_hosts plays no part, not even in the choice of the key type.
        const std::vector<std::string> pins = parseSshPins(options.pins);
        const std::vector<KnownHostKey> knownKeys =
            pins.empty() ? readKnownHostKeys(options.knownHostsPath, target.host, target.port)
                         : std::vector<KnownHostKey>{};
        session =
            std::make_unique<SshSession>(link->connection.nativeHandle(), target.host, target.port,
                                         target.user, options.legacy, knownKeys, timeoutSeconds);
        session->handshake();
        reach(Stage::HostKey);
        // Before any credential: the key must be pinned or known.
        const SshHostKey key = session->hostKey();
        if (!pins.empty()) {
            if (std::find(pins.begin(), pins.end(), key.fingerprint) == pins.end()) {
                throw SshHostKeyError(SshHostKeyError::Reason::PinMismatch, target.host,
                                      target.port, key.fingerprint, key.type,
                                      options.knownHostsPath);
            }
        } else if (const KnownHostState state = session->knownHostState(knownKeys);
                   state != KnownHostState::Known) {
            throw SshHostKeyError(
                state == KnownHostState::Changed ? SshHostKeyError::Reason::Changed
                                                 : SshHostKeyError::Reason::Unknown,
                target.host, target.port, key.fingerprint, key.type, options.knownHostsPath);
        }
        reach(Stage::Login);
        session->logIn(options, options.homeDirectory);
        reach(Stage::Shell);
        session->openShell();
        session->setNonBlocking();
    } catch (...) {
        session.reset();
        const std::lock_guard<std::mutex> hold(stateMutex_);
        openError_ = std::current_exception();
        stage_ = Stage::Failed;
        changed_.notify_all();
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        // A time-out or a close that came first wins: the session is ended unused.
        if (stopRequested_.load()) {
            stage_ = Stage::Failed;
        } else {
            stage_ = Stage::Open;
            open_.store(true);
            lastConnectionWasOpen_.store(true);
        }
        changed_.notify_all();
    }
    if (open_.load()) {
        exchange(*session, *link);
    }
}

void SshClient::writeQueued(SshSession& session, std::string& chunk) {
    for (;;) {
        {
            const std::lock_guard<std::mutex> hold(stateMutex_);
            if (outBegin_ == outgoing_.size()) {
                return;
            }
            chunk.assign(outgoing_, outBegin_, std::min(kWriteChunk, outgoing_.size() - outBegin_));
        }
        const int written = ssh_channel_write(session.channel(), chunk.data(),
                                              static_cast<std::uint32_t>(chunk.size()));
        if (written < 0) {
            throw SshError(session.errorText());
        }
        if (written == 0) {
            return;  // the peer's window is closed: its adjustment comes as a read
        }
        const std::lock_guard<std::mutex> hold(stateMutex_);
        outBegin_ += static_cast<std::size_t>(written);
        sent_ += static_cast<std::uint64_t>(written);
        if (outBegin_ == outgoing_.size()) {
            // Whatever a long line took goes back once it has gone.
            std::string().swap(outgoing_);
            outBegin_ = 0;
        }
        changed_.notify_all();
        if (static_cast<std::size_t>(written) < chunk.size()) {
            return;
        }
    }
}

namespace {

// What the channel's data callback takes as libssh decodes the data: no more than
// `room`, so the read rate holds (the rest stays in libssh's buffer, and the peer's
// window opens only as far as data is taken). Taking data as it is decoded loses none
// of it should the connection break right after: libssh refuses reads of its buffer
// then.
struct DataSink {
    std::string data;
    std::size_t room = 0;
};

int collectData(ssh_session /*session*/, ssh_channel /*channel*/, void* data, std::uint32_t length,
                int /*isStderr*/, void* userdata) {
    auto* sink = static_cast<DataSink*>(userdata);
    const std::size_t taken =
        std::min<std::size_t>(length, sink->room - std::min(sink->room, sink->data.size()));
    sink->data.append(static_cast<const char*>(data), taken);
    return static_cast<int>(taken);
}

// Whether libssh holds bytes that the socket has not taken yet, so that the loop must
// wake when it takes more. libssh's own flag for that (SSH_WRITE_PENDING) stays set after
// every write it made until its own poll sees the socket writable, with nothing left to
// write as well: a writable socket would end every wait at once, and a reader that the
// read limit holds back, which calls no libssh function meanwhile, would spin. A flush
// that waits for nothing clears the flag, or tells what is left.
bool libraryHoldsOutput(SshSession& session, DataSink& sink) {
    if ((ssh_get_poll_flags(session.session()) & SSH_WRITE_PENDING) == 0) {
        return false;
    }
    // The flush may decode what has come meanwhile; it stays in libssh's buffer for the
    // next read, within the read limit.
    sink.room = 0;
    return ssh_blocking_flush(session.session(), 0) == SSH_AGAIN;
}

}  // namespace

void SshClient::exchange(SshSession& session, const Link& link) {
    PeerEnd end = PeerEnd::None;
    std::string broken;
    ssh_channel channel = session.channel();
    DataSink sink;
    ssh_channel_callbacks_struct callbacks{};
    callbacks.userdata = &sink;
    callbacks.channel_data_function = collectData;
    ssh_callbacks_init(&callbacks);
    ssh_set_channel_callbacks(channel, &callbacks);
    try {
        ReadRateLimit rate(limits_.readBytesPerSecond, steadyMs());
        std::string chunk;
        std::string buffered(kReadSize, '\0');
        bool writable = true;
        while (!stopRequested_.load()) {
            rounds_.fetch_add(1);
            if (writable) {
                try {
                    writeQueued(session, chunk);
                } catch (const SshError& error) {
                    // A channel that the peer has ended takes no more; what it sent
                    // before is still read below.
                    writable = false;
                    if (ssh_channel_is_eof(channel) == 0 && ssh_channel_is_closed(channel) == 0) {
                        end = PeerEnd::Reset;
                        broken = error.what();
                        break;
                    }
                }
            }
            const std::int64_t pause = rate.waitMs(steadyMs());
            bool delivered = false;
            if (pause == 0) {
                sink.room = rate.room(kReadSize);
                int state = 0;
                for (const int stderrStream : {0, 1}) {
                    // Decodes what has come when nothing is left over in libssh's buffer
                    // (the callback takes it), else reads what is left over.
                    state = ssh_channel_poll(channel, stderrStream);
                    if (state > 0 && sink.data.size() < sink.room) {
                        const int count = ssh_channel_read_nonblocking(
                            channel, buffered.data(),
                            static_cast<std::uint32_t>(sink.room - sink.data.size()), stderrStream);
                        if (count > 0) {
                            sink.data.append(buffered.data(), static_cast<std::size_t>(count));
                        }
                        state = count < 0 ? count : state;
                    }
                    if (state == SSH_ERROR) {
                        break;
                    }
                }
                if (!sink.data.empty()) {
                    rate.count(steadyMs(), sink.data.size());
                    if (onData_ && !stopRequested_.load()) {
                        onData_(sink.data);
                    }
                    sink.data.clear();
                    delivered = true;
                }
                if (state == SSH_ERROR) {
                    end = PeerEnd::Reset;
                    broken = session.errorText();
                    break;
                }
                if (!delivered &&
                    (ssh_channel_is_eof(channel) != 0 || ssh_channel_is_closed(channel) != 0)) {
                    end = PeerEnd::Closed;
                    break;
                }
            }
            // While the read rate holds the reader back, the socket is not watched for
            // reading, or the wait would return at once.
            short events = pause == 0 ? POLLIN : 0;
            if (libraryHoldsOutput(session, sink)) {
                events = static_cast<short>(events | POLLOUT);
            }
            pollfd entries[] = {{link.connection.nativeHandle(), events, 0},
                                {link.wakeFd, POLLIN, 0}};
            const int waitMs = delivered ? 0
                               : pause > 0
                                   ? static_cast<int>(std::min<std::int64_t>(pause, kPollMs))
                                   : kPollMs;
            ::poll(entries, 2, waitMs);
            if ((entries[1].revents & POLLIN) != 0) {
                link.drain();
            }
        }
    } catch (...) {
        // The data event only appends; should it fail all the same (out of memory),
        // nothing more can be delivered, so the connection counts as broken.
        end = PeerEnd::Reset;
        broken = "The SSH console failed.";
    }
    // The sink goes with this frame; the session's end must not reach it.
    ssh_remove_channel_callbacks(channel, &callbacks);
    const std::lock_guard<std::mutex> hold(stateMutex_);
    // An end that this side's close caused is no end by the peer.
    if (!stopRequested_.load()) {
        brokenText_ = broken;
        peerEnd_.store(end);
    }
    open_.store(false);
    changed_.notify_all();
}

void SshClient::close() noexcept {
    const std::lock_guard<std::mutex> life(lifecycleMutex_);
    release();
}

// Asks the session's thread to stop and waits for it: it ends the session (a goodbye
// to the server, never a wait), then the socket is closed once no thread uses it.
void SshClient::release() noexcept {
    std::shared_ptr<Link> link;
    bool opening = false;
    {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        link = link_;
        opening = stage_ != Stage::Open;
    }
    if (link == nullptr) {
        return;
    }
    stopRequested_.store(true);
    // libssh blocks while opening; the end of the socket ends its wait.
    if (opening) {
        link->connection.shutdownBoth();
    }
    link->wake();
    if (worker_.joinable()) {
        worker_.join();
    }
    open_.store(false);
    const std::lock_guard<std::mutex> hold(stateMutex_);
    link_.reset();
}

void SshClient::throwNotConnected() const {
    if (peerEnd_.load() == PeerEnd::Reset) {
        const std::lock_guard<std::mutex> hold(stateMutex_);
        throw SshError(brokenText_.empty() ? "The SSH connection broke." : brokenText_);
    }
    throw SshError(lastConnectionWasOpen_.load() ? "Connection Closed Gracefully."
                                                 : "Not connected.");
}

std::size_t SshClient::writeLine(std::string_view text, const WaitHook& whileWaiting) {
    std::unique_lock<std::mutex> hold(stateMutex_);
    if (!open_.load() || link_ == nullptr) {
        hold.unlock();
        throwNotConnected();
    }
    outgoing_.append(text);
    outgoing_.push_back('\r');
    const std::uint64_t mark = sent_ + (outgoing_.size() - outBegin_);
    link_->wake();
    std::uint64_t lastSent = sent_;
    auto lastProgress = SteadyClock::now();
    for (;;) {
        if (sent_ >= mark) {
            return text.size() + 1;
        }
        if (!open_.load()) {
            hold.unlock();
            if (stopRequested_.load()) {
                throw SshError(
                    "Connection Closed Gracefully.");  // closed while the peer took nothing
            }
            throwNotConnected();
        }
        // Any progress of the channel counts, whoever's bytes it took; only a check made
        // after a wait that saw none can find the limit passed, however long the hook took.
        auto sliceMs = std::chrono::milliseconds(kPollMs);
        if (sent_ != lastSent) {
            lastSent = sent_;
            lastProgress = SteadyClock::now();
        } else if (limits_.sendStallMs > 0) {
            const auto stalled = std::chrono::duration_cast<std::chrono::milliseconds>(
                SteadyClock::now() - lastProgress);
            if (stalled.count() >= limits_.sendStallMs) {
                throw NetworkError(
                    "Cannot write to the connection: the peer has taken nothing for " +
                    durationText(limits_.sendStallMs) + ".");
            }
            sliceMs = std::min(sliceMs, std::chrono::milliseconds(limits_.sendStallMs) - stalled);
        }
        changed_.wait_for(hold, sliceMs);
        if (whileWaiting && sent_ < mark) {
            hold.unlock();
            whileWaiting();
            hold.lock();
        }
    }
}

}  // namespace vintalo
