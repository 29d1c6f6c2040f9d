#include "text/xml_text.h"

#include "text/hex_text.h"
#include "text/utf8_sequence.h"

namespace vintalo {

namespace {

bool isXmlBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool startsAt(std::string_view text, std::size_t pos, std::string_view head) {
    return text.substr(pos, head.size()) == head;
}

// Where the markup that begins at `pos` with `open` ends: after `close`, or the text's end.
std::size_t pastClose(std::string_view text, std::size_t pos, std::string_view close) {
    // Callers pass pos already past the opener, so "<!-->" is not closed by its own dashes.
    const std::size_t found = text.find(close, pos);
    return found == std::string_view::npos ? text.size() : found + close.size();
}

// Past "<!DOCTYPE …>", whose internal subset in brackets may hold ">" and quoted texts.
std::size_t pastDeclaration(std::string_view text, std::size_t pos) {
    int depth = 0;
    for (std::size_t i = pos + 2; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"' || c == '\'') {
            // A quoted text is skipped whole, so a ">" or a bracket inside quotes counts for
            // nothing. An unclosed quote ends the declaration at the text's end.
            i = text.find(c, i + 1);
            if (i == std::string_view::npos) {
                return text.size();
            }
        } else if (c == '[') {
            ++depth;
        } else if (c == ']') {
            --depth;
        } else if (c == '>' && depth <= 0) {
            return i + 1;
        }
    }
    return text.size();
}

class SpanFinder {
  public:
    explicit SpanFinder(std::string_view text) : text_(text) {}

    std::vector<XmlValueSpan> find() {
        std::size_t textBegin = 0;
        while (pos_ < text_.size()) {
            if (text_[pos_] != '<') {
                ++pos_;
                continue;
            }
            addText(textBegin, pos_);
            if (startsAt(text_, pos_, "<!--")) {
                pos_ = pastClose(text_, pos_ + 4, "-->");
            } else if (startsAt(text_, pos_, "<![CDATA[")) {
                pos_ = pastClose(text_, pos_ + 9, "]]>");
            } else if (startsAt(text_, pos_, "<?")) {
                pos_ = pastClose(text_, pos_ + 2, "?>");
            } else if (startsAt(text_, pos_, "<!")) {
                pos_ = pastDeclaration(text_, pos_);
            } else if (startsAt(text_, pos_, "</")) {
                pos_ = pastClose(text_, pos_ + 2, ">");
                // An end tag pops the innermost element whatever its name, and a stray end tag on
                // an empty stack is ignored.
                if (!open_.empty()) {
                    open_.pop_back();
                }
            } else {
                startTag();
            }
            textBegin = pos_;
        }
        addText(textBegin, pos_);
        return std::move(spans_);
    }

  private:
    void addText(std::size_t begin, std::size_t end) {
        if (end > begin) {
            spans_.push_back({begin, end, false, open_.empty() ? std::string() : open_.back()});
        }
    }

    std::string name() {
        const std::size_t begin = pos_;
        // Stops at a blank, ">", "/", "=" or "<", so "a=b" yields "a" and leaves pos_ on "=". It
        // can return an empty name, as for "< ".
        while (pos_ < text_.size() && !isXmlBlank(text_[pos_]) && text_[pos_] != '>' &&
               text_[pos_] != '/' && text_[pos_] != '=' && text_[pos_] != '<') {
            ++pos_;
        }
        return std::string(text_.substr(begin, pos_ - begin));
    }

    void blanks() {
        while (pos_ < text_.size() && isXmlBlank(text_[pos_])) {
            ++pos_;
        }
    }

    // From "<" past the tag's ">", each quoted attribute value a span.
    void startTag() {
        ++pos_;
        const std::string element = name();
        std::string attribute;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '>') {
                ++pos_;
                // Only a tag closed with ">" opens an element; "/>" and a tag cut off by "<" push
                // nothing.
                open_.push_back(element);
                return;
            }
            if (c == '/' && startsAt(text_, pos_, "/>")) {
                pos_ += 2;
                return;
            }
            if (c == '<') {
                return;  // a tag left open: the next markup begins here
            }
            if (c == '"' || c == '\'') {
                const std::size_t close = text_.find(c, pos_ + 1);
                const std::size_t end = close == std::string_view::npos ? text_.size() : close;
                spans_.push_back({pos_ + 1, end, true, attribute});
                pos_ = end == text_.size() ? end : end + 1;
                // The name is cleared after use, so a second quoted value with no name before it
                // gets an empty name.
                attribute.clear();
                continue;
            }
            if (isXmlBlank(c) || c == '=' || c == '/') {
                ++pos_;
                continue;
            }
            // Any other byte starts a name. This also reads an unquoted value, such as b in a=b,
            // as the next attribute name, and no span is made for it.
            attribute = name();
        }
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    std::vector<std::string> open_;
    std::vector<XmlValueSpan> spans_;
};

void appendCharacterReference(std::string& out, unsigned int code) {
    out += "&#x";
    // Callers pass single bytes, so two digits suffice: '\r' gives "&#x0D;" and 0xE9 gives
    // "&#xE9;".
    appendHexDigits(out, static_cast<unsigned char>(code), true);
    out += ';';
}

}  // namespace

std::vector<XmlValueSpan> xmlValueSpans(std::string_view text) {
    return SpanFinder(text).find();
}

std::string xmlEscaped(std::string_view bytes, bool attribute) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (std::size_t i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            // An XML reader's line-end normalization would turn a literal carriage return into a
            // line feed; the reference keeps it.
            case '\r':
                appendCharacterReference(out, c);
                break;
            case '\t':
            case '\n':
                // XML readers turn literal tabs and newlines in attribute values into spaces. So
                // they are written as references there and kept raw in element text.
                if (attribute) {
                    appendCharacterReference(out, c);
                } else {
                    out += static_cast<char>(c);
                }
                break;
            default:
                if (c < 0x80) {
                    out += static_cast<char>(c);
                } else if (const std::size_t length = utf8SequenceLength(bytes, i); length > 0) {
                    out.append(bytes.substr(i, length));
                    i += length;
                    continue;
                } else {
                    appendCharacterReference(out, c);
                }
                break;
        }
        ++i;
    }
    return out;
}

std::string_view xmlLocalName(std::string_view name) {
    // Keeps the part after the last colon, so "soap:Envelope" gives "Envelope", and a name without
    // a colon comes back whole.
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace vintalo
