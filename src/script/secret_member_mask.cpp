/*
 * Rewrites texts for the log: an "httpheader" argument, JSON and XML, writing kSecretMask for each
 * value held under a secret-looking name, then running maskSecrets over the rest. A value made
 * only of "${…}" references is kept, since it shows a name and no value; holdsOnlyReferences makes
 * that choice for all three.
 */
#include "script/secret_member_mask.h"

#include "script/substitution.h"
#include "secrets/secret_mask.h"
#include "text/json_text.h"
#include "text/xml_text.h"

namespace vintalo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

// Only the part before the first colon is the name. Without a colon, or with a name that does not
// look secret, the whole argument goes through maskSecrets. A blank value is kept as written.
std::string maskSecretHeaderValue(std::string_view argument) {
    const std::size_t colon = argument.find(':');
    if (colon == std::string_view::npos || !looksLikeSecret(argument.substr(0, colon))) {
        return maskSecrets(argument);
    }
    const std::string_view value = argument.substr(colon + 1);
    if (value.find_first_not_of(" \t") == std::string_view::npos || holdsOnlyReferences(value)) {
        return std::string(argument);
    }
    return std::string(argument.substr(0, colon + 1)) + " " + std::string(kSecretMask);
}

std::string maskSecretJsonMembers(std::string_view text) {
    const std::vector<JsonStringSpan> spans = jsonStringSpans(text);
    std::string out;
    std::size_t done = 0;
    // Consecutive string spans are tried as name and value: the pair counts only when blanks, one
    // colon and blanks lead straight to the value's opening quote, which is why `at + 1` must
    // equal value.begin. After a mask, ++i skips the value so it is never read as a name.
    for (std::size_t i = 0; i + 1 < spans.size(); ++i) {
        const JsonStringSpan& name = spans[i];
        const JsonStringSpan& value = spans[i + 1];
        // NAME, its closing quote, blanks, ":", blanks, the value's opening quote.
        std::size_t at = name.end + 1;
        while (at < value.begin && isBlank(text[at])) {
            ++at;
        }
        if (at >= value.begin || text[at] != ':') {
            continue;
        }
        ++at;
        while (at < value.begin && isBlank(text[at])) {
            ++at;
        }
        const std::string_view shown = text.substr(value.begin, value.end - value.begin);
        if (at + 1 != value.begin ||
            !looksLikeSecret(text.substr(name.begin, name.end - name.begin)) ||
            holdsOnlyReferences(shown)) {
            continue;
        }
        out.append(text.substr(done, value.begin - done));
        out.append(kSecretMask);
        done = value.end;
        ++i;
    }
    out.append(text.substr(done));
    // maskSecrets runs over the whole rewritten text, so known values outside masked members are
    // hidden too.
    return maskSecrets(out);
}

std::string maskSecretXmlValues(std::string_view text) {
    std::string out;
    std::size_t done = 0;
    for (const XmlValueSpan& span : xmlValueSpans(text)) {
        const std::string_view value = text.substr(span.begin, span.end - span.begin);
        // xmlLocalName drops any namespace prefix before the name test; blank text is left as it
        // is.
        if (!looksLikeSecret(xmlLocalName(span.name)) ||
            value.find_first_not_of(" \t\r\n") == std::string_view::npos ||
            holdsOnlyReferences(value)) {
            continue;
        }
        out.append(text.substr(done, span.begin - done));
        out.append(kSecretMask);
        done = span.end;
    }
    out.append(text.substr(done));
    return maskSecrets(out);
}

// Any non-blank byte before or between references fails; `done > 0` also requires at least one
// reference, so "" and "  " give false, "${a} ${b}" true and "x${a}" false.
bool holdsOnlyReferences(std::string_view text) {
    std::size_t done = 0;
    for (const VariableReference& reference : findReferences(text)) {
        if (text.substr(done, reference.begin - done).find_first_not_of(" \t") !=
            std::string_view::npos) {
            return false;
        }
        done = reference.end;
    }
    return done > 0 && text.substr(done).find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace vintalo
