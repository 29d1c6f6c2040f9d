#pragma once

#include <cstddef>
#include <string_view>

namespace vintalo {

// Where the bytes of a send queue go: a socket or a device, written without waiting.
// Both calls may come from any thread.
class ByteSink {
  public:
    // Writes what is taken at once of `bytes`: the count written (0 when nothing is taken
    // now), or minus the errno of a failure. A peer that has gone gives an error, never a
    // signal.
    virtual std::ptrdiff_t sendSome(std::string_view bytes) const = 0;
    // Waits up to `timeoutMs` until more bytes are taken (or the sink has failed).
    virtual void waitWritable(int timeoutMs) const = 0;

  protected:
    ByteSink() = default;
    ByteSink(const ByteSink&) = default;
    ByteSink& operator=(const ByteSink&) = default;
    ~ByteSink() = default;
};

}  // namespace vintalo
