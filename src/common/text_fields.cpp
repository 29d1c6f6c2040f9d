#include "common/text_fields.h"

#include <algorithm>

namespace vintalo {

std::string textField(std::string_view text, char separator, long long n) {
    if (text.empty() || n < 1) {
        return {};
    }
    // Walk the fields without copying; a missing final separator is implied.
    std::size_t start = 0;
    for (long long i = 1;; ++i) {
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
    long long count = std::count(text.begin(), text.end(), separator);
    if (text.back() != separator) {
        ++count;
    }
    return count;
}

}  // namespace vintalo
