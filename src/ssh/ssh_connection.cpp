#include "ssh/ssh_connection.h"

#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "net/read_rate_limit.h"
#include "ssh/known_hosts.h"
#include "ssh/ssh_error.h"
#include "ssh/ssh_host_key.h"
#include "ssh/ssh_session.h"
#include "text/duration_text.h"

namespace vintalo {

namespace {

// How much of the queue one write offers the channel.
constexpr std::size_t kWriteChunk = 32768;

int makeWakeFd() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) {
        throw SshError("Cannot start the SSH console: no event descriptor left.");
    }
    return fd;
}

}  // namespace

SshConnection::SshConnection(TcpConnection connection, SshTarget target, SshOptions options,
                             int librarySeconds, const SshLimits& limits,
                             std::atomic<std::uint64_t>& rounds)
    : connection_(std::move(connection)),
      target_(std::move(target)),
      options_(std::move(options)),
      librarySeconds_(librarySeconds),
      limits_(limits),
      rounds_(rounds),
      wakeFd_(makeWakeFd()) {}

SshConnection::~SshConnection() {
    session_.reset();
    ::close(wakeFd_);
}

void SshConnection::wake() noexcept {
    const std::uint64_t one = 1;
    (void)!::write(wakeFd_, &one, sizeof one);
}

void SshConnection::interrupt(bool opening) noexcept {
    if (opening) {
        connection_.shutdownBoth();
    }
    wake();
}

std::string SshConnection::openTimeoutText(int connectMs) const {
    const Stage stage = stage_.load();
    const char* step = stage == Stage::Greeting  ? "the key exchange"
                       : stage == Stage::HostKey ? "the host key check"
                       : stage == Stage::Login   ? "the login"
                                                 : "the opening of the shell";
    return "Cannot open the SSH console on " + sshPeerText(target_.host, target_.port) +
           ": no answer within " + durationText(connectMs) + " (during " + step + ").";
}

void SshConnection::finishOpening(LinkIo& /*io*/) {
    try {
        // With pins, known_hosts plays no part, not even in the choice of the key type.
        const std::vector<std::string> pins = parseSshPins(options_.pins);
        const std::vector<KnownHostKey> knownKeys =
            pins.empty() ? readKnownHostKeys(options_.knownHostsPath, target_.host, target_.port)
                         : std::vector<KnownHostKey>{};
        session_ =
            std::make_unique<SshSession>(connection_.nativeHandle(), target_.host, target_.port,
                                         target_.user, options_.legacy, knownKeys, librarySeconds_);
        session_->handshake();
        stage_.store(Stage::HostKey);
        // Before any credential: the key must be pinned or known.
        const SshHostKey key = session_->hostKey();
        if (!pins.empty()) {
            if (std::find(pins.begin(), pins.end(), key.fingerprint) == pins.end()) {
                throw SshHostKeyError(SshHostKeyError::Reason::PinMismatch, target_.host,
                                      target_.port, key.fingerprint, key.type,
                                      options_.knownHostsPath);
            }
        } else if (const KnownHostState state = session_->knownHostState(knownKeys);
                   state != KnownHostState::Known) {
            throw SshHostKeyError(
                state == KnownHostState::Changed ? SshHostKeyError::Reason::Changed
                                                 : SshHostKeyError::Reason::Unknown,
                target_.host, target_.port, key.fingerprint, key.type, options_.knownHostsPath);
        }
        stage_.store(Stage::Login);
        session_->logIn(options_, options_.homeDirectory);
        stage_.store(Stage::Shell);
        session_->openShell();
        session_->setNonBlocking();
        stage_.store(Stage::Open);
    } catch (...) {
        session_.reset();
        throw;
    }
}

void SshConnection::writeQueued(SendQueue& queue, std::string& chunk) {
    for (;;) {
        queue.peek(chunk, kWriteChunk);
        if (chunk.empty()) {
            return;
        }
        const int written = ssh_channel_write(session_->channel(), chunk.data(),
                                              static_cast<std::uint32_t>(chunk.size()));
        if (written < 0) {
            throw SshError(session_->errorText());
        }
        if (written == 0) {
            return;  // the peer's window is closed: its adjustment comes as a read
        }
        queue.consume(static_cast<std::size_t>(written));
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

LinkEnd SshConnection::exchange(LinkIo& io) {
    SshSession& session = *session_;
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
        while (!io.stopRequested()) {
            rounds_.fetch_add(1);
            if (writable) {
                try {
                    writeQueued(io.queue(), chunk);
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
                    io.deliver(sink.data);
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
            pollfd entries[] = {{connection_.nativeHandle(), events, 0}, {wakeFd_, POLLIN, 0}};
            const int waitMs = delivered ? 0
                               : pause > 0
                                   ? static_cast<int>(std::min<std::int64_t>(pause, kPollMs))
                                   : kPollMs;
            ::poll(entries, 2, waitMs);
            if ((entries[1].revents & POLLIN) != 0) {
                std::uint64_t count = 0;
                (void)!::read(wakeFd_, &count, sizeof count);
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
    // The session ends here, on the thread that owns it: a goodbye to the server, never
    // a wait.
    session_.reset();
    if (end == PeerEnd::Reset && broken.empty()) {
        broken = "The SSH connection broke.";
    }
    return {end, broken};
}

}  // namespace vintalo
