/*
 * Lints a script line by line for --check. Each line is matched to a keyword. A command line is
 * listed with its argument masked and passed to CommandCheck and the variable check; any other
 * line is searched for a misplaced or misspelt keyword. Lines carries state from one line to the
 * next (the last awaited prompt, whether an answer came), so lines must be fed in order.
 * scriptWarnings runs the lint over a file with the listing thrown away, then adds the variable
 * warnings, counting the preset names, and those of the step reader.
 */
#include "script/script_lint.h"

#include <algorithm>
#include <string_view>

#include "script/argument_mask.h"
#include "script/command_check.h"
#include "script/script_file.h"
#include "script/script_line.h"
#include "script/script_steps.h"
#include "script/substitution.h"
#include "text/ascii.h"

namespace vintalo {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

// At most one letter inserted, removed or changed.
bool withinOneEdit(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) {
        std::swap(a, b);
    }
    if (b.size() - a.size() > 1) {
        return false;
    }
    std::size_t i = 0;
    while (i < a.size() && a[i] == b[i]) {
        ++i;
    }
    if (a.size() == b.size()) {
        // With equal lengths, the words are either equal or equal after their one differing letter
        // ("cat" and "cut"); equal words give true as well.
        return i == a.size() || a.substr(i + 1) == b.substr(i + 1);
    }
    // For "cat" and "cart", the common prefix ends at i = 2, and "t" equals "t" once b's extra
    // letter is skipped, so the result is true.
    return a.substr(i) == b.substr(i + 1);
}

// The argument without its `${...}`: what the file itself holds.
std::string withoutValues(const std::string& argument) {
    std::string text;
    std::size_t done = 0;
    // Each reference's range is cut out in turn, which relies on the ranges coming in order
    // without overlap; "a${x}b" gives "ab".
    for (const VariableReference& reference : findReferences(argument)) {
        text.append(argument, done, reference.begin - done);
        done = reference.end;
    }
    return text.append(argument, done);
}

}  // namespace

class ScriptLint::Lines {
  public:
    // check_ is given warnings_, which is already built because members are built in declaration
    // order and warnings_ comes first.
    explicit Lines(std::ostream& out) : out_(out), check_(warnings_) {}

    void line(int number, const std::string& text) {
        const auto keyword = matchKeyword(text);
        if (!keyword) {
            ignoredLine(number, text);
            return;
        }
        const KeywordFacts& row = keywordFacts(*keyword);
        const std::string argument = commandArgument(text);
        // Masking uses the argument of the last console-answer line, so the result depends on the
        // lines before.
        const std::string shown = maskedArgument(*keyword, argument, check_.lastAwaited);
        // A secret that the line names (${secret:...}) is not in the file: only what the
        // log would mask of the text around the values is.
        const std::string written = withoutValues(argument);
        // Recorded once only. A line counts when masking changes both its argument and its literal
        // text. A line whose only secret is a ${...} value is passed over, and so is a line that
        // is blank outside its values.
        if (firstSecretLine_ == 0 && shown != argument &&
            written.find_first_not_of(" \t") != std::string::npos &&
            maskedArgument(*keyword, written, check_.lastAwaited) != written) {
            firstSecretLine_ = number;
        }
        out_ << "  line " << number << ": " << keywordName(*keyword);
        if (row.showsArgument) {
            out_ << " " << inQuotes(shown);
        }
        out_ << "\n";
        commandLine(number, row, argument);
    }

    void warn(const std::string& text) { warnings_.push_back(text); }
    const std::vector<std::string>& warnings() const { return warnings_; }
    // The first line that the log masks: a password, or what is sent at a password prompt;
    // 0 when none is.
    int firstSecretLine() const { return firstSecretLine_; }
    const VariableCheck& variables() const { return check_.values(); }

  private:
    void warnAt(int number, const std::string& text) {
        warn("line " + std::to_string(number) + ": " + text);
    }

