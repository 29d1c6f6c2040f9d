#include "common/secret_mask.h"

#include <array>

#include "common/ascii.h"

namespace vintalo {

namespace {

bool isSchemeChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '-' || c == '.';
}

bool isSlash(char c) {
    return c == '/' || c == '\\';
}

bool endsAuthority(char c) {
    return isSlash(c) || c == '?' || c == '#' || static_cast<unsigned char>(c) <= ' ';
}

}  // namespace

std::string maskUrlPasswords(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        // A scheme name, ":" and two slashes (backslashes count, as for requests).
        const std::size_t colon = text.find(':', pos);
        if (colon == std::string_view::npos || colon + 2 >= text.size() ||
            !isSlash(text[colon + 1]) || !isSlash(text[colon + 2]) || colon == 0 ||
            !isSchemeChar(text[colon - 1])) {
            const std::size_t next = colon == std::string_view::npos ? text.size() : colon + 1;
            out.append(text.substr(pos, next - pos));
            pos = next;
            continue;
        }
        const std::size_t start = colon + 3;
        std::size_t end = start;
        while (end < text.size() && !endsAuthority(text[end])) {
            ++end;
        }
        const std::string_view authority = text.substr(start, end - start);
        const std::size_t at = authority.rfind('@');
        const std::size_t split =
            at == std::string_view::npos ? std::string_view::npos : authority.find(':');
        out.append(text.substr(pos, start - pos));
        if (split != std::string_view::npos && split < at) {
            out.append(authority.substr(0, split + 1));
            out.append(kSecretMask);
            out.append(authority.substr(at));
        } else {
            out.append(authority);
        }
        pos = end;
    }
    return out;
}

std::string maskAuthorization(std::string_view text) {
    static constexpr std::string_view kName = "authorization";
    const std::string lower = lowerAscii(text);
    std::string out;
    std::size_t pos = 0;
    for (std::size_t found = lower.find(kName); found != std::string::npos;
         found = lower.find(kName, pos)) {
        std::size_t value = found + kName.size();
        while (value < text.size() && text[value] == ' ') {
            ++value;
        }
        if (value >= text.size() || (text[value] != ':' && text[value] != '=')) {
            out.append(text.substr(pos, value - pos));
            pos = value;
            continue;
        }
        std::size_t lineEnd = text.find_first_of("\r\n", value);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        out.append(text.substr(pos, value + 1 - pos));
        out.append(" ");
        out.append(kSecretMask);
        pos = lineEnd;
    }
    out.append(text.substr(pos));
    return out;
}

std::string maskSecrets(std::string_view text) {
    return maskAuthorization(maskUrlPasswords(text));
}

bool looksLikePasswordPrompt(std::string_view text) {
    static constexpr std::array<std::string_view, 4> kWords = {"pass", "senha", "pin", "palavra"};
    const std::string lower = lowerAscii(text);
    for (std::string_view word : kWords) {
        if (lower.find(word) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace vintalo
