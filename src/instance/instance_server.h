#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "instance/instance_socket.h"

class QSocketNotifier;
class QTimer;

namespace vintalo {

// Serves the socket of the program that runs a script, inside the event loop: takes each
// connection of a process of this user, reads one request line, answers it through the
// handler and closes. Nothing blocks: a peer that sends nothing is closed after
// kIdleLimitMs, and what the answer asks to do comes after the answer is out, so that a
// run it starts never keeps the asking program waiting.
class InstanceServer final : public QObject {
  public:
    static constexpr int kIdleLimitMs = 5000;
    static constexpr std::size_t kMaxConnections = 16;

    struct Handled {
        std::string answer;
        // Done once the answer is sent, from the event loop.
        std::function<void()> then;
    };
    using Handler = std::function<Handled(const std::string& requestLine)>;

    InstanceServer(UniqueFd listening, Handler handler);
    ~InstanceServer() override;

  private:
    struct Connection;

    void acceptWaiting();
    void readFrom(int fd);
    void close(int fd);
    void closeIdle();

    UniqueFd listening_;
    Handler handler_;
    QSocketNotifier* listenNotifier_ = nullptr;
    QTimer* idleTimer_ = nullptr;
    std::map<int, std::unique_ptr<Connection>> connections_;
};

}  // namespace vintalo
