#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/command_line.h"

namespace vintalo {

// The words of the command line as the reader of one option sees them: the option itself
// and what follows it.
class OptionWords {
  public:
    OptionWords(const std::vector<std::string>& args, std::size_t at)
        : args_(args), option_(at), at_(at) {}

    const std::string& option() const { return args_[option_]; }
    // The word after the option, without taking it; null at the end of the line.
    const std::string* next() const { return at_ + 1 < args_.size() ? &args_[at_ + 1] : nullptr; }
    // Takes the word after the option as its value, whatever it looks like; null (taking
    // nothing) at the end of the line.
    const std::string* take() { return at_ + 1 < args_.size() ? &args_[++at_] : nullptr; }
    // Where the reading goes on: after the option and the value it took.
    std::size_t at() const { return at_; }
    // The line is read no further: the error the reader set is the line's.
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

  private:
    const std::vector<std::string>& args_;
    std::size_t option_;
    std::size_t at_;
    bool stopped_ = false;
};

// "--" or "-" and a letter begin an option. No schedule text starts so, so such a word
// that names no option is a mistyped one, never a schedule.
bool looksLikeOption(const std::string& word);

// One row of the option table, owned by the sub-command that lists it.
struct OptionRow {
    // The exact word, "--check".
    const char* name;
    // Goes with the options of every sub-command (--script, --headless, --help): where a
    // sub-command needs it not, it is harmless. Else it goes only with the options of the
    // sub-commands that list it.
    bool withEvery;
    // Takes a value and may stand once: refused the second time.
    bool once;
    // Reads the option and takes its value from `words`; a bad value sets `line.error`.
    void (*read)(OptionWords& words, CommandLine& line);
};

// What the action of a sub-command is given: the line, parsed once, and the process's
// arguments for the application object of a run.
struct Invocation {
    const CommandLine& line;
    int& argc;
    char** argv;
};

// A part of --help and where it stands among those of every sub-command: --help keeps
// the order its readers know, which is not the order of the registry.
struct HelpPart {
    int place;
    // Whole lines. A usage part without "Usage: " and its indent; an option part as shown.
    const char* text;
};

// One sub-command: the options it reads, its parts of --help, when the line asks for it
// and what it does. Two options of the line conflict when no sub-command lists both (the
// schedule text counts as an option of the sub-commands that take it), so a line that
// is read without error asks for one sub-command.
struct SubCommand {
    const char* name;
    std::vector<OptionRow> options;
    // The first word that is no option is the schedule text, as it always was; it goes
    // with the options of the sub-commands that take it.
    bool takesSchedule = false;
    std::vector<HelpPart> usage;
    // Paragraphs that follow the usage lines.
    std::vector<HelpPart> about;
    std::vector<HelpPart> optionHelp;
    // Whether the line asks for this sub-command; the registry asks each in its order.
    bool (*asked)(const CommandLine& line) = nullptr;
    // The error of a line read without one, such as an option without the one it goes
    // with; empty when there is none. `given` names the options of the line.
    std::string (*lineError)(const CommandLine& line,
                             const std::vector<std::string>& given) = nullptr;
    // Does what the line asks; returns the exit code.
    int (*action)(const Invocation& invocation) = nullptr;
    // Options another sub-command lists that go with this one's too (--since, of --outages,
    // with --report).
    std::vector<const char*> borrowed = {};
};

// Whether `name` is among the options `given`.
bool wasGiven(const std::vector<std::string>& given, const char* name);

// The script the line names by --script, else the one the program finds by itself.
std::string scriptOf(const CommandLine& line);

}  // namespace vintalo
