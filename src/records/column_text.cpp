#include "records/column_text.h"

namespace vintalo {

std::size_t textWidth(std::string_view text) {
    std::size_t characters = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++characters;
        }
    }
    return characters;
}

std::string padColumn(std::string_view text, std::size_t width) {
    const std::size_t characters = textWidth(text);
    std::string padded(text);
    if (characters < width) {
        padded.append(width - characters, ' ');
    }
    return padded;
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return text;
}

}  // namespace vintalo
