#include "net/receive_buffer.h"

#include <algorithm>
#include <cstring>

namespace vintalo {

namespace {

// A buffer emptied with no more than this reserved keeps its memory for the next
// prompt; anything bigger goes back.
constexpr std::size_t kKeptReserve = 64u << 10;

}  // namespace

ReceiveBuffer::ReceiveBuffer(std::size_t capacity)
    : capacity_(std::max<std::size_t>(capacity, 1)) {}

void ReceiveBuffer::append(std::string_view bytes) {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    if (bytes.size() >= kLastLineBytes) {
        tail_.assign(bytes.substr(bytes.size() - kLastLineBytes));
    } else {
        tail_.append(bytes);
        if (tail_.size() > kLastLineBytes) {
            tail_.erase(0, tail_.size() - kLastLineBytes);
        }
    }
    appended_ += bytes.size();
    if (bytes.size() >= capacity_) {
        bytes.remove_prefix(bytes.size() - capacity_);
        bytes_.assign(bytes.data(), bytes.size());
        begin_ = 0;
        return;
    }
    const std::size_t kept = bytes_.size() - begin_;
    if (kept + bytes.size() > capacity_) {
        begin_ += kept + bytes.size() - capacity_;
    }
    // Storage never holds more than twice the capacity: compacting then moves at most
    // one capacity of bytes for every capacity appended.
    if (bytes_.size() + bytes.size() > 2 * capacity_) {
        bytes_.erase(0, begin_);
        begin_ = 0;
    }
    if (bytes_.size() + bytes.size() > bytes_.capacity()) {
        // Grow by doubling, but never past the most the buffer can hold.
        bytes_.reserve(
            std::min(std::max(2 * bytes_.capacity(), bytes_.size() + bytes.size()), 2 * capacity_));
    }
    bytes_.append(bytes);
}

void ReceiveBuffer::clear() {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    clearLocked();
    tail_.clear();
}

void ReceiveBuffer::clearLocked() {
    if (bytes_.capacity() > kKeptReserve) {
        std::string().swap(bytes_);
    } else {
        bytes_.clear();
    }
    begin_ = 0;
    appended_ = 0;
    searchedTo_ = 0;
    searchedText_.clear();
}

bool ReceiveBuffer::findAndClear(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    const std::size_t size = bytes_.size() - begin_;
    // The stream position of the first byte still held.
    const std::uint64_t first = appended_ - size;
    std::uint64_t from = first;
    if (text == searchedText_ && searchedTo_ > first + (text.size() - 1)) {
        from = searchedTo_ - (text.size() - 1);
    }
    const std::size_t skip = static_cast<std::size_t>(from - first);
    // memmem runs in linear time whatever the text.
    const void* const found =
        ::memmem(bytes_.data() + begin_ + skip, size - skip, text.data(), text.size());
    if (found != nullptr) {
        const std::size_t end =
            static_cast<std::size_t>(static_cast<const char*>(found) - bytes_.data()) + text.size();
        matched_ = bytes_.substr(begin_, end - begin_);
        clearLocked();
        return true;
    }
    if (text != searchedText_) {
        searchedText_.assign(text.data(), text.size());
    }
    searchedTo_ = appended_;
    return false;
}

bool ReceiveBuffer::contains(std::string_view text) const {
    if (text.empty()) {
        return false;
    }
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return ::memmem(bytes_.data() + begin_, bytes_.size() - begin_, text.data(), text.size()) !=
           nullptr;
}

void ReceiveBuffer::noteSent() {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    tail_.clear();
}

std::string ReceiveBuffer::lastLine() const {
    std::string tail;
    {
        const std::lock_guard<ReceiveBufferLock> hold(lock_);
        tail = tail_;
    }
    // Telnet ends a line with CR LF or CR NUL.
    static constexpr std::string_view kLineEnds("\r\n\0", 3);
    const std::size_t end = tail.find_last_not_of(std::string_view(" \t\r\n\0", 5));
    if (end == std::string::npos) {
        return {};
    }
    tail.resize(end + 1);
    const std::size_t lineEnd = tail.find_last_of(kLineEnds);
    return lineEnd == std::string::npos ? tail : tail.substr(lineEnd + 1);
}

std::string ReceiveBuffer::matchedText() const {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return matched_;
}

std::string ReceiveBuffer::contents() const {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return bytes_.substr(begin_);
}

std::size_t ReceiveBuffer::size() const {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return bytes_.size() - begin_;
}

std::size_t ReceiveBuffer::storageBytes() const {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return bytes_.capacity();
}

}  // namespace vintalo
