#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/message_pump.h"
#include "common/notifier.h"
#include "script/command_family.h"
#include "script/run_outcome.h"
#include "script/script_steps.h"
#include "secrets/secret_store.h"

namespace vintalo {

// The fixed name of the script, in the directory of the executable.
std::string scriptPathInDirectory(std::string directory);

extern const char* const kMissingScriptMessage;

// Runs the script file line by line on the calling (user-interface) thread, pumping
// messages between lines so the program stays alive during a run. It decides nothing
// about the program around it: whether runs queue or the program ends is the session's.
class ScriptRunner {
  public:
    ScriptRunner(std::string scriptPath, MessagePump& pump, Notifier& notifier);

    // Families are tried in the order they are added; each keyword has one owner.
    void addFamily(CommandFamily& family);
    // Throws std::logic_error naming a keyword that no family, or more than one, carries
    // out: a command added to the table but to no family would otherwise be skipped. A
    // line of the script's structure (CommandGroup::Structure) has no family.
    void checkEveryKeywordHasOneFamily() const;

    // Runs the script once and returns what came of it. An error that no command
    // handles stops the run and is thrown to the caller, with lastResult() telling of it.
    // The error texts of both hold no value of the run's masks (maskKnownValues).
    // `trigger` says in the log what started it ("now!", "countdown", "tray menu"). Of a
    // script with steps (ScriptSteps) only the preamble and step `step` run (the last
    // step when there are fewer); line numbers stay the file's own.
    RunResult run(const std::string& trigger = "request", std::size_t step = 0);

    bool running() const { return running_; }
    // How the last run ended; None before the first.
    RunOutcome lastOutcome() const { return lastResult_.outcome; }
    const RunResult& lastResult() const { return lastResult_; }
    const std::string& scriptPath() const { return scriptPath_; }
    // The message of a missing script file (missingScriptMessage); kMissingScriptMessage,
    // which names the file beside the executable, until set.
    void setMissingScriptMessage(std::string message) {
        missingScriptMessage_ = std::move(message);
    }
    // The last line the console peer sent, read when an "enviar " line is logged: a
    // text sent in answer to a password prompt is masked even where no "esperar "
    // waited for the prompt.
    void setPeerLastLine(std::function<std::string()> lastLine) {
        peerLastLine_ = std::move(lastLine);
    }
    // Where "${secret:…}" values come from; none leaves such references as written.
    void setSecretStore(SecretStore* store) { secretStore_ = store; }
    // Values every run starts with (--set NAME=VALUE), as if captured before line 1: a
    // capture of the same name later in the run replaces one.
    void setPresetValues(std::vector<std::pair<std::string, std::string>> values) {
        presetValues_ = std::move(values);
    }

  private:
    void runOnce(const std::string& trigger, std::size_t step);
    // Reads every line once before the first runs, so that a line refused as too long
    // stops the run before any command of it, with `state` at that line.
    void readThrough(RunState& state) const;
    void runLines(RunState& state, const ScriptSteps& steps, std::size_t step);
    // The command with its references replaced.
    CommandOutcome execute(CommandFamily& family, Keyword keyword, std::string written,
                           RunState& state);
    CommandFamily* familyFor(Keyword keyword) const;
    void finish(RunOutcome outcome, const RunState& state, std::int64_t startMs);

    std::string scriptPath_;
    std::string missingScriptMessage_ = kMissingScriptMessage;
    std::function<std::string()> peerLastLine_;
    MessagePump& pump_;
    Notifier& notifier_;
    std::vector<CommandFamily*> families_;
    SecretStore* secretStore_ = nullptr;
    std::vector<std::pair<std::string, std::string>> presetValues_;
    bool running_ = false;
    RunResult lastResult_;
};

}  // namespace vintalo
