#pragma once

// A serial line for tests: two pseudo-terminals joined by socat, each end a terminal
// device reached by a link in the test's folder. The console opens one end (a()); the
// test plays the device on the other (b(), through ModemEnd). Ending socat makes both
// ends vanish, as a USB modem that resets itself leaves the bus.

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>

#include "support/loopback_peer.h"
#include "support/ssh_test_servers.h"

namespace vintalo::test {

class SocatPair {
  public:
    // Why no pair can be made here, or empty.
    static std::string unavailable() {
        return runCommand("command -v socat").empty() ? "no socat (scripts/setup installs it)" : "";
    }

    explicit SocatPair(const std::string& folder)
        : a_(folder + "/a"),
          b_(folder + "/b"),
          process_("exec socat -d -d pty,raw,echo=0,link=" + shellQuoted(a_) +
                       " pty,raw,echo=0,link=" + shellQuoted(b_),
                   folder + "/socat.log") {
        if (!eventually([&] {
                return ::access(a_.c_str(), F_OK) == 0 && ::access(b_.c_str(), F_OK) == 0;
            })) {
            throw std::runtime_error("socat made no pseudo-terminals");
        }
    }

    const std::string& a() const { return a_; }
    const std::string& b() const { return b_; }
    // Ends socat: both terminals go.
    void vanish() { process_.stop(); }

  private:
    std::string a_;
    std::string b_;
    ChildProcess process_;
};

// The device's end of the line, raw, read and written by the test.
class ModemEnd {
  public:
    explicit ModemEnd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC)) {
        if (fd_ < 0) {
            throw std::runtime_error("cannot open " + path);
        }
        termios settings{};
        ::tcgetattr(fd_, &settings);
        ::cfmakeraw(&settings);
        ::tcsetattr(fd_, TCSANOW, &settings);
    }
    ~ModemEnd() { ::close(fd_); }
    ModemEnd(const ModemEnd&) = delete;
    ModemEnd& operator=(const ModemEnd&) = delete;

    void send(std::string_view text) const {
        while (!text.empty()) {
            const ssize_t sent = ::write(fd_, text.data(), text.size());
            if (sent > 0) {
                text.remove_prefix(static_cast<std::size_t>(sent));
            } else if (sent < 0 && errno != EAGAIN) {
                throw std::runtime_error("modem end: write failed");
            } else {
                pollfd entry{fd_, POLLOUT, 0};
                ::poll(&entry, 1, 50);
            }
        }
    }
    // Reads until `text` has come (true), or the time is up or the line has gone (false);
    // what came is kept in received().
    bool awaits(std::string_view text, int timeoutMs = kPeerWaitMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (received_.find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            pollfd entry{fd_, POLLIN, 0};
            if (::poll(&entry, 1, 50) != 1) {
                continue;
            }
            char chunk[4096];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                received_.append(chunk, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EAGAIN) {
                return false;
            }
        }
        return true;
    }
    const std::string& received() const { return received_; }

  private:
    const int fd_;
    std::string received_;
};

}  // namespace vintalo::test
