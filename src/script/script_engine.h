#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "http/http_client.h"
#include "net/receive_buffer.h"
#include "script/calculation_commands.h"
#include "script/capture_commands.h"
#include "script/console_commands.h"
#include "script/http_commands.h"
#include "script/json_capture_commands.h"
#include "script/local_commands.h"
#include "script/script_runner.h"
#include "script/script_runs.h"
#include "secrets/masking_notifier.h"
#include "secrets/user_secret_store.h"
#include "telnet/telnet_scheme.h"

namespace vintalo {

// What the commands of a script reach in the world.
struct EngineLinks {
    Clock& clock;
    MessagePump& pump;
    Notifier& notifier;
    ProcessStarter& processStarter;
    // The telnet port of "conectar "; tests move it off the privileged port.
    int telnetPort = kTelnetPort;
    // Where "${secret:…}" values come from; none: the user's own stores (UserSecretStore).
    SecretStore* secrets = nullptr;
};

// The script language wired to its commands, as the desktop and the headless program
// both run it: the consoles of every scheme with their receive buffer, the HTTP client whose
// cookies and credentials outlive every run, the local commands, the captures (of text and
// of JSON), the calculations and the runner.
class ScriptEngine final : public ScriptRuns {
  public:
    // Throws std::logic_error when a keyword has no family, or more than one.
    ScriptEngine(const std::string& scriptPath, EngineLinks links);

    RunResult run(const std::string& trigger) override { return runner_.run(trigger); }
    RunResult runStep(const std::string& trigger, std::size_t step) override {
        return runner_.run(trigger, step);
    }
    const RunResult& lastResult() const override { return runner_.lastResult(); }
    void abandon() override;

    ScriptRunner& runner() { return runner_; }
    const ScriptRunner& runner() const { return runner_; }
    HttpClient& http() { return http_; }

  private:
    // Every message of a run passes here, so that no box shows a secret value.
    MaskingNotifier notifier_;
    // Asked only when a script names a secret.
    UserSecretStore userSecrets_;
    // Everything the console's peer sent since the buffer was last emptied.
    ReceiveBuffer receiveBuffer_;
    // Declared after the buffer its consoles fill, so that they are closed before the
    // buffer goes.
    ConsoleCommands consoleCommands_;
    HttpClient http_;
    HttpCommands httpCommands_;
    LocalCommands localCommands_;
    CaptureCommands captureCommands_;
    CalculationCommands calculationCommands_;
    JsonCaptureCommands jsonCaptureCommands_;
    ScriptRunner runner_;
};

}  // namespace vintalo
