/*
 * Checks that a text is exactly one JSON value, escapes raw bytes for the inside of a JSON string,
 * and finds string literals by a loose scan. JsonReader is a recursive-descent checker. value
 * dispatches on the first byte to object, array, string, a literal word or number, and each of
 * these advances pos_ and records the first broken rule in error_. check then reports that rule
 * with the offset where reading stopped. The other two functions work byte by byte and use
 * utf8SequenceLength to keep valid UTF-8 whole.
 */
#include "text/json_text.h"

#include <cstdint>

#include "text/hex_text.h"
#include "text/utf8_sequence.h"

namespace vintalo {

namespace {

bool isJsonBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A reader of one JSON text; each method reads one part at pos_ and returns false, with
// error_ set, where the text breaks the grammar.
class JsonReader {
  public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // Blanks may surround the value, but any other byte after it is an error: "01" reads the 0 as
    // a whole number and then stops at byte 1.
    std::optional<std::string> check() {
        blanks();
        if (!value(0)) {
            return error_ + " at byte " + std::to_string(pos_);
        }
        blanks();
        if (pos_ != text_.size()) {
            return "text after the JSON value at byte " + std::to_string(pos_);
        }
        return std::nullopt;
    }

  private:
    bool fail(const char* what) {
        error_ = what;
        return false;
    }
    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return text_[pos_]; }

    void blanks() {
        while (!atEnd() && isJsonBlank(peek())) {
            ++pos_;
        }
    }

    bool value(int depth) {
        if (atEnd()) {
            return fail("a value is missing");
        }
        // Any first byte that is not a bracket, a quote or a literal's first letter goes to
        // number, which reports "not a JSON value" for it.
        switch (peek()) {
            case '{':
                return object(depth + 1);
            case '[':
                return array(depth + 1);
            case '"':
                return string();
            case 't':
                return word("true");
            case 'f':
                return word("false");
            case 'n':
                return word("null");
            default:
                return number();
        }
    }

    // substr stops at the text's end, so a cut-off "tru" compares unequal instead of reading out
    // of range.
    bool word(std::string_view expected) {
        if (text_.substr(pos_, expected.size()) != expected) {
            return fail("not a JSON value");
        }
        pos_ += expected.size();
        return true;
    }

    bool digits() {
        if (atEnd() || !isDigit(peek())) {
            return fail("a digit is missing");
        }
        while (!atEnd() && isDigit(peek())) {
            ++pos_;
        }
        return true;
    }

    bool number() {
        if (!atEnd() && peek() == '-') {
            ++pos_;
        }
        if (atEnd() || !isDigit(peek())) {
            return fail("not a JSON value");
        }
        // A leading zero stands alone, since JSON forbids "01". Any digits after it are left to
        // the caller, which then fails on them.
        if (peek() == '0') {
            ++pos_;
        } else if (!digits()) {
            return false;
        }
        if (!atEnd() && peek() == '.') {
            ++pos_;
            if (!digits()) {
                return false;
            }
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            ++pos_;
            if (!atEnd() && (peek() == '+' || peek() == '-')) {
                ++pos_;
            }
            // An exponent needs at least one digit, so "1e" and "1e+" are refused.
            return digits();
        }
        return true;
    }

    bool string() {
        ++pos_;  // the opening quote
        while (!atEnd()) {
            const auto c = static_cast<unsigned char>(peek());
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c < 0x20) {
                return fail("a control character inside a string");
            }
            if (c == '\\') {
                if (!escape()) {
                    return false;
                }
                continue;
            }
            // Each other byte is checked as the start of a UTF-8 sequence, which is skipped whole;
            // a stray continuation byte gives 0 and fails.
            const std::size_t length = utf8SequenceLength(text_, pos_);
            if (length == 0) {
                return fail("bytes that are not UTF-8 inside a string");
            }
            pos_ += length;
        }
        return fail("a string is not closed");
    }

