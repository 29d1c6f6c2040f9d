#include "http/form_encoding.h"

#include "text/hex_text.h"

namespace vintalo {

std::string encodeFormValue(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
            (byte >= 'a' && byte <= 'z')) {
            out.push_back(c);
        } else if (byte == ' ') {
            out.push_back('+');
        } else {
            appendPercentEncoded(out, byte);
        }
    }
    return out;
}

std::string formBody(const FormFieldList& fields) {
    std::string body;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            body.push_back('&');
        }
        body += fields[i];
    }
    return body;
}

}  // namespace vintalo
