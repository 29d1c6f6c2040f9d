// One script line: the keyword it names, its argument and the number read from it.
// The keyword is the first, in the runner's order, whose text begins the line in lower
// case; the argument is what follows the first blank; numbers agree with a reading
// built on std::from_chars, and every 32-bit value reads back from its decimal and
// hexadecimal forms.
//
// Input: the line's bytes (the first four also make the value that is read back).

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "script/script_line.h"
#include "script/script_number.h"

namespace {

using vintalo::Keyword;
using vintalo::fuzz::check;

// Folds only ASCII A to Z, so bytes above 0x7F stay as they are and the model does not depend on
// the locale.
std::string lowerLetters(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

// Each keyword text is compared with the head of the lowered line in the order allKeywords gives,
// so a shorter text that begins a longer one wins only when it is listed first.
std::optional<Keyword> modelKeyword(std::string_view line) {
    const std::string lower = lowerLetters(line);
    for (const Keyword keyword : vintalo::allKeywords()) {
        if (std::string_view(lower).substr(0, vintalo::keywordText(keyword).size()) ==
            vintalo::keywordText(keyword)) {
            return keyword;
        }
    }
    return std::nullopt;
}

std::int32_t modelNumber(std::string_view text) {
    // Only spaces are skipped, not tabs, and a line of nothing but spaces reads as 0.
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return 0;
    }
    text.remove_prefix(first);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // "0x" is tried before a bare "x", so "0x1F" loses both bytes and its digits are 1F.
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.substr(0, prefix.size()) == prefix) {
            base = 16;
            text.remove_prefix(prefix.size());
            break;
        }
    }
    std::uint64_t value = 0;
    // Parsing into an unsigned type with no sign allowed makes inputs like "--5" or "+-5" fail,
    // and the end test turns trailing text such as "12 " into 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return 0;
    }
    // A hexadecimal number is a 32-bit pattern, negated modulo 2^32: "0xFFFFFFFF" gives -1, and
    // "-$FF" gives 0xFFFFFF01, which is -255.
    if (base == 16) {
        if (value > 0xFFFFFFFFu) {
            return 0;
        }
        const auto pattern = static_cast<std::uint32_t>(value);
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    // A negative decimal may reach 2147483648 for INT32_MIN, while an unsigned "2147483648" gives
    // 0.
    if (value > (negative ? 2147483648u : 2147483647u)) {
        return 0;
    }
    // Negating in 64 bits keeps 2147483648 from overflowing before the narrowing cast.
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value)
                                              : static_cast<std::int64_t>(value));
}

std::string hex(std::uint32_t value) {
    // Eight hexadecimal digits hold any 32-bit value, so to_chars cannot run out of room; it
    // writes lower-case digits with no leading zeros.
    char digits[8];
    const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value, 16);
    return std::string(digits, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(bytes), size);

    check(vintalo::matchKeyword(line) == modelKeyword(line),
          "the first keyword that begins the line");

    const std::string argument = vintalo::commandArgument(line);
    // Only a space counts as the blank here.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) {
        check(argument.empty(), "no argument without a blank");
    } else {
        check(argument == line.substr(blank + 1), "the argument follows the first blank");
    }

    check(vintalo::readScriptNumber(line) == modelNumber(line), "a line reads as the model number");
    check(vintalo::readScriptNumber(argument) == modelNumber(argument),
          "an argument reads as the model number");

    if (size >= 4) {
        std::int32_t value = 0;
        // The first four bytes make the value in host byte order.
        std::memcpy(&value, bytes, sizeof value);
        const auto pattern = static_cast<std::uint32_t>(value);
        check(vintalo::readScriptNumber(std::to_string(value)) == value, "decimal reads back");
        check(vintalo::readScriptNumber("  " + std::to_string(value)) == value,
              "decimal after blanks reads back");
        check(vintalo::readScriptNumber("$" + hex(pattern)) == value, "hexadecimal reads back");
        // Negating twice restores the pattern: for 0x80000000 the text is "-0x80000000", which
        // reads back as INT32_MIN.
        check(vintalo::readScriptNumber("-0x" + hex(0u - pattern)) == value,
              "negated hexadecimal reads back");
    }
    return 0;
}
