/*
 * Builds each line of the run log. logLine masks the secrets in an event and escapes its control
 * bytes. An event longer than kMaxLogLineBytes is first cut by utf8Front at a character boundary,
 * and cutMark is appended to give the size of the whole. escapeControlBytes works byte by byte and
 * keeps the line to a single line.
 */
#include "log/log_line.h"

#include "secrets/secret_mask.h"
#include "text/hex_text.h"

namespace vintalo {

namespace {

bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

void appendHex(std::string& out, unsigned char byte) {
    out += "\\x";
    appendHexDigits(out, byte, false);
}

}  // namespace

std::string_view utf8Front(std::string_view text, std::size_t bytes) {
    if (text.size() <= bytes) {
        return text;
    }
    std::size_t end = bytes;
    // Back to the start of the character the cut falls into (at most three bytes back).
    while (end > 0 && bytes - end < 3 && isContinuationByte(text[end])) {
        --end;
    }
    // If the text is still on a continuation byte after three steps back, it is not valid UTF-8
    // there, so the cut stays at `bytes`. Example: "a€b" cut at 2 lands inside the three-byte €,
    // end steps back to 1, and "a" is kept.
    return text.substr(0, isContinuationByte(text[end]) ? bytes : end);
}

std::string cutMark(std::size_t wholeBytes) {
    return "\xE2\x80\xA6 (" + std::to_string(wholeBytes) + " bytes)";
}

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
            appendHex(out, byte);
        } else if (byte == 0xC2 && i + 1 < text.size() &&
                   static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // 0xC2 followed by 0x80 to 0x9F is the UTF-8 form of U+0080 to U+009F. Both bytes are
            // escaped, and i moves past the second one.
            appendHex(out, byte);
            appendHex(out, static_cast<unsigned char>(text[++i]));
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string logLine(std::string_view event, UrlReading reading) {
    if (event.size() <= kMaxLogLineBytes) {
        return escapeControlBytes(maskSecrets(event, TextEnd::Whole, reading));
    }
    // The front is masked as TextEnd::Cut because it ends where the event was cut. The mark added
    // after escaping gives the size of the whole event, not of the part kept.
    return escapeControlBytes(
               maskSecrets(utf8Front(event, kMaxLogLineBytes), TextEnd::Cut, reading)) +
           cutMark(event.size());
}

}  // namespace vintalo
