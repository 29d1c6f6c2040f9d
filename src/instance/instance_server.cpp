#include "instance/instance_server.h"

#include <sys/socket.h>

#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <vector>

#include "common/clock.h"
#include "instance/instance_message.h"

namespace vintalo {

struct InstanceServer::Connection {
    UniqueFd fd;
    std::string received;
    QSocketNotifier* notifier = nullptr;
    std::int64_t openedMs = 0;
};

InstanceServer::InstanceServer(UniqueFd listening, Handler handler)
    : listening_(std::move(listening)), handler_(std::move(handler)) {
    listenNotifier_ = new QSocketNotifier(listening_.get(), QSocketNotifier::Read, this);
    connect(listenNotifier_, &QSocketNotifier::activated, this, [this] { acceptWaiting(); });
    idleTimer_ = new QTimer(this);
    idleTimer_->setInterval(kIdleLimitMs / 2);
    connect(idleTimer_, &QTimer::timeout, this, [this] { closeIdle(); });
}

InstanceServer::~InstanceServer() = default;

void InstanceServer::acceptWaiting() {
    for (;;) {
        UniqueFd fd(::accept4(listening_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!fd.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;  // nothing more waits; the next one wakes the notifier again
        }
        // Only this user's programs may hand over a start; anyone else's connection is
        // closed unread. So is one beyond the limit: its program says it got no answer.
        if (!peerIsSameUser(fd.get()) || connections_.size() >= kMaxConnections) {
            continue;
        }
        auto connection = std::make_unique<Connection>();
        const int key = fd.get();
        connection->fd = std::move(fd);
        connection->openedMs = steadyMs();
        connection->notifier = new QSocketNotifier(key, QSocketNotifier::Read, this);
        connect(connection->notifier, &QSocketNotifier::activated, this,
                [this, key] { readFrom(key); });
        connections_[key] = std::move(connection);
        if (!idleTimer_->isActive()) {
            idleTimer_->start();
        }
    }
}

void InstanceServer::readFrom(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    Connection& connection = *found->second;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;  // the rest comes later
        }
        if (got <= 0) {
            close(fd);  // gone before a whole line came
            return;
        }
        connection.received.append(buffer, static_cast<std::size_t>(got));
        const std::size_t end = connection.received.find('\n');
        if (end != std::string::npos) {
            break;
        }
        if (connection.received.size() > kMaxInstanceMessage) {
            close(fd);
            return;
        }
    }
    const std::string line = connection.received.substr(0, connection.received.find('\n') + 1);
    Handled handled = handler_(line);
    // The answer is small and the socket's buffer empty: it goes in one piece, or not at all.
    ::send(fd, handled.answer.data(), handled.answer.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    close(fd);
    if (handled.then) {
        QTimer::singleShot(0, this, std::move(handled.then));
    }
}

void InstanceServer::close(int fd) {
    const auto found = connections_.find(fd);
    if (found == connections_.end()) {
        return;
    }
    // The notifier may be the one whose signal runs now: it goes once that is over.
    found->second->notifier->setEnabled(false);
    found->second->notifier->deleteLater();
    connections_.erase(found);
    if (connections_.empty()) {
        idleTimer_->stop();
    }
}

void InstanceServer::closeIdle() {
    const std::int64_t now = steadyMs();
    std::vector<int> idle;
    for (const auto& [fd, connection] : connections_) {
        if (now - connection->openedMs >= kIdleLimitMs) {
            idle.push_back(fd);
        }
    }
    for (const int fd : idle) {
        close(fd);
    }
}

}  // namespace vintalo
