/*
 * Turns a path text into steps with PathReader, and follows those steps into a JSON text with
 * JsonWalker. Before the walk, findJsonPath drops a UTF-8 byte order mark, rejects blank text and
 * checks the grammar with jsonTextError. JsonWalker relies on that check: it is a forward cursor
 * that tests for no grammar errors, skips the values it does not need and moves back only after
 * counting members or elements for a message. Each failure becomes a Missing outcome whose text
 * writes the path with jsonPathText, so a path in a message reads back to the same steps.
 */
#include "script/json_path.h"

#include <cstdint>
#include <limits>

#include "log/log_line.h"
#include "text/json_text.h"

namespace vintalo {

namespace {

// How many member names a message of a missing member lists, and how much of each.
constexpr std::size_t kListedMembers = 8;
constexpr std::size_t kShownNameBytes = 40;
// An element no array reaches: walk to its end.
constexpr std::size_t kNoStop = std::numeric_limits<std::size_t>::max();

bool isPathBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isNameByte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes of 0x80 and above pass, so a UTF-8 member name reads as a plain name without brackets.
    return byte > 0x20 && byte != 0x7F && c != '.' && c != '[' && c != ']' && c != '"';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

class PathReader {
  public:
    explicit PathReader(std::string_view path) : path_(path) {}

    // Leading blanks are skipped by moving pos_ rather than cutting the text. Error positions
    // therefore still count from the first character the user wrote.
    std::vector<JsonPathStep> read() {
        while (!atEnd() && isPathBlank(path_[pos_])) {
            ++pos_;
        }
        std::size_t end = path_.size();
        while (end > pos_ && isPathBlank(path_[end - 1])) {
            --end;
        }
        // Only the end is cut, so atEnd ignores trailing blanks while pos_ keeps its offset.
        path_ = path_.substr(0, end);
        if (atEnd()) {
            fail("no path");
        }
        std::vector<JsonPathStep> steps;
        // The first step has no leading dot. "data.token" gives the members data and token, and
        // "[0].id" gives index 0 and then the member id.
        steps.push_back(path_[pos_] == '[' ? bracket() : name());
        while (!atEnd()) {
            if (path_[pos_] == '.') {
                ++pos_;
                steps.push_back(name());
            } else if (path_[pos_] == '[') {
                steps.push_back(bracket());
            } else {
                fail("\".\" or \"[\" expected");
            }
        }
        return steps;
    }

  private:
    // pos_ is 0-based. Adding one gives the 1-based character that JsonPathError reports.
    [[noreturn]] void fail(const std::string& what) const { throw JsonPathError(what, pos_ + 1); }
    bool atEnd() const { return pos_ >= path_.size(); }

    JsonPathStep name() {
        const std::size_t begin = pos_;
        while (!atEnd() && isNameByte(path_[pos_])) {
            ++pos_;
        }
        if (pos_ == begin) {
            fail("a member name expected");
        }
        return {std::string(path_.substr(begin, pos_ - begin)), std::nullopt};
    }

    JsonPathStep bracket() {
        ++pos_;  // [
        JsonPathStep step;
        // A quote right after '[' makes the step a quoted member. Anything else must be an index.
        if (!atEnd() && path_[pos_] == '"') {
            step.member = quoted();
        } else {
            step.index = index();
        }
        if (atEnd() || path_[pos_] != ']') {
            fail("\"]\" expected");
        }
        ++pos_;
        return step;
    }

    std::size_t index() {
        const std::size_t begin = pos_;
        std::size_t value = 0;
        while (!atEnd() && isDigit(path_[pos_])) {
            value = value * 10 + static_cast<std::size_t>(path_[pos_] - '0');
            ++pos_;
            // The test after each digit stops the value well before size_t could overflow.
            // "[1000000000]" fails at its tenth digit, and pos_ goes back to the first digit so
            // the error points there.
            if (value > kMaxJsonPathIndex) {
                pos_ = begin;
                fail("an index larger than " + std::to_string(kMaxJsonPathIndex));
            }
        }
        if (pos_ == begin) {
            fail("an index (a whole number from 0) or a quoted name expected");
        }
        return value;
    }

