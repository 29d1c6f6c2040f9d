#include "script/substitution.h"

#include "http/form_encoding.h"
#include "script/script_line.h"
#include "text/hex_text.h"
#include "text/json_text.h"
#include "text/text_fields.h"
#include "text/xml_text.h"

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

bool isUrlSlash(char c) {
    return c == '/' || c == '\\';
}

// Where a reference stands in a URL as written.
enum class UrlPlace {
    Start,           // at the very start: a URL or a path of its own
    WholeAuthority,  // all of the authority ("http://${host}/x"): the value names the host
    Authority,       // inside an authority that the text writes ("http://u:${pw}@h/")
    AuthorityEnd,    // at the end of one ("http://10.0.0.1${v}/x", "http://r${path}")
    Path,
    Query,  // in the query or the fragment
};

// Where the authority of `written` starts: past "SCHEME:" and its slashes, or past the
// slashes of a text that starts with two; npos when it has none (a relative path).
// Backslashes count as slashes, as the request reads them.
std::size_t authorityStart(std::string_view written) {
    std::size_t slash = written.find_first_of("/\\");
    if (slash == std::string_view::npos) {
        return slash;
    }
    const bool networkPath = slash == 0 && written.size() > 1 && isUrlSlash(written[1]);
    if (!networkPath && (slash == 0 || written[slash - 1] != ':')) {
        return std::string_view::npos;
    }
    while (slash < written.size() && isUrlSlash(written[slash])) {
        ++slash;
    }
    return slash;
}

UrlPlace urlPlace(std::string_view written, const VariableReference& reference) {
    const std::string_view before = written.substr(0, reference.begin);
    if (before.find_first_of("?#") != std::string_view::npos) {
        return UrlPlace::Query;
    }
    if (reference.begin == 0) {
        return UrlPlace::Start;
    }
    const std::size_t authority = authorityStart(written);
    if (authority == std::string_view::npos || reference.begin < authority ||
        before.find_first_of("/\\", authority) != std::string_view::npos) {
        return UrlPlace::Path;
    }
    const bool endsAuthority =
        reference.end == written.size() ||
        std::string_view("/\\?#").find(written[reference.end]) != std::string_view::npos;
    if (!endsAuthority) {
        return UrlPlace::Authority;
    }
    return reference.begin == authority ? UrlPlace::WholeAuthority : UrlPlace::AuthorityEnd;
}

// Blanks and bytes outside printable ASCII encoded, and in a path also what could end it.
std::string encodeUrlText(std::string_view value, bool path) {
    std::string out;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        bool encode = byte <= 0x20 || byte >= 0x7F;
        if (path) {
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

std::string encodeForUrl(std::string_view value, std::string_view written,
                         const VariableReference& reference) {
    switch (urlPlace(written, reference)) {
        case UrlPlace::Start:
        case UrlPlace::WholeAuthority:
            return encodeUrlText(value, false);
        case UrlPlace::AuthorityEnd:
            // After the written authority, a value that starts with "/" starts the path.
            if (value.substr(0, 1) == "/") {
                return encodeUrlText(value, true);
            }
            return percentEncodeComponent(value);
        case UrlPlace::Authority:
            // Inside a written authority, "@", ":", "/", "\", "?", "#", "[", "]" and "%" are
            // encoded like every byte but letters, digits and "-._~", so that no value adds
            // user information, changes the host or the port, or ends the authority early;
            // user information reads back decoded.
            return percentEncodeComponent(value);
        case UrlPlace::Path:
            return encodeUrlText(value, true);
        case UrlPlace::Query:
            break;
    }
    return percentEncodeComponent(value);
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

std::vector<std::string> substitutedForms(std::string_view value) {
    return {std::string(value),         encodeUrlText(value, false),
            encodeUrlText(value, true), percentEncodeComponent(value),
            encodeFormValue(value),     jsonStringContent(value),
            literalPattern(value),      commandWord(value, true)};
}

std::string substitute(std::string_view text, ArgumentSubstitution context,
                       const ValueLookup& lookup) {
    if (context == ArgumentSubstitution::Pattern) {
        const NamedArgument parts = splitNamedArgument(text);
        if (!parts.hasRest) {
            return std::string(text);
        }
        return std::string(parts.name) + " " +
               replaceReferences(parts.rest, lookup,
                                 [](const std::string& value, const VariableReference&) {
                                     return literalPattern(value);
                                 });
    }
    return replaceReferences(
        text, lookup, [&](const std::string& value, const VariableReference& reference) {
            switch (context) {
                case ArgumentSubstitution::Url:
                    return encodeForUrl(value, text, reference);
                case ArgumentSubstitution::Command:
                    return commandWord(value, insideQuotes(text, reference.begin));
                case ArgumentSubstitution::Plain:
                case ArgumentSubstitution::Pattern:
                case ArgumentSubstitution::FormField:
                case ArgumentSubstitution::Json:
                case ArgumentSubstitution::Xml:
                case ArgumentSubstitution::Expression:
                    break;
            }
            return value;
        });
}

std::string substitutedArgument(Keyword keyword, std::string written, const ValueLookup& lookup) {
    const KeywordFacts& facts = keywordFacts(keyword);
    const ArgumentSubstitution context = facts.substitution;
    if (context == ArgumentSubstitution::FormField || context == ArgumentSubstitution::Json ||
        context == ArgumentSubstitution::Xml || context == ArgumentSubstitution::Expression ||
        written.find("${") == std::string::npos) {
        return written;
    }
    // A Pattern keeps its NAME as written itself.
    if (facts.setsValue && context != ArgumentSubstitution::Pattern) {
        const NamedArgument parts = splitNamedArgument(written);
        if (!parts.hasRest) {
            return written;
        }
        return std::string(parts.name) + " " + substitute(parts.rest, context, lookup);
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

std::string substituteXml(std::string_view text, const ValueLookup& lookup) {
    std::string out;
    std::size_t done = 0;
    for (const XmlValueSpan& span : xmlValueSpans(text)) {
        out.append(text.substr(done, span.begin - done));
        out += replaceReferences(text.substr(span.begin, span.end - span.begin), lookup,
                                 [&](const std::string& value, const VariableReference&) {
                                     return xmlEscaped(value, span.attribute);
                                 });
        done = span.end;
    }
    out.append(text.substr(done));
    return out;
}

}  // namespace vintalo
