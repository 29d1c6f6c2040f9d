#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "script/command_check.h"
#include "script/variable_check.h"

namespace vintalo {

// The script's lines as --check lists them (secrets masked), with warnings for what a user
// most likely meant otherwise: a keyword after leading blanks or a letter away, a command
// without its argument, a number that is none, a console command with no connection open,
// a URL, pin, address or header that will fail, a value used before its capture. Fed one
// line at a time, in order.
class ScriptLint {
  public:
    // Lists each command line on `out`.
    explicit ScriptLint(std::ostream& out);
    ~ScriptLint();
    ScriptLint(const ScriptLint&) = delete;
    ScriptLint& operator=(const ScriptLint&) = delete;

    // Line `number` of the script, as read.
    void line(int number, const std::string& text);
    void warn(const std::string& text);
    const std::vector<std::string>& warnings() const;
    // The first line that the log masks: a password, or what is sent at a password prompt;
    // 0 when none is.
    int firstSecretLine() const;
    // The values the script captures and uses.
    const VariableCheck& variables() const;

  private:
    class Lines;
    std::unique_ptr<Lines> lines_;
};

// The warnings that the check gives for the lines of the script at `path` and the values
// they use, in order; those of a file that cannot be read whole are those of the lines read
// (the run says why it stops). The names of `preset` have values before line 1 (--set).
std::vector<std::string> scriptWarnings(const std::string& path,
                                        const std::vector<std::string>& preset = {});

}  // namespace vintalo
