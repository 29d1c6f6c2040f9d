#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "net/byte_sink.h"

namespace vintalo {

// An open serial line: a terminal device in raw mode, 8 data bits, no parity, one stop
// bit, no flow control, at a rate of the fixed table, locked against other users of it
// (flock on the descriptor). Reads and writes never wait; closed when the object goes.
//
// The calls are plain system calls on a descriptor that stays the same for the object's
// life, so one thread may read while another writes.
class SerialDevice final : public ByteSink {
  public:
    // Opens `path` (O_NOCTTY, O_NONBLOCK, O_CLOEXEC) and sets the line up at `speed` (a
    // termios constant, see baudSpeed). Throws SerialError naming `path`: it cannot be
    // opened (missing, not allowed), it is no character device (a regular file, a FIFO:
    // refused before opening, and what was opened is checked again), no terminal, or
    // another program has locked it.
    SerialDevice(const std::string& path, unsigned speed);
    SerialDevice(const SerialDevice&) = delete;
    SerialDevice& operator=(const SerialDevice&) = delete;
    ~SerialDevice();

    enum class Wait { Readable, TimedOut, HungUp, Failed };
    // Waits up to `timeoutMs` for bytes to read or for the line's end.
    Wait waitReadable(int timeoutMs) const;
    // Reads what has arrived, at most `size` bytes: the count read, 0 when nothing has
    // arrived, or minus the errno of a failure (EIO: the device has gone or hung up).
    std::ptrdiff_t receive(char* buffer, std::size_t size) const;

    std::ptrdiff_t sendSome(std::string_view bytes) const override;
    void waitWritable(int timeoutMs) const override;

  private:
    int fd_ = -1;
};

// What kind of file `mode` is, for a refusal: "a regular file", "a FIFO", ...
std::string fileKindText(unsigned mode);

// Throws SerialError naming `path` unless it is a character device (links followed),
// without opening it: opening a FIFO or another odd file is already an act.
void requireCharacterDevice(const std::string& path);

}  // namespace vintalo