    bool escape() {
        ++pos_;  // the backslash
        if (atEnd()) {
            return fail("a string is not closed");
        }
        const char c = peek();
        ++pos_;
        if (c == '"' || c == '\\' || c == '/' || c == 'b' || c == 'f' || c == 'n' || c == 'r' ||
            c == 't') {
            return true;
        }
        if (c != 'u') {
            return fail("an unknown escape inside a string");
        }
        // Each of the four bytes after the u must be a hex digit; pos_ ends just past them.
        for (int i = 0; i < 4; ++i, ++pos_) {
            if (atEnd() || !isHexDigit(peek())) {
                return fail("a \\u escape without four hex digits");
            }
        }
        return true;
    }

    bool array(int depth) {
        // Depth counts enclosing arrays and objects from 1 for the outermost. So 256 levels pass,
        // and the 257th is refused with pos_ still on its bracket.
        if (depth > kMaxJsonDepth) {
            return fail("arrays and objects nested too deep");
        }
        ++pos_;  // [
        blanks();
        // An empty array closes at once. A trailing comma, as in "[1,]", makes value meet "]" and
        // fail.
        if (!atEnd() && peek() == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            blanks();
            if (!value(depth)) {
                return false;
            }
            blanks();
            if (atEnd()) {
                return fail("an array is not closed");
            }
            if (peek() == ']') {
                ++pos_;
                return true;
            }
            if (peek() != ',') {
                return fail("a comma or ] is missing in an array");
            }
            ++pos_;
        }
    }

    bool object(int depth) {
        if (depth > kMaxJsonDepth) {
            return fail("arrays and objects nested too deep");
        }
        ++pos_;  // {
        blanks();
        if (!atEnd() && peek() == '}') {
            ++pos_;
            return true;
        }
        for (;;) {
            blanks();
            // Member names go through the same escape and UTF-8 checks as any string; duplicate
            // names are not looked for.
            if (atEnd() || peek() != '"') {
                return fail("a member name in quotes is missing in an object");
            }
            if (!string()) {
                return false;
            }
            blanks();
            if (atEnd() || peek() != ':') {
                return fail("a colon is missing after a member name");
            }
            ++pos_;
            blanks();
            if (!value(depth)) {
                return false;
            }
            blanks();
            if (atEnd()) {
                return fail("an object is not closed");
            }
            if (peek() == '}') {
                ++pos_;
                return true;
            }
            if (peek() != ',') {
                return fail("a comma or } is missing in an object");
            }
            ++pos_;
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string error_;
};

void appendUnicodeEscape(std::string& out, unsigned int code) {
    out += "\\u00";
    appendHexDigits(out, static_cast<unsigned char>(code & 0xFF), false);
}

}  // namespace

std::optional<std::string> jsonTextError(std::string_view text) {
    return JsonReader(text).check();
}

std::string jsonStringContent(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20) {
            appendUnicodeEscape(out, c);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (const std::size_t length = utf8SequenceLength(bytes, i); length > 0) {
            out.append(bytes.substr(i, length));
            i += length;
            continue;
        } else {
            appendUnicodeEscape(out, c);
        }
        ++i;
    }
    return out;
}

std::vector<JsonStringSpan> jsonStringSpans(std::string_view text) {
    std::vector<JsonStringSpan> spans;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') {
            continue;
        }
        JsonStringSpan span;
        span.begin = i + 1;
        std::size_t j = span.begin;
        // A backslash skips the byte after it, so an escaped quote does not end the literal: in
        // a"x\"y"b the span runs from byte 2 to byte 6, covering x\"y.
        while (j < text.size() && text[j] != '"') {
            j += text[j] == '\\' ? 2 : 1;
        }
        // A backslash as the last byte can step j past the end, so end is held to the text's size.
        span.end = j < text.size() ? j : text.size();
        spans.push_back(span);
        // The loop's increment then moves past the closing quote, so that quote is never taken as
        // the opening of the next literal.
        i = span.end;
    }
    return spans;
}

}  // namespace vintalo
