/*
 * Finds, guards and speaks over the per-script Unix socket through which a later start reaches the
 * program already running that script. instancePlace checks a per-user private folder and derives
 * the socket and lock names from a hash of the script's real path. The first program takes the
 * lock with takeInstanceLock and only then calls listenAt, which may remove a leftover socket
 * file. A later start calls exchangeWithInstance, which checks with peerIsSameUser that the
 * listener runs as this user, sends one message and reads one newline-ended line, all against a
 * single steady-clock deadline.
 */
#include "instance/instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/clock.h"
#include "instance/instance_message.h"

namespace vintalo {

namespace {

// errno is read when this runs, so it must be called right after the failing call, before anything
// else can change errno.
std::string errnoText(const std::string& what) {
    return what + ": " + std::strerror(errno);
}

// Creates `path` with mode 0700 when it is missing, then checks it is a private folder
// of this user.
bool privateFolder(const std::string& path, std::string& error) {
    // EEXIST is let through so an existing folder goes on to the checks below.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        error = errnoText("cannot make " + path);
        return false;
    }
    struct stat facts {};
    // lstat, not stat: a symbolic link at the path is not followed and fails the directory test.
    if (::lstat(path.c_str(), &facts) != 0) {
        error = errnoText("cannot read " + path);
        return false;
    }
    if (!S_ISDIR(facts.st_mode)) {
        error = path + " is not a directory";
        return false;
    }
    if (facts.st_uid != ::geteuid()) {
        error = path + " belongs to another user";
        return false;
    }
    // Any group or other permission bit refuses the folder: 0750 fails, 0700 passes.
    if ((facts.st_mode & 077) != 0) {
        error = path + " is open to other users";
        return false;
    }
    return true;
}

bool socketAddress(const std::string& path, sockaddr_un& address, std::string& error) {
    address = {};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating NUL, which the memcpy copies too. Where sun_path
    // holds 108 bytes, a 107-character path fits and a 108-character one does not.
    if (path.size() >= sizeof address.sun_path) {
        error = "the socket path " + path + " is too long";
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Waits for `events` on `fd` until `deadlineMs`; false on time-out or error.
bool waitFor(int fd, short events, std::int64_t deadlineMs) {
    // The time left is recomputed on every pass, so retries after EINTR never run past the
    // deadline. A poll that times out loops once more and then returns false. A ready result also
    // covers errors and hang-ups, which the caller's next send or recv reports.
    for (;;) {
        const std::int64_t left = deadlineMs - steadyMs();
        if (left <= 0) {
            return false;
        }
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace

std::string instanceName(const std::string& realScriptPath) {
    // FNV-1a, 64 bits: the same in every build, and two scripts of one user never meet.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : realScriptPath) {
        // The byte is taken as unsigned so that characters above 0x7f are not sign-extended before
        // the xor.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char text[24];
    // The zero padding makes the name always 16 hex digits, which with the NUL fits in 24 bytes.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("instance-") + text;
}

std::optional<InstancePlace> instancePlace(const std::string& realScriptPath, std::string& error) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder;
    // XDG_RUNTIME_DIR is used only when it is an absolute path. Otherwise the folder under /tmp
    // carries the effective uid, and privateFolder refuses one that another user made first.
    if (runtime != nullptr && runtime[0] == '/') {
        folder = std::string(runtime) + "/vintalo";
    } else {
        folder = "/tmp/vintalo-" + std::to_string(::geteuid());
    }
    if (!privateFolder(folder, error)) {
        return std::nullopt;
    }
    const std::string base = folder + "/" + instanceName(realScriptPath);
    return InstancePlace{base + ".sock", base + ".lock"};
}

UniqueFd takeInstanceLock(const std::string& lockPath, std::string& error) {
    // O_NOFOLLOW refuses a symbolic link at the lock path, and a missing file is created with mode
    // 0600. Only the lock on the descriptor matters, not the file's contents.
    UniqueFd file(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.valid()) {
        error = errnoText("cannot open " + lockPath);
        return {};
    }
    // LOCK_NB makes a second start fail at once instead of waiting. On EWOULDBLOCK the error is
    // left empty, which tells callers that the lock is held elsewhere rather than broken.
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            error = errnoText("cannot lock " + lockPath);
        }
        return {};
    }
    return file;
}

UniqueFd listenAt(const std::string& socketPath, std::string& error) {
    sockaddr_un address{};
    if (!socketAddress(socketPath, address, error)) {
        return {};
    }
    // Non-blocking, so an accept on it returns at once when no connection is waiting.
    UniqueFd listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!listening.valid()) {
        error = errnoText("cannot make a socket");
        return {};
    }
    // Left behind by a program that died: the lock says nobody serves it.
    ::unlink(socketPath.c_str());
    // bind fails when a file already exists at the path, which is why the unlink above must come
    // first.
    if (::bind(listening.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = errnoText("cannot bind " + socketPath);
        return {};
    }
    // Nobody else can reach it in the private folder anyway; the mode says so as well.
    ::chmod(socketPath.c_str(), 0600);
    // Up to 16 pending connections queue here; beyond that a client's connect waits, bounded by
    // its send time-out.
    if (::listen(listening.get(), 16) != 0) {
        error = errnoText("cannot listen at " + socketPath);
        return {};
    }
    return listening;
}

bool peerIsSameUser(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    // Any failure, or a reply of the wrong size, counts as another user.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials) {
        return false;
    }
    return credentials.uid == ::geteuid();
}

InstanceExchange exchangeWithInstance(const std::string& socketPath, const std::string& message,
                                      int timeoutMs) {
    InstanceExchange result;
    // One deadline set here covers the send and the read of the answer together.
    const std::int64_t deadline = steadyMs() + timeoutMs;
    sockaddr_un address{};
    if (!socketAddress(socketPath, address, result.error)) {
        return result;
    }
    UniqueFd socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!socket.valid()) {
        result.error = errnoText("cannot make a socket");
        return result;
    }
    // A local connect waits only while the program's queue of connections is full, and
    // no longer than the send time-out; the rest goes without blocking.
    timeval limit{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    ::setsockopt(socket.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    if (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // ENOENT means there is no socket file and ECONNREFUSED means a file with no listener.
        // Only these two set nobodyListens; other failures leave it false.
        result.nobodyListens = errno == ENOENT || errno == ECONNREFUSED;
        result.error = result.nobodyListens ? "nobody listens at " + socketPath
                                            : errnoText("cannot connect to " + socketPath);
        return result;
    }
    ::fcntl(socket.get(), F_SETFL, ::fcntl(socket.get(), F_GETFL) | O_NONBLOCK);
    // The folder is private, but a socket found there is trusted only from this user.
    if (!peerIsSameUser(socket.get())) {
        result.error = "the program at " + socketPath + " runs as another user";
        return result;
    }
    std::size_t sent = 0;
    while (sent < message.size()) {
        const ssize_t wrote =
            ::send(socket.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += static_cast<std::size_t>(wrote);
        } else if (wrote < 0 && errno != EAGAIN && errno != EINTR) {
            // ECONNREFUSED here marks the program as gone, like a failed connect.
            result.nobodyListens = errno == ECONNREFUSED;
            result.error = errnoText("cannot write to the running program");
            return result;
        } else if (!waitFor(socket.get(), POLLOUT, deadline)) {
            result.error = "the running program takes no request";
            return result;
        }
    }
    std::string answer;
    char buffer[4096];
    while (answer.find('\n') == std::string::npos) {
        if (!waitFor(socket.get(), POLLIN, deadline)) {
            result.error = "no answer from the running program within " +
                           std::to_string(timeoutMs / 1000) + " s";
            return result;
        }
        const ssize_t got = ::recv(socket.get(), buffer, sizeof buffer, 0);
        if (got == 0) {
            result.error = "the running program closed the connection without an answer";
            return result;
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EINTR) {
                continue;
            }
            result.error = errnoText("cannot read the running program's answer");
            return result;
        }
        answer.append(buffer, static_cast<std::size_t>(got));
        // The size is checked after appending, so the text can grow by up to one buffer past the
        // limit before it is refused.
        if (answer.size() > kMaxInstanceMessage) {
            result.error = "the running program's answer is too long";
            return result;
        }
    }
    // Keeps everything up to and including the first newline and drops any bytes after it.
    result.answer = answer.substr(0, answer.find('\n') + 1);
    return result;
}

}  // namespace vintalo
