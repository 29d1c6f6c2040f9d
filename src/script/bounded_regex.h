#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vintalo {

// A regular expression that does not compile, or a search that a limit stopped.
class RegexError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A PCRE2 regular expression (Perl syntax, case-sensitive, bytes rather than UTF-8) whose
// searches are bounded: each start position by PCRE2's match, depth and heap limits, the
// search as a whole by a count of steps and a time limit, so that a pattern that
// backtracks without end stops with an error instead of holding the program.
class BoundedRegex {
  public:
    static constexpr std::uint32_t kMatchLimit = 1000000;
    static constexpr std::uint32_t kDepthLimit = 10000;
    static constexpr std::uint32_t kHeapLimitKiB = 64u << 10;
    static constexpr std::uint64_t kMaxSteps = 50000000;
    static constexpr int kMaxMs = 500;

    // Throws RegexError with PCRE2's reason and the offset where it stopped.
    explicit BoundedRegex(std::string_view pattern);
    ~BoundedRegex();
    BoundedRegex(const BoundedRegex&) = delete;
    BoundedRegex& operator=(const BoundedRegex&) = delete;

    // Of the leftmost match in `subject`: its first group (empty when the group took no
    // part), or the whole match when the pattern has no group; nothing without a match.
    // Throws RegexError when a limit stopped the search.
    std::optional<std::string> firstGroup(std::string_view subject) const;

  private:
    struct Code;
    std::unique_ptr<Code> code_;
};

}  // namespace vintalo
