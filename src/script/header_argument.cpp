/*
 * Parses an httpheader argument into name and value, split at the first colon and trimmed of
 * spaces and tabs. It also names the headers the program refuses to take from a script.
 */
#include "script/header_argument.h"

#include "text/ascii.h"

namespace vintalo {

namespace {

std::string_view trimmedBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    // first was found, so find_last_not_of cannot return npos here.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool isToken(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (const char c : name) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit &&
            std::string_view("!#$%&'*+-.^_`|~").find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<HeaderArgument> readHeaderArgument(std::string_view argument) {
    const std::size_t colon = argument.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    // Only the first colon splits, so "X-Time: 10:30" gives the name "X-Time" and the value
    // "10:30". A blank name fails isToken.
    const std::string_view name = trimmedBlanks(argument.substr(0, colon));
    if (!isToken(name)) {
        return std::nullopt;
    }
    return HeaderArgument{std::string(name),
                          std::string(trimmedBlanks(argument.substr(colon + 1)))};
}

bool isRefusedHeader(std::string_view name) {
    // The name is compared lowercased, so "HOST" or "Content-length" are refused too.
    const std::string lower = lowerAscii(name);
    return lower == "host" || lower == "content-length" || lower == "authorization";
}

}  // namespace vintalo
