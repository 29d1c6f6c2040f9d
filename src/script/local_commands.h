#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "script/command_family.h"
#include "script/waited_program.h"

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

// "exec ", "pausa " and "executar ".
class LocalCommands final : public CommandFamily {
  public:
    // The most of a program's standard error that the log takes.
    static constexpr std::size_t kMaxLoggedErrorBytes = 16 * 1024;

    LocalCommands(ProcessStarter& starter, Clock& clock, MessagePump& pump);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;

  private:
    void pausa(const std::string& argument);
    // "executar NAME COMMAND LINE": runs the program of the command line (split as that of
    // "exec ") and waits for it (runWaitedProgram), its standard error in the log; keeps
    // what it wrote to standard output, less the end of its last line, as NAME. Throws,
    // naming the line, for a bad NAME, no command line, a program that cannot start, that
    // ends other than with exit status 0, that runs past 30 s or writes more than 64 KiB.
    CommandOutcome executar(const std::string& argument, RunState& run);

    ProcessStarter& starter_;
    Clock& clock_;
    MessagePump& pump_;
    // 64 KiB of output, and room for the end of its last line ("\r\n") that is left out.
    const ProgramLimits limits_{30000, 2000, 64 * 1024 + 2, 10};
};

}  // namespace vintalo
