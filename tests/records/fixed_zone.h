#pragma once

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace vintalo::test {

// The local time zone of the test: one hour east of UTC, without summer time (a POSIX
// rule, so that no zone database is needed). Restored when it goes.
class FixedZone {
  public:
    explicit FixedZone(const char* rule = "XST-1") {
        if (const char* old = std::getenv("TZ")) {
            old_ = old;
        }
        ::setenv("TZ", rule, 1);
        ::tzset();
    }
    ~FixedZone() {
        if (old_) {
            ::setenv("TZ", old_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    FixedZone(const FixedZone&) = delete;
    FixedZone& operator=(const FixedZone&) = delete;

  private:
    std::optional<std::string> old_;
};

// 2026-12-15T03:00:00+01:00
inline constexpr std::int64_t kDecember15At0300 = 1797300000000;
inline constexpr std::int64_t kMinuteMs = 60 * 1000;

}  // namespace vintalo::test
