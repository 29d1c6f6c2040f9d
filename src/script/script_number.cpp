/*
 * Parses a script number along two paths, hexadecimal as an unsigned pattern and decimal as a
 * signed value, and returns 0 as soon as anything is rejected.
 */
#include "script/script_number.h"

#include "text/hex_text.h"

namespace vintalo {

std::int32_t readScriptNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    const std::string_view rest = text.substr(i);
    std::size_t prefix = 0;
    // A lone "x" or "$" leaves no digits and reads as 0, while "0" alone is read as decimal.
    if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        prefix = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        prefix = 2;
    }

    const std::string_view digits = rest.substr(prefix);
    if (digits.empty()) {
        return 0;
    }

    if (prefix > 0) {
        std::uint64_t value = 0;
        for (char c : digits) {
            const int d = hexDigitValue(c);
            if (d < 0) {
                return 0;
            }
            value = value * 16 + static_cast<std::uint64_t>(d);
            // Checked after every digit, so value cannot overflow; leading zeros pass
            // ("$000000001" is 1).
            if (value > 0xFFFFFFFFu) {
                return 0;
            }
        }
        std::uint32_t pattern = static_cast<std::uint32_t>(value);
        if (negative) {
            // The negation wraps in unsigned arithmetic: "-$1" gives 0xFFFFFFFF, which is -1.
            pattern = 0u - pattern;
        }
        return static_cast<std::int32_t>(pattern);
    }

    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return 0;
        }
        value = value * 10 + (c - '0');
        // 2147483648 is let through so that "-2147483648" can be read; without a minus it is
        // refused below.
        if (value > 2147483648LL) {
            return 0;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > 2147483647LL) {
        return 0;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace vintalo