    std::string quoted() {
        const std::size_t open = pos_;
        ++pos_;  // the opening quote
        std::string text;
        while (!atEnd() && path_[pos_] != '"') {
            if (path_[pos_] == '\\' && pos_ + 1 < path_.size() &&
                (path_[pos_ + 1] == '"' || path_[pos_ + 1] == '\\')) {
                ++pos_;
            }
            text += path_[pos_];
            ++pos_;
        }
        if (atEnd()) {
            // The position goes back to the opening quote so the error points where the unclosed
            // name began.
            pos_ = open;
            fail("a quoted name is not closed");
        }
        ++pos_;  // the closing quote
        return text;
    }

    std::string_view path_;
    std::size_t pos_ = 0;
};

// Encodes a code point as UTF-8 by range. U+00E9 gives 0xC0|3 = C3 and 0x80|0x29 = A9.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

std::string plural(std::size_t count, const char* one, const char* many) {
    // plural(1, "member", "members") gives "1 member", and a count of 3 gives "3 members".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// A member name of the answer as a message shows it: control bytes as blanks, cut short.
std::string shownName(const std::string& name) {
    // At most kShownNameBytes bytes are kept. The "..." below marks a name that came out shorter
    // than the original.
    std::string shown(utf8Front(name, kShownNameBytes));
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = ' ';
        }
    }
    return "\"" + shown + (shown.size() < name.size() ? "...\"" : "\"");
}

// Walks one JSON text already checked to be JSON, so that it meets no grammar error.
class JsonWalker {
  public:
    explicit JsonWalker(std::string_view text) : text_(text) {}

    // For each step, the kind at the cursor is checked against the step, then element or member
    // moves the cursor to that step's value. here names the path before the step and missing names
    // the path through it. For steps result,[1] over {"result":[5]}, the array holds one element,
    // giving "result[1] is missing: result holds 1 element".
    JsonPathValue follow(const std::vector<JsonPathStep>& steps) {
        blanks();
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::string here = i == 0 ? "the answer" : jsonPathText(steps, i);
            const std::string missing = jsonPathText(steps, i + 1) + " is missing: ";
            const JsonPathStep& step = steps[i];
            const char kind = peek();
            if (step.index && kind != '[') {
                return {
                    Outcome::Missing, {}, missing + here + " is " + describe() + ", not an array"};
            }
            if (!step.index && kind != '{') {
                return {
                    Outcome::Missing, {}, missing + here + " is " + describe() + ", not an object"};
            }
            const std::optional<std::string> why =
                step.index ? element(*step.index, here) : member(step.member, here);
            if (why) {
                return {Outcome::Missing, {}, missing + *why};
            }
        }
        const std::string path = steps.empty() ? "the answer" : jsonPathText(steps, steps.size());
        // Only a string is unescaped. Numbers, true and false are taken as written by scalar, and
        // 'n' is null, which counts as Missing.
        switch (peek()) {
            case '"':
                return {Outcome::Found, string(), {}};
            case '{':
            case '[':
            case 'n':
                return {Outcome::Missing,
                        {},
                        path + " is " + describe() + ", not a string, number or boolean"};
            default:
                return {Outcome::Found, std::string(scalar()), {}};
        }
    }

  private:
    using Outcome = JsonPathValue::Outcome;

    // No bounds check. Callers keep pos_ on a value or delimiter of the grammar-checked text.
    char peek() const { return text_[pos_]; }

    void blanks() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                       text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    // The value at pos_ in a few words, without moving.
    std::string describe() {
        switch (peek()) {
            case '"':
                return "a string";
            case 't':
            case 'f':
                return "a boolean";
            case 'n':
                return "null";
            case '{': {
                const std::size_t start = pos_;
                std::vector<std::string> names;
                // The walk to count moves pos_ past the value, so pos_ is set back to keep
                // describe from moving the cursor.
                const std::size_t count = members(nullptr, names);
                pos_ = start;
                return "an object of " + plural(count, "member", "members");
            }
            case '[': {
                const std::size_t start = pos_;
                const std::size_t count = elements(kNoStop).count;
                pos_ = start;
                return "an array of " + plural(count, "element", "elements");
            }
            default:
                return "a number";
        }
    }