    void ignoredLine(int number, const std::string& text) {
        const std::size_t start = text.find_first_not_of(" \t");
        // A blank line gives no warning.
        if (start == std::string::npos) {
            return;
        }
        // An indented line is only checked for a keyword after its blanks; no near-miss check
        // follows.
        if (start > 0) {
            if (const auto keyword = matchKeyword(std::string_view(text).substr(start))) {
                warnAt(number, inQuotes(keywordName(*keyword)) +
                                   " after leading blanks: the line is ignored as a comment");
            }
            return;
        }
        std::size_t end = 0;
        while (end < text.size() && !isBlank(text[end])) {
            ++end;
        }
        const std::string word = lowerAscii(std::string_view(text).substr(0, end));
        // Keywords are tried in allKeywords order, and the first one that is equal or one edit
        // away gives the line's only warning.
        for (Keyword keyword : allKeywords()) {
            if (word == keywordName(keyword)) {
                warnAt(number, inQuotes(word) + " without a blank after it: the line is ignored");
                return;
            }
            if (withinOneEdit(word, keywordName(keyword))) {
                warnAt(number, inQuotes(std::string_view(text).substr(0, end)) +
                                   " is one letter away from " + inQuotes(keywordName(keyword)) +
                                   ": the line is ignored");
                return;
            }
        }
    }

    // The row's own rule, after what every command line gets: the values it uses listed,
    // a warning for a missing argument; then what it answers with, for the lines after it.
    void commandLine(int number, const KeywordFacts& row, const std::string& argument) {
        // These are set before the row's check runs, so that it can tie its warnings to this line
        // and command.
        check_.line = number;
        check_.keyword = row.keyword;
        check_.values().line(number, row.keyword, argument);
        // Only spaces count as empty here; an argument made of tabs is not warned of.
        if (row.needsArgument && argument.find_first_not_of(' ') == std::string::npos) {
            warnAt(number, std::string(keywordName(row.keyword)) + " without an argument");
        }
        if (row.check != nullptr) {
            row.check(check_, argument);
        }
        // These are set after the check, so a command's own check sees only what earlier lines
        // answered.
        if (row.answers != CaptureSource::None) {
            check_.answered = true;
        }
        if (row.answers == CaptureSource::Http) {
            check_.httpAnswered = true;
        }
        if (row.answers == CaptureSource::Console) {
            check_.lastAwaited = argument;
        }
    }

    std::ostream& out_;
    std::vector<std::string> warnings_;
    int firstSecretLine_ = 0;
    CommandCheck check_;
};

ScriptLint::ScriptLint(std::ostream& out) : lines_(std::make_unique<Lines>(out)) {}

ScriptLint::~ScriptLint() = default;

void ScriptLint::line(int number, const std::string& text) {
    lines_->line(number, text);
}

void ScriptLint::warn(const std::string& text) {
    lines_->warn(text);
}

const std::vector<std::string>& ScriptLint::warnings() const {
    return lines_->warnings();
}

int ScriptLint::firstSecretLine() const {
    return lines_->firstSecretLine();
}

const VariableCheck& ScriptLint::variables() const {
    return lines_->variables();
}

std::vector<std::string> scriptWarnings(const std::string& path,
                                        const std::vector<std::string>& preset) {
    // The listing goes nowhere: only the warnings are wanted.
    std::ostream nowhere(nullptr);
    ScriptLint lint(nowhere);
    try {
        ScriptFile file(path);
        for (int number = 1; !file.atEnd(); ++number) {
            lint.line(number, file.readLine());
        }
    } catch (const std::exception&) {
        // Read again by the run, which stops at the line that cannot be read.
    }
    // A copy, so the presets are added without changing the lint's own state.
    VariableCheck values = lint.variables();
    for (const std::string& name : preset) {
        values.presetBeforeLine1(name);
    }
    for (const std::string& warning : values.warnings()) {
        lint.warn(warning);
    }
    for (const std::string& warning : readScriptStepsFile(path).warnings) {
        lint.warn(warning);
    }
    return lint.warnings();
}

}  // namespace vintalo
