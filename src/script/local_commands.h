#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "script/command_family.h"

namespace vintalo {

// Starts a program from a command line and does not wait for it.
class ProcessStarter {
  public:
    virtual ~ProcessStarter() = default;
    // Failures to start do not stop the script, which goes on either way; the text says
    // why the program could not start (secrets masked), empty when it started.
    virtual std::string start(const std::string& commandLine) = 0;
};

// Splits the command line as a shell would split words and quotes, without a shell,
// and starts the program detached (spawnDetached), so no zombie is left behind and no
// descriptor of ours but standard input, output and error reaches it.
class DetachedProcessStarter final : public ProcessStarter {
  public:
    std::string start(const std::string& commandLine) override;
};

// "exec " and "pausa ".
class LocalCommands final : public CommandFamily {
  public:
    LocalCommands(ProcessStarter& starter, Clock& clock, MessagePump& pump);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;

  private:
    void pausa(const std::string& argument);

    ProcessStarter& starter_;
    Clock& clock_;
    MessagePump& pump_;
};

}  // namespace vintalo
