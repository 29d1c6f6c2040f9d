#include "script/script_runner.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "common/masked_values.h"
#include "common/run_log.h"
#include "common/run_stop.h"
#include "script/argument_mask.h"
#include "script/script_file.h"
#include "script/script_line.h"
#include "script/substitution.h"

namespace vintalo {

const char* const kMissingScriptMessage =
    "Não foi possível encontrar o ficheiro de script (vintalo_router.txt). O ficheiro deverá "
    "estar na mesma directoria que o executável do programa.";

std::string scriptPathInDirectory(std::string directory) {
    while (!directory.empty() && directory.back() == '/') {
        directory.pop_back();
    }
    return directory + "/vintalo_router.txt";
}

ScriptRunner::ScriptRunner(std::string scriptPath, RunHost& host, MessagePump& pump,
                           Notifier& notifier)
    : scriptPath_(std::move(scriptPath)), host_(host), pump_(pump), notifier_(notifier) {}

void ScriptRunner::addFamily(CommandFamily& family) {
    families_.push_back(&family);
}

void ScriptRunner::checkEveryKeywordHasOneFamily() const {
    for (const Keyword keyword : allKeywords()) {
        const auto owners = std::count_if(families_.begin(), families_.end(),
                                          [&](CommandFamily* f) { return f->handles(keyword); });
        if (owners != 1) {
            throw std::logic_error("the keyword \"" + std::string(keywordName(keyword)) +
                                   "\" has " + std::to_string(owners) + " families instead of one");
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

void ScriptRunner::run(const std::string& trigger) {
    if (running_) {
        // Runs never nest: reset the window as a run's start would and run again later.
        logEvent("run requested (" + trigger + ") while one is going on: it follows this one");
        host_.resetCountdown();
        pending_ = true;
        return;
    }

    struct Idle {
        ScriptRunner& runner;
        ~Idle() { runner.running_ = runner.pending_ = false; }
    } idle{*this};
    running_ = true;

    auto anotherRunWanted = [this] { return pending_ && !host_.endRequested(); };
    std::string reason = trigger;
    do {
        pending_ = false;
        try {
            runOnce(reason);
        } catch (...) {
            if (!anotherRunWanted()) {
                throw;
            }
            // The caller only sees the last run's error; report this one now.
            notifier_.errorReport(currentErrorText());
        }
        reason = "requested during the previous run";
    } while (anotherRunWanted());
}

namespace {

std::string secondsSince(std::chrono::steady_clock::time_point start) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(ms) / 1000.0);
    return text;
}

}  // namespace

void ScriptRunner::runOnce(const std::string& trigger) {
    host_.resetCountdown();
    pump_.pump();

    std::error_code error;
    if (!std::filesystem::is_regular_file(scriptPath_, error)) {
        lastOutcome_ = RunOutcome::NoScript;
        logEvent("run (" + trigger + ") not started: no script file at " + scriptPath_);
        notifier_.scriptMessage(missingScriptHint_.empty()
                                    ? std::string(kMissingScriptMessage)
                                    : kMissingScriptMessage + (" " + missingScriptHint_));
        return;
    }
    logEvent("run started (" + trigger + "): " + scriptPath_);
    const auto start = std::chrono::steady_clock::now();

    RunState state;
    // The masks of the previous run give way now, not at its end: its last messages and
    // error report came after the end.
    forgetMaskedValues();
    state.variables.setSecretStore(secretStore_, [this] { pump_.pump(); });
    try {
        for (CommandFamily* family : families_) {
            family->startOfRun();
        }
        runLines(state);
    } catch (const RunStopped&) {
        lastOutcome_ = RunOutcome::EndedEarly;
        logEvent("run ended early at line " + std::to_string(state.lineNumber) + " after " +
                 secondsSince(start) + ": the program was asked to end");
        throw;
    } catch (...) {
        lastOutcome_ = RunOutcome::Error;
        logEvent("run stopped by an error at line " + std::to_string(state.lineNumber) + " after " +
                 secondsSince(start) + ": " + currentErrorText());
        throw;
    }

    state.formFields = {};
    for (CommandFamily* family : families_) {
        family->endOfRun();
    }
    if (state.endedAt) {
        lastOutcome_ = RunOutcome::EndedEarly;
        logEvent("run ended early at line " + std::to_string(state.lineNumber) + " (" +
                 std::string(keywordName(*state.endedAt)) + ") after " + secondsSince(start));
    } else if (state.httpFailed) {
        lastOutcome_ = RunOutcome::HttpFailed;
        logEvent("run completed after " + secondsSince(start) +
                 "; an HTTP operation failed (see above)");
    } else {
        lastOutcome_ = RunOutcome::Completed;
        logEvent("run completed after " + secondsSince(start));
    }
    if (host_.nowMode()) {
        host_.requestEnd();
    }
}

void ScriptRunner::runLines(RunState& state) {
    ScriptFile file(scriptPath_);
    std::string lastAwaited;
    while (!file.atEnd()) {
        // A 32-bit counter that wraps rather than overflows.
        state.lineNumber =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(state.lineNumber) + 1u);
        const std::string line = file.readLine();
        pump_.pump();

        const auto keyword = matchKeyword(line);
        if (!keyword) {
            continue;
        }
        const std::string argument = commandArgument(line);
        std::string event =
            "line " + std::to_string(state.lineNumber) + ": " + std::string(keywordName(*keyword));
        if (*keyword != Keyword::Disconectar) {
            event += " \"" + maskedArgument(*keyword, argument, lastAwaited) + "\"";
        }
        logEvent(event);
        if (*keyword == Keyword::Esperar) {
            lastAwaited = argument;
        }
        CommandFamily* family = familyFor(*keyword);
        if (family != nullptr &&
            execute(*family, *keyword, argument, state) == CommandOutcome::EndRun) {
            state.endedAt = *keyword;
            break;
        }
    }
}

CommandOutcome ScriptRunner::execute(CommandFamily& family, Keyword keyword,
                                     const std::string& written, RunState& state) {
    CommandOutcome outcome = CommandOutcome::Continue;
    try {
        // The log has shown the line as written; the command gets the values.
        const std::string argument =
            substitutedArgument(keyword, written, state.variables.lookup());
        outcome = family.execute(keyword, argument, state);
    } catch (const RunStopped&) {
        throw;
    } catch (const std::exception& e) {
        // An error text may quote what the command was given: no secret goes on in it.
        const std::string masked = maskKnownValues(e.what());
        if (masked != e.what()) {
            throw std::runtime_error(masked);
        }
        throw;
    }
    if (keyword == Keyword::Esperar) {
        state.lastAnswer = CaptureSource::Console;
    } else if (keyword == Keyword::HttpGet || keyword == Keyword::HttpPost) {
        state.lastAnswer = CaptureSource::Http;
    }
    return outcome;
}

}  // namespace vintalo
