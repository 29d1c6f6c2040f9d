#pragma once

#include <string>
#include <vector>

#include "common/message_pump.h"
#include "common/notifier.h"
#include "common/secret_store.h"
#include "script/command_family.h"
#include "script/run_outcome.h"

namespace vintalo {

// What a run needs from the application around it.
class RunHost {
  public:
    virtual ~RunHost() = default;
    // Puts the countdown back to 0 and hides its window, never ending the program.
    virtual void resetCountdown() = 0;
    // The schedule text holds "now" at this moment.
    virtual bool nowMode() = 0;
    virtual void requestEnd() = 0;
    virtual bool endRequested() = 0;
};

// The fixed name of the script, in the directory of the executable.
std::string scriptPathInDirectory(std::string directory);

extern const char* const kMissingScriptMessage;

// Runs the script file line by line on the calling (user-interface) thread, pumping
// messages between lines so the program stays alive during a run.
class ScriptRunner {
  public:
    ScriptRunner(std::string scriptPath, RunHost& host, MessagePump& pump, Notifier& notifier);

    // Families are tried in the order they are added; each keyword has one owner.
    void addFamily(CommandFamily& family);
    // Throws std::logic_error naming a keyword that no family, or more than one, carries
    // out: a command added to the table but to no family would otherwise be skipped.
    void checkEveryKeywordHasOneFamily() const;

    // Runs the script once. A request made while a run is going on (from a pump inside
    // it) resets the countdown and is remembered: one further run follows the current
    // one, unless the program has been asked to end by then. An error that no command
    // handles stops the run and is thrown to the caller.
    // `trigger` says in the log what started it ("now!", "countdown", "tray menu").
    void run(const std::string& trigger = "request");

    bool running() const { return running_; }
    // How the last run ended; None before the first.
    RunOutcome lastOutcome() const { return lastOutcome_; }
    const std::string& scriptPath() const { return scriptPath_; }
    // Added to the message of a missing script file: where else the program looks.
    void setMissingScriptHint(std::string hint) { missingScriptHint_ = std::move(hint); }
    // Where "${secret:…}" values come from; none leaves such references as written.
    void setSecretStore(SecretStore* store) { secretStore_ = store; }

  private:
    void runOnce(const std::string& trigger);
    void runLines(RunState& state);
    // The command with its references replaced; secrets masked in what it throws.
    CommandOutcome execute(CommandFamily& family, Keyword keyword, const std::string& written,
                           RunState& state);
    CommandFamily* familyFor(Keyword keyword) const;

    std::string scriptPath_;
    std::string missingScriptHint_;
    RunHost& host_;
    MessagePump& pump_;
    Notifier& notifier_;
    std::vector<CommandFamily*> families_;
    SecretStore* secretStore_ = nullptr;
    bool running_ = false;
    bool pending_ = false;
    RunOutcome lastOutcome_ = RunOutcome::None;
};

}  // namespace vintalo
