#include "telnet/receive_buffer.h"

#include <cstring>

namespace vintalo {

void ReceiveBuffer::append(std::string_view bytes) {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    bytes_.append(bytes);
}

void ReceiveBuffer::clear() {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    bytes_.clear();
}

bool ReceiveBuffer::findAndClear(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    // memmem runs in linear time whatever the text, so a buffer that has grown large
    // never makes a search slow.
    if (::memmem(bytes_.data(), bytes_.size(), text.data(), text.size()) == nullptr) {
        return false;
    }
    bytes_.clear();
    return true;
}

std::string ReceiveBuffer::contents() const {
    const std::lock_guard<ReceiveBufferLock> hold(lock_);
    return bytes_;
}

}  // namespace vintalo
