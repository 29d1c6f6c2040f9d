#include "script/substitution.h"

#include "common/hex_text.h"
#include "common/json_text.h"
#include "common/text_fields.h"

namespace vintalo {

namespace {

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isNameByte(char c) {
    return isLetterOrDigit(c) || c == '_' || c == '-' || c == '.' || c == ':';
}

bool isUnreserved(char c) {
    return isLetterOrDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Where a reference stands in a URL as written.
enum class UrlPlace { Start, Path, Query };

UrlPlace urlPlace(std::string_view written, std::size_t begin) {
    const std::string_view before = written.substr(0, begin);
    if (before.find_first_of("?#") != std::string_view::npos) {
        return UrlPlace::Query;
    }
    return begin == 0 ? UrlPlace::Start : UrlPlace::Path;
}

std::string encodeForUrl(std::string_view value, UrlPlace place) {
    if (place == UrlPlace::Query) {
        return percentEncodeComponent(value);
    }
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        bool encode = byte <= 0x20 || byte >= 0x7F;
        if (place == UrlPlace::Path) {
            encode =
                encode || std::string_view("?#%\"<>\\^`{|}[]").find(c) != std::string_view::npos;
        }
        if (encode) {
            appendPercentEncoded(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

std::string literalPattern(std::string_view value) {
    std::string out;
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x80 && !isLetterOrDigit(c) && c != '_') {
            out += '\\';
        }
        out += c;
    }
    return out;
}

// Whether `written` up to `end` leaves a quoted word open, as the command line is split:
// one quote opens or closes, three in a row are a literal quote.
bool insideQuotes(std::string_view written, std::size_t end) {
    bool inside = false;
    std::size_t quotes = 0;
    for (std::size_t i = 0; i < end; ++i) {
        if (written[i] == '"') {
            if (++quotes == 3) {
                quotes = 0;
            }
            continue;
        }
        if (quotes == 1) {
            inside = !inside;
        }
        quotes = 0;
    }
    return quotes == 1 ? !inside : inside;
}

std::string commandWord(std::string_view value, bool quoted) {
    std::string out = quoted ? "" : "\"";
    for (const char c : value) {
        out += c == '"' ? std::string("\"\"\"") : std::string(1, c);
    }
    if (!quoted) {
        out += '"';
    }
    return out;
}

// `text` with each reference that `lookup` knows replaced by `encode(value, reference)`.
template <typename Encode>
std::string replaceReferences(std::string_view text, const ValueLookup& lookup, Encode encode) {
    std::string out;
    std::size_t done = 0;
    for (const VariableReference& reference : findReferences(text)) {
        const std::optional<std::string> value = lookup(reference.name);
        if (!value) {
            continue;
        }
        out.append(text.substr(done, reference.begin - done));
        out += encode(*value, reference);
        done = reference.end;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace

std::vector<VariableReference> findReferences(std::string_view text) {
    std::vector<VariableReference> references;
    for (std::size_t start = text.find("${"); start != std::string_view::npos;
         start = text.find("${", start + 1)) {
        std::size_t end = start + 2;
        while (end < text.size() && end - start - 2 <= kMaxReferenceName && isNameByte(text[end])) {
            ++end;
        }
        const std::size_t length = end - start - 2;
        if (end < text.size() && text[end] == '}' && length > 0 && length <= kMaxReferenceName) {
            references.push_back({start, end + 1, std::string(text.substr(start + 2, length))});
            start = end;
        }
    }
    return references;
}

std::string percentEncodeComponent(std::string_view bytes) {
    std::string out;
    for (const char c : bytes) {
        if (isUnreserved(c)) {
            out += c;
        } else {
            appendPercentEncoded(out, static_cast<unsigned char>(c));
        }
    }
    return out;
}

std::string substitute(std::string_view text, ArgumentSubstitution context,
                       const ValueLookup& lookup) {
    if (context == ArgumentSubstitution::Pattern) {
        const std::size_t blank = text.find(' ');
        if (blank == std::string_view::npos) {
            return std::string(text);
        }
        return std::string(text.substr(0, blank + 1)) +
               replaceReferences(text.substr(blank + 1), lookup,
                                 [](const std::string& value, const VariableReference&) {
                                     return literalPattern(value);
                                 });
    }
    return replaceReferences(
        text, lookup, [&](const std::string& value, const VariableReference& reference) {
            switch (context) {
                case ArgumentSubstitution::Url:
                    return encodeForUrl(value, urlPlace(text, reference.begin));
                case ArgumentSubstitution::Command:
                    return commandWord(value, insideQuotes(text, reference.begin));
                case ArgumentSubstitution::Plain:
                case ArgumentSubstitution::Pattern:
                case ArgumentSubstitution::FormField:
                case ArgumentSubstitution::Json:
                    break;
            }
            return value;
        });
}

std::string substitutedArgument(Keyword keyword, std::string written, const ValueLookup& lookup) {
    const ArgumentSubstitution context = keywordFacts(keyword).substitution;
    if (context == ArgumentSubstitution::FormField || context == ArgumentSubstitution::Json ||
        written.find("${") == std::string::npos) {
        return written;
    }
    return substitute(written, context, lookup);
}

std::pair<std::string, std::string> substituteFormField(std::string_view argument,
                                                        const ValueLookup& lookup) {
    return {substitute(textField(argument, '=', 1), ArgumentSubstitution::Plain, lookup),
            substitute(textField(argument, '=', 2), ArgumentSubstitution::Plain, lookup)};
}

std::string substituteJson(std::string_view text, const ValueLookup& lookup) {
    std::string out;
    std::size_t done = 0;
    for (const JsonStringSpan& span : jsonStringSpans(text)) {
        out.append(text.substr(done, span.begin - done));
        out += replaceReferences(text.substr(span.begin, span.end - span.begin), lookup,
                                 [](const std::string& value, const VariableReference&) {
                                     return jsonStringContent(value);
                                 });
        done = span.end;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace vintalo
