#include "install/systemd_unit_text.h"

namespace vintalo {

namespace {

// True for text free of control characters and made of whole UTF-8 sequences (no
// overlong forms, surrogates or values above U+10FFFF).
bool isUnitSafe(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned long value = 0;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
            value = byte & 0x1Fu;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            value = byte & 0x0Fu;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            value = byte & 0x07u;
        } else {
            return false;
        }
        if (i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            value = (value << 6) | (next & 0x3Fu);
        }
        if ((length == 3 && (value < 0x800 || (value >= 0xD800 && value <= 0xDFFF))) ||
            (length == 4 && (value < 0x10000 || value > 0x10FFFF))) {
            return false;
        }
        i += length;
    }
    return true;
}

}  // namespace

std::optional<std::string> unitValue(std::string_view text) {
    if (!isUnitSafe(text)) {
        return std::nullopt;
    }
    std::string value;
    for (const char c : text) {
        value += c;
        if (c == '%') {
            value += '%';
        }
    }
    return value;
}

std::optional<std::string> unitExecProgram(std::string_view path) {
    if (path.empty() || path.front() != '/' ||
        path.find_first_of("\"'\\") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> value = unitValue(path);
    if (!value) {
        return std::nullopt;
    }
    return "\"" + *value + "\"";
}

std::optional<std::string> unitExecArgument(std::string_view text) {
    if (!isUnitSafe(text)) {
        return std::nullopt;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        } else if (c == '%' || c == '$') {
            quoted += c;
        }
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace vintalo
