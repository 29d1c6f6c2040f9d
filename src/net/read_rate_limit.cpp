#include "net/read_rate_limit.h"

#include <algorithm>

namespace vintalo {

ReadRateLimit::ReadRateLimit(std::int64_t bytesPerSecond, std::int64_t nowMs)
    : bytesPerSlice_(std::max<std::int64_t>(1, bytesPerSecond * kSliceMs / 1000)),
      sliceStart_(nowMs) {}

std::int64_t ReadRateLimit::waitMs(std::int64_t nowMs) {
    if (sliceBytes_ < bytesPerSlice_) {
        return 0;
    }
    const std::int64_t left = sliceStart_ + kSliceMs - nowMs;
    if (left > 0) {
        return left;
    }
    sliceStart_ = nowMs;
    sliceBytes_ = 0;
    return 0;
}

std::size_t ReadRateLimit::room(std::size_t most) const {
    const std::int64_t left = std::max<std::int64_t>(1, bytesPerSlice_ - sliceBytes_);
    return static_cast<std::size_t>(std::min<std::int64_t>(left, static_cast<std::int64_t>(most)));
}

void ReadRateLimit::count(std::int64_t nowMs, std::size_t bytes) {
    if (nowMs - sliceStart_ >= kSliceMs) {
        sliceStart_ = nowMs;
        sliceBytes_ = 0;
    }
    sliceBytes_ += static_cast<std::int64_t>(bytes);
}

}  // namespace vintalo
