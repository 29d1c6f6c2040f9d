#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "script/keywords.h"
#include "script/variable_check.h"

namespace vintalo {

// What the check (--check) of a command line works with: the line, where its warnings go,
// and what the lines before it left. The check rule of a row (KeywordFacts::check) reads
// and updates it; the lines are fed in order.
class CommandCheck {
  public:
    // The script's warnings go to `warnings`.
    explicit CommandCheck(std::vector<std::string>& warnings) : warnings_(warnings) {}

    // The line under check, set before its rule runs.
    int line = 0;
    Keyword keyword = Keyword::Conectar;

    // "line N: TEXT" among the script's warnings.
    void warn(const std::string& text);
    // "line N: TEXT" among the warnings of the values (VariableCheck), which the check
    // gives after the script's.
    void warnOfValue(const std::string& text);
    // Lists NAME as the value this line sets, or warns that it is no name; whether it is one.
    bool valueName(const std::string& name);
    // A warning when `host` is an address set aside for documentation.
    void warnOfExampleAddress(const std::string& host);
    // A warning when the URL as written (a value standing for "x") cannot be requested; it
    // is the base of the next relative URL.
    void checkUrl(const std::string& written);

    VariableCheck& values() { return values_; }
    const VariableCheck& values() const { return values_; }

    // What the lines before left.
    bool connected = false;     // a "conectar " since the last "disconectar"
    int disconnectedLine = 0;   // the "disconectar" with no "conectar " since; 0 when none
    bool answered = false;      // an HTTP request or an "esperar " came before
    bool httpAnswered = false;  // an HTTP request came before
    std::string lastAwaited;    // the text of the last "esperar "
    std::string previousUrl;    // the last URL requested, for a relative one
    // Since the last "httppost ": the "postvar " fields, and the lines of the last
    // "httpjson " and "httpxml " (0 when none).
    int fields = 0;
    int jsonLine = 0;
    int xmlLine = 0;

  private:
    std::vector<std::string>& warnings_;
    VariableCheck values_;
};

// `text` in double quotes, as the check shows a text.
std::string inQuotes(std::string_view text);

// A `${...}` in the argument: its value, and so what the line does with it, is known only
// when the script runs.
bool holdsValue(const std::string& argument);

// What a reference stands for in the check: a harmless "x", so that what is checked is the
// text around it.
std::optional<std::string> placeholderValue(const std::string& name);

}  // namespace vintalo
