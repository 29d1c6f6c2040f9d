#include "secrets/exec_mask.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vintalo {

namespace {

struct Word {
    std::size_t begin;  // in the command line, quotes included
    std::size_t end;
    std::string text;  // as the program gets it
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The words of a command line as the starter's splitting makes them: blanks part words
// outside double quotes, a quote toggles quoting, two quotes in a row are an empty text
// and three a quote character.
std::vector<Word> splitWords(std::string_view line) {
    std::vector<Word> words;
    std::string text;
    std::size_t begin = 0;
    bool inWord = false;
    bool inQuote = false;
    int quotes = 0;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool atEnd = i == line.size();
        if (!atEnd && line[i] == '"') {
            if (!inWord) {
                inWord = true;
                begin = i;
            }
            if (++quotes == 3) {
                quotes = 0;
                text.push_back('"');
            }
            continue;
        }
        if (quotes == 1) {
            inQuote = !inQuote;
        }
        quotes = 0;
        if (atEnd || (!inQuote && isSpace(line[i]))) {
            if (inWord) {
                words.push_back({begin, i, text});
                text.clear();
                inWord = false;
            }
            continue;
        }
        if (!inWord) {
            inWord = true;
            begin = i;
        }
        text.push_back(line[i]);
    }
    return words;
}

enum class Next {
    Plain,
    Secret,
    // After a bare word such as "password": the next word, unless it is an option.
    SecretUnlessOption,
    UserAndPassword,
};

std::string masked(std::string_view kept) {
    return std::string(kept) + std::string(kSecretMask);
}

// "user:pw" as "user:****"; a text without ":" stays. A "user" with blanks is no user
// name but quoted words, which go whole.
std::string maskedUserAndPassword(const std::string& text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return text;
    }
    const std::string_view user = std::string_view(text).substr(0, colon);
    if (user.find_first_of(" \t\n\r\v\f") != std::string_view::npos) {
        return std::string(kSecretMask);
    }
    return masked(text.substr(0, colon + 1));
}

// What a word is shown as (nothing when it stays as written) and what the next one is.
struct WordMask {
    std::optional<std::string> shown;
    Next next = Next::Plain;
};

std::string maskWords(std::string_view commandLine, int depth);

// How deep quoted words are looked into ("sh -c \"tool --password=x\"").
constexpr int kMaxDepth = 4;

WordMask maskOwnWord(const std::string& text, bool program);

WordMask maskWord(const std::string& text, Next previous, bool program, int depth) {
    if (previous == Next::Secret ||
        (previous == Next::SecretUnlessOption && text.substr(0, 1) != "-")) {
        return {std::string(kSecretMask)};
    }
    WordMask mask = previous == Next::UserAndPassword && text.find(':') != std::string::npos
                        ? WordMask{maskedUserAndPassword(text)}
                        : maskOwnWord(text, program);
    // A quoted word with blanks may be a command line of its own for a shell or the like:
    // what the rules above left of it is looked into as one; a word nested deeper than
    // that goes whole if it names a secret.
    const std::string& shown = mask.shown ? *mask.shown : text;
    if (shown.find_first_of(" \t\n\r\v\f") == std::string::npos) {
        return mask;
    }
    if (depth >= kMaxDepth) {
        if (looksLikeSecret(shown)) {
            mask.shown = std::string(kSecretMask);
        }
        return mask;
    }
    std::string inner = maskWords(shown, depth + 1);
    if (inner != shown) {
        mask.shown = std::move(inner);
    }
    return mask;
}

// The rules for one word by itself.
WordMask maskOwnWord(const std::string& text, bool program) {
    const std::size_t equals = text.find('=');
    const std::size_t dashes = std::min(text.find_first_not_of('-'), text.size());
    const std::string_view name = std::string_view(text).substr(0, equals).substr(
        std::min(dashes, equals == std::string::npos ? text.size() : equals));
    if (equals != std::string::npos) {
        // "--password=x", "-u=user:pw", or an assignment "PASS=x".
        const std::string_view head = std::string_view(text).substr(0, equals + 1);
        if (dashes > 0 && (name == "user" || name == "u")) {
            return {std::string(head) + maskedUserAndPassword(text.substr(head.size()))};
        }
        const bool secret = looksLikeSecret(name) || (dashes == 1 && name == "p");
        return secret ? WordMask{masked(head)} : WordMask{};
    }
    if (dashes == 1 && name == "p") {
        return {std::nullopt, Next::Secret};
    }
    if ((dashes == 1 && name == "u") || (dashes == 2 && name == "user")) {
        return {std::nullopt, Next::UserAndPassword};
    }
    if (dashes == 1 && name.substr(0, 1) == "u" && name.find(':') != std::string::npos) {
        return {"-" + maskedUserAndPassword(text.substr(1))};
    }
    if (dashes == 1 && name.substr(0, 1) == "p") {
        // "-psecret" as mysql and sshpass take it; "-pass x" as openssl does.
        return {masked("-p"), looksLikeSecret(name) ? Next::Secret : Next::Plain};
    }
    if (dashes > 0 && looksLikeSecret(name)) {
        return {std::nullopt, Next::Secret};  // "--password x"
    }
    if (!program && looksLikeSecret(name)) {
        return {std::nullopt, Next::SecretUnlessOption};  // "password x", as nmcli takes it
    }
    return {};
}

std::string maskWords(std::string_view commandLine, int depth) {
    std::string out;
    std::size_t copied = 0;
    Next next = Next::Plain;
    bool program = true;
    for (const Word& word : splitWords(commandLine)) {
        const WordMask mask = maskWord(word.text, next, program, depth);
        program = false;
        next = mask.next;
        if (mask.shown) {
            out.append(commandLine.substr(copied, word.begin - copied));
            out.append(*mask.shown);
            copied = word.end;
        }
    }
    out.append(commandLine.substr(copied));
    return out;
}

}  // namespace

std::string maskExecSecrets(std::string_view commandLine, TextEnd end) {
    return maskSecrets(maskWords(commandLine, 0), end);
}

}  // namespace vintalo
