#include "script/script_runner.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "common/clock.h"
#include "common/run_stop.h"
#include "log/run_log.h"
#include "script/argument_mask.h"
#include "script/script_file.h"
#include "script/script_line.h"
#include "script/script_lint.h"
#include "script/substitution.h"
#include "secrets/masked_values.h"

namespace vintalo {

const char* const kMissingScriptMessage =
    "Could not find the script file (vintalo_router.txt). The file should be in the same "
    "directory as the program's executable.";

std::string scriptPathInDirectory(std::string directory) {
    while (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    return directory + "/vintalo_router.txt";
}

ScriptRunner::ScriptRunner(std::string scriptPath, MessagePump& pump, Notifier& notifier)
    : scriptPath_(std::move(scriptPath)), pump_(pump), notifier_(notifier) {}

void ScriptRunner::addFamily(CommandFamily& family) {
    families_.push_back(&family);
}

void ScriptRunner::checkEveryKeywordHasOneFamily() const {
    for (const KeywordFacts& row : keywordTable()) {
        const auto owners =
            std::count_if(families_.begin(), families_.end(),
                          [&](CommandFamily* f) { return f->handles(row.keyword); });
        // A line of the script's structure is carried out by none.
        const std::ptrdiff_t wanted = row.group == CommandGroup::Structure ? 0 : 1;
        if (owners != wanted) {
            throw std::logic_error("the keyword \"" + std::string(keywordName(row.keyword)) +
                                   "\" has " + std::to_string(owners) + " families instead of " +
                                   (wanted == 0 ? "none" : "one"));
        }
    }
}

CommandFamily* ScriptRunner::familyFor(Keyword keyword) const {
    for (CommandFamily* family : families_) {
        if (family->handles(keyword)) {
            return family;
        }
    }
    return nullptr;
}

RunResult ScriptRunner::run(const std::string& trigger, std::size_t step) {
    if (running_) {
        throw std::logic_error("a run was started inside another");
    }
    struct Idle {
        bool& running;
        ~Idle() { running = false; }
    } idle{running_};
    running_ = true;
    lastResult_ = RunResult{};
    // Every text of a run leaves it here, in its result (for the records, --status and the
    // desktop's notice) or in what it throws (for the error report): no value the log
    // masks goes on in the clear, whichever command built the text.
    try {
        runOnce(trigger, step);
    } catch (const RunStopped&) {
        lastResult_.errorText = maskKnownValues(lastResult_.errorText);
        throw;
    } catch (const std::exception& e) {
        lastResult_.errorText = maskKnownValues(lastResult_.errorText);
        const std::string masked = maskKnownValues(e.what());
        if (masked != e.what()) {
            throw std::runtime_error(masked);
        }
        throw;
    }
    lastResult_.errorText = maskKnownValues(lastResult_.errorText);
    return lastResult_;
}

namespace {

// " at line 7"; nothing before the first line is read (a script that cannot be read).
std::string atLine(std::int32_t lineNumber) {
    return lineNumber == 0 ? std::string() : " at line " + std::to_string(lineNumber);
}

std::string secondsText(std::int64_t ms) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

// ", step reiniciar (2 of 3)"; nothing for a script without steps.
std::string stepText(const ScriptSteps& steps, std::size_t step) {
    if (steps.steps.empty()) {
        return {};
    }
    return ", step " + steps.name(step) + " (" + std::to_string(step + 1) + " of " +
           std::to_string(steps.count()) + ")";
}

}  // namespace

void ScriptRunner::finish(RunOutcome outcome, const RunState& state, std::int64_t startMs) {
    lastResult_.outcome = outcome;
    lastResult_.line = state.lineNumber;
    lastResult_.endedAt = outcome == RunOutcome::Error ? state.command : state.endedAt;
    lastResult_.errorText = state.failure;
    lastResult_.durationMs = steadyMs() - startMs;
}

void ScriptRunner::runOnce(const std::string& trigger, std::size_t step) {
    pump_.pump();

    std::error_code error;
    if (!std::filesystem::is_regular_file(scriptPath_, error)) {
        lastResult_.outcome = RunOutcome::NoScript;
        logEvent("run (" + trigger + ") not started: no script file at " + scriptPath_);
        notifier_.scriptMessage(missingScriptMessage_);
        return;
    }
    const ScriptSteps steps = readScriptStepsFile(scriptPath_);
    step = std::min(step, steps.count() - 1);
    lastResult_.step = steps.name(step);
    logEvent("run started (" + trigger + "): " + scriptPath_ + stepText(steps, step));
    // What --check would warn of: a line skipped as no command (a keyword a letter away)
    // is otherwise passed over in silence.
    std::vector<std::string> preset;
    for (const auto& value : presetValues_) {
        preset.push_back(value.first);
    }
    for (const std::string& warning : scriptWarnings(scriptPath_, preset)) {
        logEvent("warning: " + warning);
    }
    const std::int64_t start = steadyMs();

    RunState state;
    // The masks of the previous run give way now, not at its end: its last messages and
    // error report came after the end.
    forgetMaskedValues();
    state.variables.setSecretStore(secretStore_, [this] { pump_.pump(); });
    try {
        for (const auto& [name, value] : presetValues_) {
            state.variables.capture(name, value);
        }
        for (CommandFamily* family : families_) {
            family->startOfRun();
        }
        runLines(state, steps, step);
    } catch (const RunStopped&) {
        finish(RunOutcome::EndedEarly, state, start);
        lastResult_.errorText = "the program was asked to end";
        logEvent("run ended early" + atLine(state.lineNumber) + " after " +
                 secondsText(lastResult_.durationMs) + ": the program was asked to end");
        throw;
    } catch (...) {
        finish(RunOutcome::Error, state, start);
        lastResult_.errorText = currentErrorText();
        logEvent("run stopped by an error" + atLine(state.lineNumber) + " after " +
                 secondsText(lastResult_.durationMs) + ": " + lastResult_.errorText);
        throw;
    }

    state.formFields = {};
    for (CommandFamily* family : families_) {
        family->endOfRun();
    }
    if (state.credentialsRefused) {
        finish(RunOutcome::CredentialsRefused, state, start);
        logEvent("run ended at line " + std::to_string(state.lineNumber) +
                 ": credentials refused (" + state.failure + ")");
    } else if (state.endedAt) {
        finish(RunOutcome::EndedEarly, state, start);
        logEvent("run ended early at line " + std::to_string(state.lineNumber) + " (" +
                 std::string(keywordName(*state.endedAt)) + ") after " +
                 secondsText(lastResult_.durationMs));
    } else if (state.httpFailed) {
        finish(RunOutcome::HttpFailed, state, start);
        logEvent("run completed after " + secondsText(lastResult_.durationMs) +
                 "; an HTTP operation failed (see above)");
    } else {
        finish(RunOutcome::Completed, state, start);
        logEvent("run completed after " + secondsText(lastResult_.durationMs));
    }
}

void ScriptRunner::readThrough(RunState& state) const {
    ScriptFile file(scriptPath_);
    try {
        while (!file.atEnd()) {
            file.skipLine();
        }
    } catch (...) {
        state.lineNumber = static_cast<std::int32_t>(static_cast<std::uint32_t>(file.lineNumber()));
        throw;
    }
}

void ScriptRunner::runLines(RunState& state, const ScriptSteps& steps, std::size_t step) {
    readThrough(state);
    ScriptFile file(scriptPath_);
    std::string lastAwaited;
    while (!file.atEnd()) {
        // A 32-bit counter that wraps rather than overflows.
        state.lineNumber =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(state.lineNumber) + 1u);
        std::string line = file.readLine();
        pump_.pump();

        const auto keyword = matchKeyword(line);
        if (!keyword || !steps.runsInStep(state.lineNumber, step)) {
            continue;
        }
        const KeywordFacts& row = keywordFacts(*keyword);
        std::string argument = takeCommandArgument(std::move(line));
        std::string event =
            "line " + std::to_string(state.lineNumber) + ": " + std::string(keywordName(*keyword));
        if (row.showsArgument) {
            // An answer to a prompt is masked after the peer's last line as well.
            const std::string peerLine = row.mask == ArgumentMask::AfterPrompt && peerLastLine_
                                             ? peerLastLine_()
                                             : std::string();
            event += " \"" + loggedArgument(*keyword, argument, lastAwaited, peerLine) + "\"";
        }
        logEvent(event);
        if (row.answers == CaptureSource::Console) {
            lastAwaited = argument;
        }
        state.command = *keyword;
        CommandFamily* family = familyFor(*keyword);
        if (family != nullptr &&
            execute(*family, *keyword, std::move(argument), state) == CommandOutcome::EndRun) {
            state.endedAt = *keyword;
            break;
        }
        // A stop that came during the line (a signal during a request, say) ends the
        // run at that line, the last one included.
        pump_.stopIfRequested();
    }
}

CommandOutcome ScriptRunner::execute(CommandFamily& family, Keyword keyword, std::string written,
                                     RunState& state) {
    // The log has shown the line as written; the command gets the values.
    const std::string argument =
        substitutedArgument(keyword, std::move(written), state.variables.lookup());
    const CommandOutcome outcome = family.execute(keyword, argument, state);
    const CaptureSource answers = keywordFacts(keyword).answers;
    if (answers != CaptureSource::None) {
        state.lastAnswer = answers;
    }
    if (answers == CaptureSource::Http) {
        state.httpAnswered = true;
    }
    return outcome;
}

}  // namespace vintalo