    // Moves to the element `index` of the array at pos_; why not, when it is not there.
    std::optional<std::string> element(std::size_t index, const std::string& here) {
        const Elements found = elements(index);
        // When the walk stopped, pos_ is already at the wanted element and the blanks before it
        // are skipped.
        if (found.stopped) {
            blanks();
            return std::nullopt;
        }
        const std::size_t count = found.count;
        return here + " holds " +
               (count == 0 ? "no element" : plural(count, "element", "elements"));
    }

    struct Elements {
        std::size_t count = 0;
        bool stopped = false;  // at the element `stop`
    };

    // Stays at the element `stop` of the array at pos_ when there is one; else moves past
    // the array and gives its count of elements.
    Elements elements(std::size_t stop) {
        // Trace for "[1, 2]" with stop 1: at count 0 it skips 1 and the comma, and at count 1 it
        // returns {1, true} at the 2. With kNoStop it returns {2, false} past the ']'. An empty
        // array returns {0, false}.
        ++pos_;  // [
        blanks();
        if (peek() == ']') {
            ++pos_;
            return {};
        }
        for (std::size_t count = 0;; ++count) {
            blanks();
            if (count == stop) {
                return {count, true};
            }
            skipValue();
            blanks();
            if (peek() == ']') {
                ++pos_;
                return {count + 1, false};
            }
            ++pos_;  // ,
        }
    }

    // Moves to the value of the member `name` of the object at pos_ (the last one, when it
    // is named twice); why not, when there is none.
    std::optional<std::string> member(const std::string& name, const std::string& here) {
        std::vector<std::string> names;
        std::size_t found = std::string::npos;
        // The whole object is walked because a later duplicate wins. found holds where the last
        // matching value begins, and pos_ jumps back there, so {"a":1,"a":2} finds 2.
        const std::size_t count = members(&name, names, &found);
        if (found != std::string::npos) {
            pos_ = found;
            return std::nullopt;
        }
        if (count == 0) {
            return here + " holds no member";
        }
        std::string listed;
        for (const std::string& each : names) {
            listed += (listed.empty() ? "" : ", ") + shownName(each);
        }
        // Only kListedMembers names are kept. An object of 10 members lists 8 names and then "and
        // 2 more".
        if (count > names.size()) {
            listed += " and " + std::to_string(count - names.size()) + " more";
        }
        return here + " holds " + (count == 1 ? "the member " : "the members ") + listed;
    }

    // Moves past the object at pos_ and gives its count of members; keeps the first names
    // in `names` and, when `wanted` is given, where the value of its last member of that
    // name begins in `found`.
    std::size_t members(const std::string* wanted, std::vector<std::string>& names,
                        std::size_t* found = nullptr) {
        ++pos_;  // {
        blanks();
        if (peek() == '}') {
            ++pos_;
            return 0;
        }
        // The count starts at 1 because the object is known to be non-empty here.
        for (std::size_t count = 1;; ++count) {
            blanks();
            std::string name = string();
            blanks();
            // The colon is stepped over unread, as the grammar check guarantees it is there.
            ++pos_;  // :
            blanks();
            // found is written only when wanted is given, and every call that passes a name also
            // passes found.
            if (wanted != nullptr && name == *wanted) {
                *found = pos_;
            }
            if (names.size() < kListedMembers) {
                names.push_back(std::move(name));
            }
            skipValue();
            blanks();
            if (peek() == '}') {
                ++pos_;
                return count;
            }
            ++pos_;  // ,
        }
    }

    void skipValue() {
        std::vector<std::string> unused;
        switch (peek()) {
            case '"':
                skipString();
                break;
            case '{':
                members(nullptr, unused);
                break;
            case '[':
                elements(kNoStop);
                break;
            default:
                scalar();
                break;
        }
    }

