#pragma once

#include <cstdint>
#include <memory>

#include "net/console_link.h"
#include "serial/port_lock.h"
#include "serial/serial_device.h"

namespace vintalo {

// The protocol part of one serial line: the reader hands on what the line brings, read no
// faster than the limit; lines go straight to the device from any thread. The line ends
// when the device goes or hangs up (a USB modem that resets itself leaves the bus).
class SerialConnection final : public LinkConnection {
  public:
    static constexpr std::size_t kReadSize = 32768;
    static constexpr int kPollMs = 50;

    SerialConnection(PortLock lock, std::unique_ptr<SerialDevice> device,
                     std::int64_t readBytesPerSecond)
        : lock_(std::move(lock)),
          device_(std::move(device)),
          readBytesPerSecond_(readBytesPerSecond) {}

    const ByteSink* sink() const override { return device_.get(); }
    LinkEnd exchange(LinkIo& io) override;

  private:
    // Declared first, so that the device is closed (and its flock let go) before the lock
    // file is removed.
    PortLock lock_;
    const std::unique_ptr<SerialDevice> device_;
    const std::int64_t readBytesPerSecond_;
};

}  // namespace vintalo
