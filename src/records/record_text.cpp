#include "records/record_text.h"

#include "common/secret_mask.h"

namespace vintalo {

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string escapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            const auto code = static_cast<unsigned char>(text[++i]);
            out += "\\u00";
            out += kHex[code >> 4];
            out += kHex[code & 0xF];
        } else {
            out += static_cast<char>(byte);
        }
    }
    return out;
}

std::string recordText(std::string_view text) {
    std::string kept = escapeControlBytes(maskSecrets(text));
    if (kept.size() > kMaxRecordTextBytes) {
        static constexpr std::string_view kEllipsis = "…";
        std::size_t cut = kMaxRecordTextBytes - kEllipsis.size();
        while (cut > 0 && isContinuationByte(kept[cut])) {
            --cut;
        }
        kept.resize(cut);
        kept += kEllipsis;
    }
    return kept;
}

}  // namespace vintalo
