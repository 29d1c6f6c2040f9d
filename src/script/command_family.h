#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "script/script_line.h"
#include "script/script_variables.h"

namespace vintalo {

// What lives for one script run only.
struct RunState {
    // 1-based number of the line being executed; empty and ignored lines count.
    std::int32_t lineNumber = 0;
    // Encoded form fields collected for the next HTTP POST.
    std::vector<std::string> formFields;
    // An HTTP operation failed; the run goes on, but its outcome says so.
    bool httpFailed = false;
    // The device refused the login (an HTTP 401/403 to the credentials, an SSH login
    // refused, the text of "recusa "): the run ends as "credentials refused".
    bool credentialsRefused = false;
    // The command that ended the run early, if one did.
    std::optional<Keyword> endedAt;
    // The command of the line being run.
    std::optional<Keyword> command;
    // What went wrong first in a run that goes on or ends quietly (a refused connection,
    // a failed request), for the run's record and its notice; empty when nothing did.
    std::string failure;

    // Keeps `text` unless an earlier failure was kept.
    void noteFailure(const std::string& text) {
        if (failure.empty()) {
            failure = text;
        }
    }
    // The values that "${…}" references name.
    ScriptVariables variables;
    CaptureSource lastAnswer = CaptureSource::None;
    // An HTTP request of this run was answered, or failed ("capturarjson " looks at it).
    bool httpAnswered = false;
    // The body of the next HTTP POST, as JSON, when "httpjson " gave one; as XML, when
    // "httpxml " did. Each takes the other's place, and both that of the form fields.
    std::optional<std::string> jsonBody;
    std::optional<std::string> xmlBody;
};

enum class CommandOutcome {
    Continue,  // go on with the next line
    EndRun,    // leave the line loop; the end-of-run steps follow
};

// A family of script commands that plugs into the runner. A command handles the
// failures it expects itself; anything it throws stops the run and reaches the
// error report with the exception's text.
class CommandFamily {
  public:
    virtual ~CommandFamily() = default;
    virtual bool handles(Keyword keyword) const = 0;
    virtual CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) = 0;
    // After the script file has been found, before it is opened.
    virtual void startOfRun() {}
    // After the field list is released and the file closed; skipped when a run
    // stops through an unhandled error.
    virtual void endOfRun() {}
};

}  // namespace vintalo
