#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace vintalo {

// The lock of the receive buffer. It is held only for one append, one clear, one
// search with the clear that follows it, or one copy; nothing else is done under it.
using ReceiveBufferLock = std::mutex;

// The data bytes received from the telnet peer since the buffer was last cleared, in
// order of arrival; any byte value may occur. The telnet reader thread appends; the
// script commands search and clear on the user-interface thread.
//
// It keeps at most the last `capacity` bytes: a peer that floods without ever sending
// the awaited text costs bounded memory, and what is dropped is the oldest text,
// which a prompt that is still to come cannot be part of.
class ReceiveBuffer {
  public:
    static constexpr std::size_t kCapacity = 4u << 20;
    static constexpr std::size_t kLastLineBytes = 256;

    explicit ReceiveBuffer(std::size_t capacity = kCapacity);

    void append(std::string_view bytes);
    // Empties the buffer and gives its memory back.
    void clear();
    // Looks for `text`, comparing bytes exactly; if it is there, clears the buffer in
    // the same hold of the lock. An empty text is never found. A search for the same
    // text as the last one, with no clear between them, looks only at the bytes that
    // came since plus the text's length less one before them, so the passes of a long
    // wait cost in all what the received bytes cost once. What was held up to and
    // including the match is kept as the matched text.
    bool findAndClear(std::string_view text);
    // Whether `text` is among the bytes held, which stay; an empty text never is.
    bool contains(std::string_view text) const;
    // The last line the peer sent since the script last sent something (noteSent), of
    // at most kLastLineBytes, with the line end and trailing blanks left off: the prompt
    // that a text sent next answers. A search that finds its text keeps it (the prompt
    // found is still the last line); clear() forgets it.
    std::string lastLine() const;
    // The script is about to send: what the peer says from now on answers that.
    void noteSent();
    // The bytes that the last successful findAndClear cleared, up to and including the
    // text it found (at most the capacity); a later clear() leaves it.
    std::string matchedText() const;
    // A copy of the contents, for tests and diagnostics.
    std::string contents() const;
    std::size_t size() const;
    // The memory held for the contents, at most about twice the capacity.
    std::size_t storageBytes() const;

  private:
    void clearLocked();

    const std::size_t capacity_;
    mutable ReceiveBufferLock lock_;
    // The contents are bytes_[begin_, end): the front is dropped by moving `begin_`
    // and compacted only once that much again has piled up.
    std::string bytes_;
    std::size_t begin_ = 0;
    // Bytes appended since the last clear, and how far of them the last search
    // (for `searchedText_`) has looked without finding it.
    std::uint64_t appended_ = 0;
    std::uint64_t searchedTo_ = 0;
    std::string searchedText_;
    // The last bytes received since the last send, at most kLastLineBytes of them, kept
    // across a search.
    std::string tail_;
    // What the last successful search cleared, up to and including its text.
    std::string matched_;
};

}  // namespace vintalo
