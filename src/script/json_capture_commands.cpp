/*
 * Runs a capturarjson line. It checks the NAME and reads the PATH, each failing with a
 * runtime_error that names the line. It then ends the run when no HTTP answer has come yet.
 * Otherwise it follows the path into the body given by the httpBody callback and stores what it
 * finds as a run variable. An answer that is not JSON, or a path that finds no usable value, goes
 * through end, which logs, records the failure on the run, tells the notifier and returns EndRun.
 * The captured value is logged, masked when looksLikeSecret accepts the name.
 */
#include "script/json_capture_commands.h"

#include <stdexcept>
#include <utility>

#include "log/run_log.h"
#include "script/capture_commands.h"
#include "script/json_path.h"
#include "secrets/secret_mask.h"

namespace vintalo {

JsonCaptureCommands::JsonCaptureCommands(std::function<std::string()> httpBody, Notifier& notifier)
    : httpBody_(std::move(httpBody)), notifier_(notifier) {}

bool JsonCaptureCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::JsonCapture;
}

CommandOutcome JsonCaptureCommands::execute(Keyword, const std::string& argument, RunState& run) {
    const NamedArgument parts = splitNamedArgument(argument);
    const std::string name(parts.name);
    const std::string path(parts.rest);
    const std::string line = std::to_string(run.lineNumber);
    // The name is checked before the path, so a bad name is reported even when the path is also
    // wrong.
    if (!isCaptureName(name)) {
        throw std::runtime_error("capturarjson on line " + line + ": \"" + name +
                                 "\" is no name for a value: a letter or _, then up to 63 "
                                 "letters, digits and _");
    }
    std::vector<JsonPathStep> steps;
    try {
        steps = readJsonPath(path);
    } catch (const JsonPathError& e) {
        throw std::runtime_error("capturarjson " + name + " on line " + line + ": the path \"" +
                                 path + "\" cannot be read: " + e.what());
    }
    // This test comes after both parse checks, so a malformed line throws even when no answer has
    // come yet.
    if (!run.httpAnswered) {
        return end(run, name, "no HTTP answer before it in this run");
    }
    // The body is fetched once, only after an answer is known to exist.
    const std::string body = httpBody_();
    JsonPathValue found = findJsonPath(body, steps);
    if (found.outcome == JsonPathValue::Outcome::NotJson) {
        // The excerpt is added only for an answer that is not JSON. An empty body gets no excerpt,
        // since the reason already says it is empty.
        return end(run, name,
                   found.why + (body.empty()
                                    ? ""
                                    : ", it begins \"" +
                                          shownExcerpt(body, CaptureCommands::kShownBytes) + "\""));
    }
    if (found.outcome == JsonPathValue::Outcome::Missing) {
        return end(run, name, found.why);
    }
    // The length is taken before the move, because found.value is moved into the variables on the
    // next lines.
    const std::size_t length = found.value.size();
    // Shown before it is kept: a value too long to keep is an error, and never logged.
    const bool hidden = looksLikeSecret(name);
    const std::string shown = hidden ? std::string() : shownExcerpt(found.value, 200);
    run.variables.capture(name, std::move(found.value));
    logEvent("  captured " + name + " from the JSON of the last HTTP answer: " +
             (hidden && length > 0 ? std::string(kSecretMask) : "\"" + shown + "\"") + " (" +
             std::to_string(length) + " bytes)");
    return CommandOutcome::Continue;
}

CommandOutcome JsonCaptureCommands::end(RunState& run, const std::string& name,
                                        const std::string& why) {
    logEvent("  nothing captured: " + why);
    // The same message is recorded on the run and sent to the notifier, so both show the name, the
    // line and the reason.
    const std::string message = "capturarjson " + name +
                                " (line: " + std::to_string(run.lineNumber) + "): " + why +
                                ", script aborted.";
    run.noteFailure(message);
    notifier_.scriptMessage(message);
    return CommandOutcome::EndRun;
}

}  // namespace vintalo
