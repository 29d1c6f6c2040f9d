// Form encoding and the field helpers. An encoded value holds only letters, digits,
// "+" and "%XX" and decodes to the bytes it came from; a "postvar" entry encodes the
// text before the first "=" and between the first and a second; a form body splits
// back into its entries at "&"; the fields of a text, joined again by their separator,
// are the text (less an optional separator at its very end).
//
// Input: one byte, the field separator; then the text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "http/form_encoding.h"
#include "script/form_field_entry.h"
#include "text/text_fields.h"

namespace {

using vintalo::fuzz::check;

bool isAlphanumeric(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

int upperHexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The bytes of an encoded value; empty when it holds anything the encoding never makes.
std::optional<std::string> decodeFormValue(std::string_view encoded) {
    std::string bytes;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        const char c = encoded[i];
        if (isAlphanumeric(c)) {
            bytes.push_back(c);
        } else if (c == '+') {
            bytes.push_back(' ');
        } else if (c == '%' && i + 2 < encoded.size() && upperHexDigit(encoded[i + 1]) >= 0 &&
                   upperHexDigit(encoded[i + 2]) >= 0) {
            const int byte = upperHexDigit(encoded[i + 1]) * 16 + upperHexDigit(encoded[i + 2]);
            // A byte that may stand as itself is never escaped.
            if (isAlphanumeric(static_cast<char>(byte)) || byte == ' ') {
                return std::nullopt;
            }
            bytes.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string_view::npos;
         start = end + 1) {
        pieces.push_back(text.substr(start, end - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

void checkEncoding(std::string_view text) {
    const std::string encoded = vintalo::encodeFormValue(text);
    check(decodeFormValue(encoded) == std::string(text), "an encoded value decodes to its bytes");
}

void checkEntry(std::string_view argument) {
    const std::size_t first = argument.find('=');
    const std::string_view name = argument.substr(0, first);
    std::string_view value;
    if (first != std::string_view::npos) {
        const std::string_view rest = argument.substr(first + 1);
        value = rest.substr(0, rest.find('='));
    }
    check(vintalo::formFieldEntry(argument) ==
              vintalo::encodeFormValue(name) + "=" + vintalo::encodeFormValue(value),
          "an entry is the encoded name and value");
}

void checkBody(std::string_view text) {
    vintalo::FormFieldList fields;
    for (const std::string_view line : split(text, '\n')) {
        fields.push_back(vintalo::formFieldEntry(line));
    }
    const std::string body = vintalo::formBody(fields);
    const std::vector<std::string_view> parts = split(body, '&');
    check(parts.size() == fields.size(), "one body part an entry");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        check(parts[i] == fields[i], "body parts are the entries in order");
    }
}

void checkFields(std::string_view text, char separator) {
    const long long count = vintalo::fieldCount(text, separator);
    std::string joined;
    for (long long n = 1; n <= count; ++n) {
        const std::string field = vintalo::textField(text, separator, n);
        check(field.find(separator) == std::string::npos, "a field holds no separator");
        if (n > 1) {
            joined.push_back(separator);
        }
        joined += field;
    }
    std::string_view expected = text;
    if (!expected.empty() && expected.back() == separator) {
        expected.remove_suffix(1);
    }
    check(joined == expected, "the fields joined again are the text");
    check(vintalo::textField(text, separator, count + 1).empty(), "no field after the last");
    check(vintalo::textField(text, separator, 0).empty(), "no field 0");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    const char separator = static_cast<char>(bytes[0]);
    const std::string_view text(reinterpret_cast<const char*>(bytes + 1), size - 1);
    checkEncoding(text);
    checkEntry(text);
    checkBody(text);
    checkFields(text, separator);
    return 0;
}
