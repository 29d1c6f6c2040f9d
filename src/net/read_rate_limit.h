#pragma once

#include <cstddef>
#include <cstdint>

namespace vintalo {

// Holds a console reader to a number of bytes a second, counted per tenth of a second.
// A console sends a few kilobytes; a peer that floods is read no faster than this (the
// rest waits in the network, where the transport's own flow control holds it), so it
// costs little CPU time. Times are steady milliseconds, so tests can give their own.
class ReadRateLimit {
  public:
    static constexpr std::int64_t kSliceMs = 100;

    ReadRateLimit(std::int64_t bytesPerSecond, std::int64_t nowMs);

    // How long to wait before the next read, 0 when it may be made now. After a wait
    // of that length the next call starts a new slice and returns 0.
    std::int64_t waitMs(std::int64_t nowMs);
    // The most bytes the next read may take, up to `most`; never 0 once waitMs gave 0.
    std::size_t room(std::size_t most) const;
    // Counts the bytes a read brought.
    void count(std::int64_t nowMs, std::size_t bytes);

  private:
    std::int64_t bytesPerSlice_;
    std::int64_t sliceStart_;
    std::int64_t sliceBytes_ = 0;
};

}  // namespace vintalo
