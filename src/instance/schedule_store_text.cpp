#include "instance/schedule_store_text.h"

#include <cstdint>

#include "text/text_fields.h"

namespace vintalo {

namespace {

constexpr std::string_view kByteArrayOpen = "@ByteArray(";

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
    return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
}

// The lines of `text` without their line ends.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
    }
    return lines;
}

// The name of a "[NAME]" line; nothing for any other line.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') {
        return std::nullopt;
    }
    return line.substr(1, line.size() - 2);
}

// A value's text with its quotes and escapes undone; nothing for one that QSettings reads
// as a list (a ',' outside quotes) or that ends in a comment.
std::optional<std::string> unescaped(std::string_view raw) {
    raw = trimmed(raw);
    std::string text;
    bool quoted = false;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (!quoted && (c == ',' || c == ';')) {
            return std::nullopt;
        }
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        if (++i == raw.size()) {
            return std::nullopt;
        }
        const char e = raw[i];
        static constexpr std::string_view kNamed = "a\ab\bf\fn\nr\rt\tv\v\"\"''??\\\\";
        if (const std::size_t at = kNamed.find(e); at != std::string_view::npos && at % 2 == 0) {
            text.push_back(kNamed[at + 1]);
        } else if (e == 'x') {
            std::uint32_t code = 0;
            std::size_t digits = 0;
            while (i + 1 < raw.size() && isHexDigit(raw[i + 1]) && code <= 0xff) {
                code = code * 16 + static_cast<std::uint32_t>(hexValue(raw[++i]));
                ++digits;
            }
            if (digits == 0 || code > 0xff) {
                return std::nullopt;
            }
            text.push_back(static_cast<char>(code));
        } else if (e >= '0' && e <= '7') {
            std::uint32_t code = static_cast<std::uint32_t>(e - '0');
            while (i + 1 < raw.size() && raw[i + 1] >= '0' && raw[i + 1] <= '7' && code <= 0xff) {
                code = code * 8 + static_cast<std::uint32_t>(raw[++i] - '0');
            }
            if (code > 0xff) {
                return std::nullopt;
            }
            text.push_back(static_cast<char>(code));
        } else {
            return std::nullopt;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    return text;
}

}  // namespace

std::optional<std::string> iniValue(std::string_view text, std::string_view group,
                                    std::string_view key) {
    bool inGroup = false;
    std::optional<std::string> found;
    for (const std::string_view line : linesOf(text)) {
        if (const auto name = sectionName(line)) {
            inGroup = *name == group;
            continue;
        }
        const std::size_t equals = line.find('=');
        if (!inGroup || equals == std::string_view::npos ||
            trimmed(line.substr(0, equals)) != key) {
            continue;
        }
        found = std::nullopt;
        std::optional<std::string> value = unescaped(line.substr(equals + 1));
        if (!value) {
            continue;
        }
        const std::string_view v = *value;
        if (v.substr(0, kByteArrayOpen.size()) == kByteArrayOpen && v.back() == ')') {
            found =
                std::string(v.substr(kByteArrayOpen.size(), v.size() - kByteArrayOpen.size() - 1));
        } else if (v.substr(0, 2) == "@@") {
            found = std::string(v.substr(1));
        } else if (v.empty() || v.front() != '@') {
            found = std::string(v);
        }
    }
    return found;
}

std::string iniByteArray(std::string_view bytes) {
    std::string text(kByteArrayOpen);
    bool quote = false;
    // After a "\x" escape a hex digit would be read as part of it: it is escaped too.
    bool afterHex = false;
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        quote = quote || c == ';' || c == ',' || c == '=';
        static constexpr std::string_view kNamed = "\aa\bb\ff\nn\rr\tt\vv";
        const std::size_t named = c == '\0' ? std::string_view::npos : kNamed.find(c);
        const bool wasAfterHex = afterHex;
        afterHex = false;
        if (wasAfterHex && isHexDigit(c)) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            text += kHex[u >> 4];
            text += kHex[u & 0xf];
            afterHex = true;
        } else if (c == '\0') {
            text += "\\0";
            afterHex = true;
        } else if (named != std::string_view::npos && named % 2 == 0) {
            text += '\\';
            text += kNamed[named + 1];
        } else if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (u <= 0x1f || u >= 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            if (u >= 0x10) {
                text += kHex[u >> 4];
            }
            text += kHex[u & 0xf];
            afterHex = true;
        } else {
            text += c;
        }
    }
    text += ')';
    return quote ? "\"" + text + "\"" : text;
}

namespace {

// The text with the section `group` given way to `section` where the first stood, at the end
// when none did.
std::string textWithSection(std::string_view text, std::string_view group,
                            const std::string& section) {
    std::string result;
    bool placed = false;
    bool skipping = false;
    for (const std::string_view line : linesOf(text)) {
        if (const auto name = sectionName(line)) {
            skipping = *name == group;
            if (skipping) {
                if (!placed) {
                    result += section + "\n";
                    placed = true;
                }
                continue;
            }
        }
        if (!skipping) {
            result.append(line);
            result += '\n';
        }
    }
    const auto endsInBlankLine = [&result] {
        return result.size() >= 2 && result.compare(result.size() - 2, 2, "\n\n") == 0;
    };
    if (!placed) {
        if (!result.empty() && !endsInBlankLine()) {
            result += '\n';
        }
        result += section;
    }
    while (endsInBlankLine()) {
        result.pop_back();
    }
    return result;
}

// The key of a "KEY=VALUE" line, trimmed; nothing for a line without "=".
std::optional<std::string_view> keyOf(std::string_view line) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    return trimmed(line.substr(0, equals));
}

}  // namespace

std::string iniTextWithGroup(std::string_view text, std::string_view group,
                             const std::vector<std::pair<std::string, std::string>>& values) {
    std::string section = "[" + std::string(group) + "]\n";
    for (const auto& [key, value] : values) {
        section += key + "=" + iniByteArray(value) + "\n";
    }
    return textWithSection(text, group, section);
}

std::string iniTextWithKeys(
    std::string_view text, std::string_view group,
    const std::vector<std::pair<std::string, std::optional<std::string>>>& changes) {
    const auto changed = [&changes](std::string_view key) {
        for (const auto& change : changes) {
            if (change.first == key) {
                return true;
            }
        }
        return false;
    };
    std::string section = "[" + std::string(group) + "]\n";
    bool inGroup = false;
    for (const std::string_view line : linesOf(text)) {
        if (const auto name = sectionName(line)) {
            inGroup = *name == group;
            continue;
        }
        const auto key = keyOf(line);
        if (inGroup && !trimmed(line).empty() && !(key && changed(*key))) {
            section.append(line);
            section += '\n';
        }
    }
    for (const auto& [key, value] : changes) {
        if (value) {
            section += key + "=" + iniByteArray(*value) + "\n";
        }
    }
    return textWithSection(text, group, section);
}

}  // namespace vintalo