    void skipString() {
        ++pos_;
        while (text_[pos_] != '"') {
            // A backslash moves two bytes, so an escaped quote does not end the string.
            pos_ += text_[pos_] == '\\' ? 2 : 1;
        }
        ++pos_;
    }

    // A number, true, false or null as written.
    std::string_view scalar() {
        const std::size_t begin = pos_;
        // The literal ends at the first delimiter or blank. The grammar check makes everything
        // before it a number or a literal name.
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != ']' &&
               text_[pos_] != '}' && text_[pos_] != ' ' && text_[pos_] != '\t' &&
               text_[pos_] != '\n' && text_[pos_] != '\r') {
            ++pos_;
        }
        return text_.substr(begin, pos_ - begin);
    }

    std::uint32_t hex4() {
        std::uint32_t code = 0;
        for (int i = 0; i < 4; ++i, ++pos_) {
            const char c = text_[pos_];
            // The grammar check leaves only hex digits here. "00e9" gives 0xE9.
            code = code * 16 + static_cast<std::uint32_t>(isDigit(c)             ? c - '0'
                                                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                                                 : c - 'A' + 10);
        }
        return code;
    }

    // The string at pos_ with its escapes undone; a surrogate without its pair becomes
    // U+FFFD.
    std::string string() {
        ++pos_;
        std::string out;
        while (text_[pos_] != '"') {
            if (text_[pos_] != '\\') {
                out += text_[pos_++];
                continue;
            }
            const char c = text_[pos_ + 1];
            pos_ += 2;
            switch (c) {
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u':
                    out += unicodeEscape();
                    break;
                default:
                    out += c;
                    break;
            }
        }
        ++pos_;
        return out;
    }

    // After "\u": the character of the escape, and of the low surrogate escape after it.
    std::string unicodeEscape() {
        std::uint32_t code = hex4();
        if (code >= 0xD800 && code <= 0xDBFF && text_.substr(pos_, 2) == "\\u") {
            const std::size_t back = pos_;
            pos_ += 2;
            const std::uint32_t low = hex4();
            if (low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            } else {
                // The cursor goes back so the second escape is read on its own. The lone high
                // surrogate then becomes U+FFFD below.
                pos_ = back;
            }
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
            code = 0xFFFD;
        }
        std::string out;
        appendUtf8(out, code);
        return out;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

std::string stepText(const JsonPathStep& step, bool first) {
    if (step.index) {
        return "[" + std::to_string(*step.index) + "]";
    }
    // An empty member is not plain, so it is written as [""], which readJsonPath reads back,
    // whereas a bare empty name would fail.
    bool plain = !step.member.empty();
    for (const char c : step.member) {
        plain = plain && isNameByte(c);
    }
    if (plain) {
        return (first ? "" : ".") + step.member;
    }
    std::string quoted = "[\"";
    for (const char c : step.member) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"]";
}

}  // namespace

std::vector<JsonPathStep> readJsonPath(std::string_view path) {
    return PathReader(path).read();
}

std::string jsonPathText(const std::vector<JsonPathStep>& steps, std::size_t count) {
    std::string text;
    // A count beyond the number of steps gives the whole path.
    for (std::size_t i = 0; i < count && i < steps.size(); ++i) {
        text += stepText(steps[i], i == 0);
    }
    return text;
}

JsonPathValue findJsonPath(std::string_view json, const std::vector<JsonPathStep>& steps) {
    // Only a byte order mark at the very start is dropped.
    if (json.substr(0, 3) == "\xEF\xBB\xBF") {
        json.remove_prefix(3);
    }
    // Text of only blanks, or none at all, is reported as empty rather than sent to the grammar
    // check.
    if (json.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        return {JsonPathValue::Outcome::NotJson, {}, "the answer is empty"};
    }
    // The walker does no error checking of its own, so the grammar must pass here before it runs.
    if (const std::optional<std::string> error = jsonTextError(json)) {
        return {JsonPathValue::Outcome::NotJson, {}, "the answer is not JSON: " + *error};
    }
    return JsonWalker(json).follow(steps);
}

}  // namespace vintalo
