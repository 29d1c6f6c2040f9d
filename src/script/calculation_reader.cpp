/*
 * Parses a calcular expression into a CalculationNode tree by recursive descent, with one reading
 * position into a string_view. whole() reads one expression and requires it to use up the text. An
 * expression is terms joined by '+'. A term is quoted text, a run of digits, a ${NAME} reference
 * found with findReferences, or a function call whose arguments are expressions again. Each node
 * records the 1-based character where it begins, for errors. Arity, nesting depth and literal
 * iteration counts are checked while reading, before anything is computed.
 */
#include "script/calculation_reader.h"

#include <utility>

#include "script/substitution.h"

namespace vintalo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || isDigit(c);
}

std::string argumentsText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " argument" : " arguments");
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    CalculationNode whole() {
        skipBlanks();
        if (at_ == text_.size()) {
            throw CalculationError(0, "no expression");
        }
        CalculationNode node = expression(0);
        if (at_ < text_.size()) {
            throw CalculationError(position(), "found " + found() + " where \"+\" or the end " +
                                                   "of the expression should be");
        }
        return node;
    }

  private:
    // Errors count characters from 1, keeping 0 for the expression as a whole.
    std::size_t position() const { return at_ + 1; }

    // What stands at the reading position, as an error shows it.
    std::string found() const {
        if (at_ >= text_.size()) {
            return "the end of the expression";
        }
        // A word is quoted up to 20 bytes, so an error shows a name such as "sha256" whole; a byte
        // that is not a word byte is quoted alone.
        std::size_t end = at_ + 1;
        while (end < text_.size() && end - at_ < 20 && isWordByte(text_[at_]) &&
               isWordByte(text_[end])) {
            ++end;
        }
        return "\"" + std::string(text_.substr(at_, end - at_)) + "\"";
    }

    void skipBlanks() {
        while (at_ < text_.size() && isBlank(text_[at_])) {
            ++at_;
        }
    }

    // Terms joined by "+"; `depth` is the count of calls around it.
    CalculationNode expression(int depth) {
        // Callers skip the blanks before a term. A single term is returned as it is; only a '+'
        // makes a Join, so "\"a\" + \"b\"" gives a Join of two Text nodes.
        CalculationNode first = term(depth);
        skipBlanks();
        if (at_ == text_.size() || text_[at_] != '+') {
            return first;
        }
        CalculationNode join;
        join.kind = CalculationNode::Kind::Join;
        join.position = first.position;
        join.parts.push_back(std::move(first));
        while (at_ < text_.size() && text_[at_] == '+') {
            ++at_;
            skipBlanks();
            // A '+' at the very end reaches term() with nothing left, which reports that a value
            // should stand there.
            join.parts.push_back(term(depth));
            skipBlanks();
        }
        return join;
    }

    CalculationNode term(int depth) {
        if (at_ == text_.size()) {
            throw CalculationError(position(), "the expression ends where a value should be");
        }
        const char c = text_[at_];
        if (c == '"') {
            return quoted();
        }
        if (c == '$') {
            return reference();
        }
        // A number holds its digits as text, just as quoted text does, so 12 and "12" read alike.
        if (isDigit(c)) {
            CalculationNode number;
            number.position = position();
            while (at_ < text_.size() && isDigit(text_[at_])) {
                number.text += text_[at_++];
            }
            return number;
        }
        if (isWordByte(c)) {
            return call(depth);
        }
        throw CalculationError(position(), "found " + found() +
                                               " where a value should be: quoted text, a "
                                               "number, ${NAME} or a function call");
    }

    // The reference that begins at the reading position, if one does.
    std::optional<VariableReference> referenceHere() const {
        // Only kMaxReferenceName + 3 bytes are scanned, room for "${", the longest name and "}",
        // so a long expression is not rescanned at each '$'.
        const std::vector<VariableReference> found =
            findReferences(text_.substr(at_, kMaxReferenceName + 3));
        // A reference found later in that slice does not count; the '$' here must begin one.
        if (found.empty() || found.front().begin != 0) {
            return std::nullopt;
        }
        return found.front();
    }

    CalculationNode reference() {
        const std::optional<VariableReference> found = referenceHere();
        if (!found) {
            throw CalculationError(position(),
                                   "\"$\" without a reference: ${ then a NAME of letters, "
                                   "digits, _-.: and }");
        }
        CalculationNode node;
        node.kind = CalculationNode::Kind::Reference;
        node.position = position();
        node.text = found->name;
        // found->end counts from the slice, which starts at at_.
        at_ += found->end;
        return node;
    }

    // A quoted text: one Text part, or a Join of Text and Reference parts.
    CalculationNode quoted() {
        const std::size_t open = position();
        ++at_;
        CalculationNode join;
        join.kind = CalculationNode::Kind::Join;
        join.position = open;
        CalculationNode text;
        text.position = open;
        for (;;) {
            if (at_ == text_.size()) {
                throw CalculationError(open, "quoted text not closed");
            }
            const char c = text_[at_];
            if (c == '"') {
                ++at_;
                break;
            }
            if (c == '\\') {
                const char next = at_ + 1 < text_.size() ? text_[at_ + 1] : '\0';
                if (next != '"' && next != '\\') {
                    throw CalculationError(position(),
                                           "unknown escape in quoted text: only \\\" and \\\\");
                }
                text.text += next;
                at_ += 2;
                continue;
            }
            // Inside quotes, a '$' that begins no reference is kept as a plain character, whereas
            // outside quotes it is an error.
            if (c == '$') {
                if (const std::optional<VariableReference> found = referenceHere()) {
                    // The text read so far becomes a part only when it is not empty, so "${a}${b}"
                    // gives a Join of two References and no empty Texts.
                    if (!text.text.empty()) {
                        join.parts.push_back(std::move(text));
                        text = CalculationNode{};
                    }
                    CalculationNode node;
                    node.kind = CalculationNode::Kind::Reference;
                    node.position = position();
                    node.text = found->name;
                    join.parts.push_back(std::move(node));
                    at_ += found->end;
                    // The next text part takes its position from where it starts, after the
                    // reference.
                    text.position = position();
                    continue;
                }
            }
            text.text += c;
            ++at_;
        }
        // Quoted text without a reference stays a single Text node; "" gives an empty Text.
        if (join.parts.empty()) {
            return text;
        }
        if (!text.text.empty()) {
            join.parts.push_back(std::move(text));
        }
        return join;
    }

    CalculationNode call(int depth) {
        CalculationNode node;
        node.kind = CalculationNode::Kind::Call;
        node.position = position();
        const std::size_t start = at_;
        while (at_ < text_.size() && isWordByte(text_[at_])) {
            ++at_;
        }
        const std::string_view name = text_.substr(start, at_ - start);
        node.function = findCalculationFunction(name);
        skipBlanks();
        const bool opens = at_ < text_.size() && text_[at_] == '(';
        if (node.function == nullptr) {
            // Rewinding first lets found() quote the unknown name itself.
            at_ = start;
            throw CalculationError(node.position,
                                   opens ? "unknown function " + found()
                                         : found() + " is no value: write text in double quotes");
        }
        if (!opens) {
            throw CalculationError(node.position,
                                   std::string(node.function->name) + " without \"(\" after it");
        }
        // depth counts the calls around this one, so the 33rd nested call is refused before its
        // arguments are read, which also bounds the recursion.
        if (depth + 1 > kMaxCalculationNesting) {
            throw CalculationError(
                node.position,
                "functions nested more than " + std::to_string(kMaxCalculationNesting) + " deep");
        }
        ++at_;
        skipBlanks();
        // f() gives zero parts, which the arity check then refuses, since every function in the
        // table takes one to three.
        if (at_ < text_.size() && text_[at_] == ')') {
            ++at_;
        } else {
            for (;;) {
                // expression() skips the blanks after its terms, so only ',' or ')' may follow.
                node.parts.push_back(expression(depth + 1));
                if (at_ < text_.size() && text_[at_] == ')') {
                    ++at_;
                    break;
                }
                if (at_ < text_.size() && text_[at_] == ',') {
                    ++at_;
                    skipBlanks();
                    continue;
                }
                throw CalculationError(
                    position(), "found " + found() + " where \"+\", \",\" " + "or \")\" should be");
            }
        }
        // Arity is checked after all arguments are read, so an error inside an argument is
        // reported first.
        if (node.parts.size() != node.function->arity) {
            throw CalculationError(node.position, std::string(node.function->name) + " takes " +
                                                      argumentsText(node.function->arity) +
                                                      ", not " + std::to_string(node.parts.size()));
        }
        checkLiteralIterations(node);
        return node;
    }

    // Iterations written as a literal are known now: a count that cannot work, or that
    // takes the expression past its time bound, is found before anything runs.
    void checkLiteralIterations(const CalculationNode& node) {
        if (!node.function->iterationsArgument) {
            return;
        }
        // A count given by a reference or a call is checked only when it is evaluated, by the
        // function itself.
        const CalculationNode& count = node.parts[*node.function->iterationsArgument];
        if (count.kind != CalculationNode::Kind::Text) {
            return;
        }
        try {
            // Literal counts add up across the expression, as the evaluator's budget does, so two
            // pbkdf2_sha256 calls with 6000000 each fail here.
            literalIterations_ += readIterations(node.function->name, count.text);
            if (literalIterations_ > kMaxCalculationIterations) {
                throw CalculationError(0, iterationsBoundProblem(node.function->name));
            }
        } catch (const CalculationError& e) {
            // readIterations throws without a position; the error is pinned to the character where
            // the count begins.
            throw CalculationError(count.position, e.problem());
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::uint64_t literalIterations_ = 0;
};

}  // namespace

CalculationNode readCalculation(std::string_view expression) {
    // The length is checked before any parsing, which keeps positions and reading work bounded.
    if (expression.size() > kMaxCalculationText) {
        throw CalculationError(0, "the expression is longer than 64 KiB");
    }
    return Reader(expression).whole();
}

}  // namespace vintalo
