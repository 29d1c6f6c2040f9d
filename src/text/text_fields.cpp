/*
 * Reads fields out of separator-split text and trims blanks, working on string views and copying
 * only the field that is returned.
 */
#include "text/text_fields.h"

#include <algorithm>

namespace vintalo {

std::string textField(std::string_view text, char separator, long long n) {
    if (text.empty() || n < 1) {
        return {};
    }
    // Walk the fields without copying; a missing final separator is implied.
    std::size_t start = 0;
    for (long long i = 1;; ++i) {
        // Reached when n lies beyond the last field: for "a,b," and n 3, start is 4, the text's
        // size, so the result is empty.
        if (start >= text.size()) {
            return {};
        }
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (i == n) {
            return std::string(text.substr(start, end - start));
        }
        start = end + 1;
    }
}

long long fieldCount(std::string_view text, char separator) {
    if (text.empty()) {
        return 0;
    }
    // Each separator ends one field, plus one more for a last field without a separator: "a,,b"
    // has 3 fields, "a,b," has 2, and "," has 1 empty field.
    long long count = std::count(text.begin(), text.end(), separator);
    if (text.back() != separator) {
        ++count;
    }
    return count;
}

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace vintalo
