/*
 * Converts between bytes and hexadecimal digits, for percent-encoding and for escapes.
 */
#include "text/hex_text.h"

namespace vintalo {

void appendHexDigits(std::string& out, unsigned char byte, bool capitals) {
    const char* const digits = capitals ? "0123456789ABCDEF" : "0123456789abcdef";
    // The high nibble comes first, so 0xA7 gives "A7" in capitals and "a7" otherwise.
    out.push_back(digits[byte >> 4]);
    out.push_back(digits[byte & 0x0F]);
}

void appendPercentEncoded(std::string& out, unsigned char byte) {
    out.push_back('%');
    appendHexDigits(out, byte, true);
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace vintalo
