/*
 * Splits a script into steps at its "etapa " lines and reads each heading into a name, whether it
 * has "se", the causes it names and any words that fit nowhere. readScriptSteps walks the lines
 * once, counting the command lines under each heading, then a second pass sets each step's last
 * line from the next heading and adds warnings for empty and same-named steps. readScriptStepsFile
 * reads the file through ScriptFile and hands its lines to readScriptSteps, and ScriptSteps then
 * answers which lines run in a chosen step.
 */
#include "script/script_steps.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "script/keywords.h"
#include "script/script_file.h"
#include "script/script_line.h"

namespace vintalo {

namespace {

// Any run of separator bytes splits, so leading, trailing and repeated separators give no empty
// word: "a,,b" gives "a" and "b". For the last word `end` is npos, substr takes the rest, and the
// next search from npos ends the loop.
std::vector<std::string> wordsOf(const std::string& text, const char* separators) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
        const std::size_t end = text.find_first_of(separators, at);
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string lineText(int number) {
    return "line " + std::to_string(number) + ": ";
}

}  // namespace

StepHeading readStepHeading(const std::string& argument) {
    StepHeading heading;
    const std::vector<std::string> words = wordsOf(argument, " \t");
    if (words.empty()) {
        return heading;
    }
    heading.name = words[0];
    std::size_t next = 1;
    // "se" counts only directly after the name, in any letter case.
    if (next < words.size() && lower(words[next]) == "se") {
        heading.namesCauses = true;
        ++next;
    }
    // The words after the name are joined with commas and split again on commas, so "link,dns",
    // "link, dns" and "link dns" all give the same two words: "link," and "dns" become
    // "link,,dns," and then "link" and "dns".
    std::string rest;
    for (; next < words.size(); ++next) {
        rest += words[next] + ",";
    }
    for (const std::string& word : wordsOf(rest, ",")) {
        const std::optional<OutageCause> cause = causeFromWord(lower(word));
        // Without "se" no word may follow the name.
        if (!heading.namesCauses || !cause) {
            heading.unknownWords.push_back(word);
            continue;
        }
        // A cause written twice is kept once, where it first appears.
        if (std::find(heading.causes.begin(), heading.causes.end(), *cause) ==
            heading.causes.end()) {
            heading.causes.push_back(*cause);
        }
    }
    return heading;
}

std::string ScriptSteps::name(std::size_t index) const {
    return index < steps.size() ? steps[index].heading.name : std::string();
}

bool ScriptSteps::runsInStep(int number, std::size_t index) const {
    if (steps.empty() || number < steps.front().headingLine) {
        return true;
    }
    if (index >= steps.size()) {
        return false;
    }
    return number >= steps[index].headingLine && number <= steps[index].lastLine;
}

std::string ScriptSteps::namesText() const {
    std::string text;
    for (const ScriptStep& step : steps) {
        text += (text.empty() ? "" : ", ") + step.heading.name;
    }
    return text;
}

ScriptSteps readScriptSteps(const std::vector<std::string>& lines) {
    ScriptSteps result;
    // Every line is counted, including those with no keyword, so headingLine and lastLine are the
    // file's own line numbers.
    int number = 0;
    for (const std::string& line : lines) {
        ++number;
        const std::optional<Keyword> keyword = matchKeyword(line);
        if (!keyword) {
            continue;
        }
        if (*keyword == Keyword::Etapa) {
            ScriptStep step;
            step.heading = readStepHeading(commandArgument(line));
            step.headingLine = number;
            result.steps.push_back(std::move(step));
        } else if (!result.steps.empty()) {
            ++result.steps.back().commandLines;
        }
    }
    for (std::size_t i = 0; i < result.steps.size(); ++i) {
        ScriptStep& step = result.steps[i];
        // After the loop `number` equals the count of lines, so the last step ends at the file's
        // last line and each other step just before the next heading.
        step.lastLine = i + 1 < result.steps.size() ? result.steps[i + 1].headingLine - 1 : number;
        const std::string& name = step.heading.name;
        if (step.commandLines == 0) {
            result.warnings.push_back(lineText(step.headingLine) + "the step " +
                                      (name.empty() ? std::string("without a name") : name) +
                                      " has no command line: it does nothing");
        }
        // Steps without a name are never compared; only the first earlier step of the same name is
        // cited.
        for (std::size_t j = 0; j < i && !name.empty(); ++j) {
            if (result.steps[j].heading.name == name) {
                result.warnings.push_back(lineText(step.headingLine) + "a second step named " +
                                          name + " (the first is on line " +
                                          std::to_string(result.steps[j].headingLine) + ")");
                break;
            }
        }
    }
    return result;
}

ScriptSteps readScriptStepsFile(const std::string& path) {
    std::vector<std::string> lines;
    try {
        ScriptFile file(path);
        while (!file.atEnd()) {
            lines.push_back(file.readLine());
        }
    } catch (const std::exception&) {
        // The run reads it again and stops at the line that cannot be read.
        return {};
    }
    return readScriptSteps(lines);
}

}  // namespace vintalo
