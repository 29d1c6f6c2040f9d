/*
 * Finds and masks secrets in free text. looksLikeSecret decides whether a name reads like a
 * secret: most secret words count anywhere inside it, case ignored, while short ones count only as
 * a word of their own, split at non-letters and at case changes. maskSecrets chains three passes:
 * passwords in URL user information, then the value after an "authorization" name, then query
 * parameters whose names look like secrets. Each pass builds a new string and replaces only the
 * masked spans with kSecretMask.
 */
#include "secrets/secret_mask.h"

#include <array>

#include "text/ascii.h"

namespace vintalo {

namespace {

struct SecretWord {
    std::string_view text;
    // Counts only as a word of its own: "pin" hides in "ping" and "shipping".
    bool ownWordOnly;
};

// Entries marked ownWordOnly are skipped by the substring search in looksLikeSecret and are
// matched only through holdsSecretWordOfItsOwn.
constexpr std::array<SecretWord, 21> kSecretWords = {{
    {"pass", false},       {"pwd", false},     {"pswd", false},     {"word", false},
    {"senha", false},      {"palavra", false}, {"kennwort", false}, {"secret", false},
    {"token", false},      {"key", false},     {"psk", false},      {"auth", false},
    {"credential", false}, {"segredo", false}, {"chave", false},    {"csrf", false},
    {"sess", false},       {"stok", false},    {"cookie", false},   {"pin", true},
    {"pw", true},
}};

bool isLower(char c) {
    return c >= 'a' && c <= 'z';
}

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}

bool isLetter(char c) {
    return isLower(c) || isUpper(c);
}

bool isOwnWord(std::string_view word) {
    const std::string lower = lowerAscii(word);
    for (const SecretWord& secret : kSecretWords) {
        if (secret.ownWordOnly && lower == secret.text) {
            return true;
        }
    }
    return false;
}

// Words are runs of letters; a capital after a small letter starts a new one ("simPin"),
// and so does the last capital of a run that goes on in small letters ("PINCode").
bool holdsSecretWordOfItsOwn(std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool letter = i < text.size() && isLetter(text[i]);
        // For "PINCode", at i=3 ("C" after "N", followed by "o") the run splits into "PIN" and
        // "Code"; for "simPin", at i=3 ("P" after "m") it splits into "sim" and "Pin".
        const bool split = letter && i > start &&
                           ((isUpper(text[i]) && isLower(text[i - 1])) ||
                            (isUpper(text[i]) && isUpper(text[i - 1]) && i + 1 < text.size() &&
                             isLower(text[i + 1])));
        if (!letter || split) {
            if (i > start && isOwnWord(text.substr(start, i - start))) {
                return true;
            }
            // At a split the capital starts the next word; a non-letter belongs to neither word.
            // Running i to the end checks the last word.
            start = letter ? i : i + 1;
        }
    }
    return false;
}

bool isSchemeChar(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

bool isSlash(char c) {
    return c == '/' || c == '\\';
}

bool isBlankOrControl(char c) {
    // Every byte up to the space, and DEL, counts, so tabs and line ends end a user name or a
    // host.
    return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
}

bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

bool endsUserName(char c) {
    return c == ':' || c == '@' || isSlash(c) || c == '?' || c == '#' || isBlankOrControl(c);
}

bool endsHost(char c) {
    return isSlash(c) || c == '?' || c == '#' || isBlankOrControl(c);
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

std::size_t leadingDigits(std::string_view text) {
    std::size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits])) {
        ++digits;
    }
    return digits;
}

// "host:8080/cgi?mail=a@b": a port, a path and an "@" in the query, not a password.
bool isPortThenPath(std::string_view candidate) {
    // Both a slash after the digits and a later "?" or "#" are needed before an "@" is taken as
    // part of a query.
    const std::size_t digits = leadingDigits(candidate);
    return digits > 0 && digits < candidate.size() && isSlash(candidate[digits]) &&
           candidate.find_first_of("?#", digits) != std::string_view::npos;
}

// At a cut: "host:8080/path..." is a port and a path; anything else may be a password.
bool isPortAtCut(std::string_view candidate) {
    const std::size_t digits = leadingDigits(candidate);
    return digits > 0 && digits < candidate.size() && isSlash(candidate[digits]);
}

// Where the password of user information that starts at `start` lies, as [first, last);
// first == last when there is none.
std::pair<std::size_t, std::size_t> passwordAt(std::string_view text, std::size_t start,
                                               TextEnd end, UrlReading reading) {
    std::size_t colon = start;
    // The user name ends at the first ":", "@", slash, "?", "#" or blank; without a ":" there,
    // there is no password.
    while (colon < text.size() && !endsUserName(text[colon])) {
        ++colon;
    }
    if (colon >= text.size() || text[colon] != ':') {
        return {start, start};
    }
    const std::size_t first = colon + 1;
    // Here the password runs to the last "@" before the host ends; no "@", or an empty password,
    // counts as none.
    if (reading == UrlReading::AsSent) {
        std::size_t at = first;
        for (std::size_t next = first; next < text.size() && !endsHost(text[next]); ++next) {
            if (text[next] == '@') {
                at = next;
            }
        }
        return {at == first ? start : first, at == first ? start : at};
    }
    std::size_t at = first;
    // Otherwise the search for "@" crosses slashes, "?" and blanks and stops only at a line end,
    // so "user:p/w?x@host" is masked as one password.
    while (at < text.size() && !isLineEnd(text[at]) && text[at] != '@') {
        ++at;
    }
    if (at >= text.size() || text[at] != '@') {
        // A text cut off before any "@" may end inside a password, so the rest is masked unless it
        // reads as a port and path: "user:se" at a cut is masked, "host:8080/a" is not.
        const bool runsToCut = end == TextEnd::Cut && at >= text.size();
        if (runsToCut && !isPortAtCut(text.substr(first))) {
            return {first, text.size()};
        }
        return {start, start};
    }
    // A password may hold "@" itself: the user information ends at the host's last "@".
    for (std::size_t next = at + 1; next < text.size() && !endsHost(text[next]); ++next) {
        if (text[next] == '@') {
            at = next;
        }
    }
    if (isPortThenPath(text.substr(first, at - first))) {
        return {start, start};
    }
    return {first, at};
}

}  // namespace

