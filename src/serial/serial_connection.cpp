#include "serial/serial_connection.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>
#include <thread>

#include "common/clock.h"
#include "net/read_rate_limit.h"

namespace vintalo {

LinkEnd SerialConnection::exchange(LinkIo& io) {
    try {
        std::string received(kReadSize, '\0');
        ReadRateLimit rate(readBytesPerSecond_, steadyMs());
        while (!io.stopRequested()) {
            if (const std::int64_t pause = rate.waitMs(steadyMs()); pause > 0) {
                std::this_thread::sleep_for(
                    std::chrono::milliseconds(std::min<std::int64_t>(pause, kPollMs)));
                continue;
            }
            const SerialDevice::Wait wait = device_->waitReadable(kPollMs);
            if (wait == SerialDevice::Wait::TimedOut) {
                continue;
            }
            if (wait == SerialDevice::Wait::Failed) {
                return {PeerEnd::Reset, "The serial line failed."};
            }
            const std::ptrdiff_t count =
                device_->receive(received.data(), rate.room(received.size()));
            if (count > 0) {
                rate.count(steadyMs(), static_cast<std::size_t>(count));
                io.deliver(std::string_view(received.data(), static_cast<std::size_t>(count)));
                continue;
            }
            // The device has gone or hung up: an end by the other side, as a peer's close.
            if (count == -EIO || count == -ENODEV || count == -ENXIO ||
                (count == 0 && wait == SerialDevice::Wait::HungUp)) {
                return {PeerEnd::Closed, ""};
            }
            if (count < 0) {
                return {PeerEnd::Reset,
                        "The serial line broke: " +
                            std::system_category().message(static_cast<int>(-count)) + "."};
            }
        }
    } catch (...) {
        // The data event only appends; should it fail all the same (out of memory),
        // nothing more can be delivered.
        return {PeerEnd::Reset, "The serial console failed."};
    }
    return {};
}

}  // namespace vintalo
