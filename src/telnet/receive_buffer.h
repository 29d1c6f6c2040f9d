#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace vintalo {

// The lock of the receive buffer. It is held only for one append, one clear, one
// search with the clear that follows it, or one copy; nothing else is done under it.
using ReceiveBufferLock = std::mutex;

// Every data byte received from the telnet peer since the buffer was last cleared, in
// order of arrival; any byte value may occur. It has no size limit. The telnet reader
// thread appends; the script commands search and clear on the user-interface thread.
class ReceiveBuffer {
  public:
    void append(std::string_view bytes);
    void clear();
    // Looks for `text`, comparing bytes exactly; if it is there, clears the buffer in
    // the same hold of the lock. An empty text is never found.
    bool findAndClear(std::string_view text);
    // A copy of the contents, for tests and diagnostics.
    std::string contents() const;

  private:
    mutable ReceiveBufferLock lock_;
    std::string bytes_;
};

}  // namespace vintalo