bool looksLikeSecret(std::string_view text) {
    const std::string lower = lowerAscii(text);
    for (const SecretWord& secret : kSecretWords) {
        if (!secret.ownWordOnly && lower.find(secret.text) != std::string::npos) {
            return true;
        }
    }
    return holdsSecretWordOfItsOwn(text);
}

std::string maskUrlPasswords(std::string_view text, TextEnd end, UrlReading reading) {
    std::string out;
    std::size_t copied = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!isSlash(text[pos])) {
            ++pos;
            continue;
        }
        // User information follows a scheme name, ":" and slashes (one is enough, and
        // backslashes count, as for requests), or two slashes without a scheme.
        const std::size_t slashes = pos;
        while (pos < text.size() && isSlash(text[pos])) {
            ++pos;
        }
        // For "ftp:/u:p@h" one slash after the scheme is enough; "a/u:p@h" has neither a scheme
        // nor two slashes and is passed over.
        const bool afterScheme =
            slashes >= 2 && text[slashes - 1] == ':' && isSchemeChar(text[slashes - 2]);
        if (!afterScheme && pos - slashes < 2) {
            continue;
        }
        const auto [first, last] = passwordAt(text, pos, end, reading);
        if (first == last) {
            continue;
        }
        out.append(text.substr(copied, first - copied));
        out.append(kSecretMask);
        // Scanning resumes after the password, so a later URL in the same text is handled too.
        copied = pos = last;
    }
    out.append(text.substr(copied));
    return out;
}

std::string maskAuthorization(std::string_view text) {
    static constexpr std::string_view kName = "authorization";
    const std::string lower = lowerAscii(text);
    std::string out;
    std::size_t pos = 0;
    // The name is sought case-insensitively through the lowered copy, while the output is built
    // from the original text.
    for (std::size_t found = lower.find(kName); found != std::string::npos;
         found = lower.find(kName, pos)) {
        std::size_t value = found + kName.size();
        while (value < text.size() && text[value] == ' ') {
            ++value;
        }
        // A name not followed, after spaces, by ":" or "=" is copied unchanged, and the search
        // goes on after it.
        if (value >= text.size() || (text[value] != ':' && text[value] != '=')) {
            out.append(text.substr(pos, value - pos));
            pos = value;
            continue;
        }
        std::size_t lineEnd = text.find_first_of("\r\n", value);
        if (lineEnd == std::string_view::npos) {
            lineEnd = text.size();
        }
        // The separator is kept and the rest of the line becomes " ****": "Authorization: Bearer
        // abc" turns into "Authorization: ****", and the line end stays.
        out.append(text.substr(pos, value + 1 - pos));
        out.append(" ");
        out.append(kSecretMask);
        pos = lineEnd;
    }
    out.append(text.substr(pos));
    return out;
}

std::string maskQuerySecrets(std::string_view text) {
    const auto endsName = [](char c) {
        return c == '=' || c == '&' || c == '?' || c == '#' || isBlankOrControl(c);
    };
    const auto endsValue = [](char c) { return c == '&' || c == '#' || isBlankOrControl(c); };
    std::string out;
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        // Only names right after "?" or "&" count as parameters; "pass=x" at the very start of the
        // text is not masked here.
        if (text[pos] != '?' && text[pos] != '&') {
            continue;
        }
        std::size_t equals = pos + 1;
        while (equals < text.size() && !endsName(text[equals])) {
            ++equals;
        }
        if (equals >= text.size() || text[equals] != '=' ||
            !looksLikeSecret(text.substr(pos + 1, equals - pos - 1))) {
            continue;
        }
        std::size_t valueEnd = equals + 1;
        while (valueEnd < text.size() && !endsValue(text[valueEnd])) {
            ++valueEnd;
        }
        const std::string_view value = text.substr(equals + 1, valueEnd - equals - 1);
        // An empty value, or one that already starts with the mask, is left alone, so running the
        // pass twice changes nothing.
        if (value.empty() || value.substr(0, kSecretMask.size()) == kSecretMask) {
            continue;
        }
        out.append(text.substr(copied, equals + 1 - copied));
        out.append(kSecretMask);
        copied = valueEnd;
        // Set one short, so that the loop's increment lands on the character that ended the value
        // and a following "&" starts the next parameter.
        pos = valueEnd - 1;
    }
    out.append(text.substr(copied));
    return out;
}

std::string maskSecrets(std::string_view text, TextEnd end, UrlReading reading) {
    return maskQuerySecrets(maskAuthorization(maskUrlPasswords(text, end, reading)));
}

}  // namespace vintalo
