#include "http/auth_challenge.h"

#include <cstring>
#include <optional>
#include <string>

#include "http/http_error.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

bool isAlphaNumeric(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// RFC 9110's tchar.
bool isTokenChar(char c) {
    return isAlphaNumeric(c) || (c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr);
}

bool isToken68Char(char c) {
    return isAlphaNumeric(c) || (c != '\0' && std::strchr("-._~+/", c) != nullptr);
}

// A byte no header value may carry: it could end the line or hide what follows.
bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

class ChallengeReader {
  public:
    explicit ChallengeReader(std::string_view text) : text_(text) {}

    bool atEnd() const { return pos_ >= text_.size(); }
    char peek() const { return atEnd() ? '\0' : text_[pos_]; }
    std::size_t position() const { return pos_; }
    void rewind(std::size_t position) { pos_ = position; }
    void skip() { ++pos_; }

    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t') {
            ++pos_;
        }
    }
    // Blanks and the commas of empty list elements.
    void skipSeparators() {
        while (peek() == ' ' || peek() == '\t' || peek() == ',') {
            ++pos_;
        }
    }

    std::string_view token() {
        const std::size_t start = pos_;
        while (!atEnd() && isTokenChar(text_[pos_])) {
            ++pos_;
        }
        return text_.substr(start, pos_ - start);
    }

    // A token68 that makes up the whole rest of the challenge, up to a comma or the end;
    // nothing is taken otherwise.
    std::optional<std::string_view> token68() {
        const std::size_t start = pos_;
        std::size_t end = pos_;
        while (end < text_.size() && isToken68Char(text_[end])) {
            ++end;
        }
        if (end == start) {
            return std::nullopt;
        }
        while (end < text_.size() && text_[end] == '=') {
            ++end;
        }
        std::size_t after = end;
        while (after < text_.size() && (text_[after] == ' ' || text_[after] == '\t')) {
            ++after;
        }
        if (after < text_.size() && text_[after] != ',') {
            return std::nullopt;
        }
        pos_ = after;
        return text_.substr(start, end - start);
    }

    // The quoted string that starts here, its escapes undone.
    std::string quoted() {
        std::string value;
        for (++pos_; !atEnd(); ++pos_) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return value;
            }
            if (c == '\\') {
                if (++pos_ == text_.size()) {
                    break;
                }
                c = text_[pos_];
            }
            if (isControl(c)) {
                fail("a control byte in a quoted string");
            }
            value += c;
        }
        fail("a quoted string without its closing quote");
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw HttpError("the server's WWW-Authenticate header cannot be read: " + what +
                        " at byte " + std::to_string(pos_ + 1));
    }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The parameters of the challenge under way; a name without "=" begins the next challenge.
void readParams(ChallengeReader& reader, AuthChallenge& challenge) {
    for (;;) {
        const std::size_t mark = reader.position();
        reader.skipSeparators();
        if (reader.atEnd()) {
            return;
        }
        const std::string_view name = reader.token();
        if (name.empty()) {
            reader.fail("a character out of place");
        }
        reader.skipBlanks();
        if (reader.peek() != '=') {
            reader.rewind(mark);
            return;
        }
        reader.skip();
        reader.skipBlanks();
        std::string value;
        if (reader.peek() == '"') {
            value = reader.quoted();
        } else {
            value = std::string(reader.token());
            if (value.empty()) {
                reader.fail("no value for the parameter " + lowerAscii(name));
            }
        }
        challenge.params.emplace_back(lowerAscii(name), std::move(value));
        reader.skipBlanks();
        if (!reader.atEnd() && reader.peek() != ',') {
            reader.fail("a character out of place");
        }
    }
}

}  // namespace

const std::string* AuthChallenge::param(std::string_view name) const {
    for (const auto& [key, value] : params) {
        if (key == name) {
            return &value;
        }
    }
    return nullptr;
}

std::vector<AuthChallenge> readAuthChallenges(std::string_view value) {
    ChallengeReader reader(value);
    std::vector<AuthChallenge> challenges;
    reader.skipSeparators();
    while (!reader.atEnd()) {
        const std::string_view scheme = reader.token();
        if (scheme.empty()) {
            reader.fail(isControl(reader.peek()) ? "a control byte" : "no authentication scheme");
        }
        AuthChallenge challenge;
        challenge.scheme = lowerAscii(scheme);
        reader.skipBlanks();
        if (const auto word = reader.token68()) {
            challenge.token68 = std::string(*word);
        } else {
            readParams(reader, challenge);
        }
        challenges.push_back(std::move(challenge));
        reader.skipSeparators();
    }
    return challenges;
}

}  // namespace vintalo
