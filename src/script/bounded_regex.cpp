// Wraps PCRE2 so that a search cannot run without end. The constructor compiles the pattern with
// automatic callouts. For each search, firstGroup makes a fresh match context and match data and
// hooks SearchBudget's step counter into them, alongside PCRE2's match, depth and heap limits. It
// then turns the outcome into no match, a captured string or a RegexError. Code owns the compiled
// pattern, so each call starts its own step count and deadline.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "script/bounded_regex.h"

#include <pcre2.h>

#include <chrono>

namespace vintalo {

namespace {

// Falls back to the bare number when PCRE2 cannot give a message for the code into this buffer.
std::string pcre2Message(int code) {
    PCRE2_UCHAR text[256];
    if (pcre2_get_error_message(code, text, sizeof text) < 0) {
        return "error " + std::to_string(code);
    }
    return reinterpret_cast<const char*>(text);
}

// Counts the steps of one search through PCRE2's automatic callouts, which come before
// every item of the pattern at every position tried, and stops it at either limit.
struct SearchBudget {
    std::uint64_t steps = 0;
    std::chrono::steady_clock::time_point deadline;
    bool stopped = false;

    // PCRE2_ERROR_CALLOUT is negative, and PCRE2 abandons the match when a callout returns it;
    // pcre2_match then returns that value. `stopped` lets firstGroup tell this stop apart from
    // other failures.
    static int onStep(pcre2_callout_block*, void* self) {
        auto* budget = static_cast<SearchBudget*>(self);
        ++budget->steps;
        const bool tooMany = budget->steps > BoundedRegex::kMaxSteps;
        // Reading the clock costs more than a step: look every few thousand.
        const bool tooLate =
            (budget->steps & 0xFFF) == 0 && std::chrono::steady_clock::now() >= budget->deadline;
        if (tooMany || tooLate) {
            budget->stopped = true;
            return PCRE2_ERROR_CALLOUT;
        }
        return 0;
    }
};

struct MatchContextFree {
    void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};
struct MatchDataFree {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};

}  // namespace

struct BoundedRegex::Code {
    pcre2_code* code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

// PCRE2_AUTO_CALLOUT is what makes onStep run before every item of the pattern; without it the
// step and time bounds would never apply. The length is passed, so the pattern may hold NUL bytes.
BoundedRegex::BoundedRegex(std::string_view pattern) : code_(std::make_unique<Code>()) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                PCRE2_AUTO_CALLOUT, &error, &offset, nullptr);
    if (code_->code == nullptr) {
        throw RegexError("the regular expression does not compile: " + pcre2Message(error) +
                         " at offset " + std::to_string(offset));
    }
}

BoundedRegex::~BoundedRegex() = default;

std::optional<std::string> BoundedRegex::firstGroup(std::string_view subject) const {
    const std::unique_ptr<pcre2_match_context, MatchContextFree> context(
        pcre2_match_context_create(nullptr));
    const std::unique_ptr<pcre2_match_data, MatchDataFree> data(
        pcre2_match_data_create_from_pattern(code_->code, nullptr));
    if (!context || !data) {
        throw RegexError("out of memory for the regular expression");
    }
    SearchBudget budget;
    // The deadline is set just before matching, so the 500 ms count only this one search.
    budget.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxMs);
    pcre2_set_match_limit(context.get(), kMatchLimit);
    pcre2_set_depth_limit(context.get(), kDepthLimit);
    pcre2_set_heap_limit(context.get(), kHeapLimitKiB);
    pcre2_set_callout(context.get(), &SearchBudget::onStep, &budget);

    // Start offset 0 and no options: the search begins at the subject's first byte.
    const int result = pcre2_match(code_->code, reinterpret_cast<PCRE2_SPTR>(subject.data()),
                                   subject.size(), 0, 0, data.get(), context.get());
    if (result == PCRE2_ERROR_NOMATCH) {
        return std::nullopt;
    }
    // The stop flag must be checked before `result < 0`. Otherwise a budget stop, returned as
    // PCRE2_ERROR_CALLOUT, would read as a generic failure.
    if (budget.stopped || result == PCRE2_ERROR_MATCHLIMIT || result == PCRE2_ERROR_DEPTHLIMIT ||
        result == PCRE2_ERROR_HEAPLIMIT) {
        throw RegexError("the regular expression was stopped: it backtracks too much (more than " +
                         std::to_string(kMaxSteps) + " steps, " + std::to_string(kMaxMs) +
                         " ms, or PCRE2's limit at one position); make it more specific");
    }
    if (result < 0) {
        throw RegexError("the regular expression failed: " + pcre2Message(result));
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    const std::uint32_t groups = pcre2_get_ovector_count(data.get());
    // Group 1 when the pattern has one, else the whole match (group 0).
    std::uint32_t capture = 0;
    std::uint32_t captures = 0;
    pcre2_pattern_info(code_->code, PCRE2_INFO_CAPTURECOUNT, &captures);
    // Both are checked, so offsets[2] and offsets[3] are read only when the match data holds a
    // second pair.
    if (captures > 0 && groups > 1) {
        capture = 1;
    }
    const PCRE2_SIZE begin = offsets[2 * capture];
    const PCRE2_SIZE end = offsets[2 * capture + 1];
    // PCRE2 marks a group that took no part as PCRE2_UNSET. For example, "(a)?b" against "b" gives
    // an empty string rather than nothing. An end before the begin is treated the same way.
    if (begin == PCRE2_UNSET || end < begin) {
        return std::string();
    }
    return std::string(subject.substr(begin, end - begin));
}

}  // namespace vintalo
