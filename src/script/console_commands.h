#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "net/receive_buffer.h"
#include "script/command_family.h"
#include "ssh/ssh_client.h"
#include "telnet/telnet_client.h"

namespace vintalo {

// The message of an "esperar " that the peer's close or reset of the connection ended
// on the script line `line`.
std::string peerEndMessage(PeerEnd end, const std::string& awaited, int line);

// The console commands of a script: "conectar ", "enviar ", "esperar " and
// "disconectar", and the closing of a connection still open when a run ends.
// "conectar " picks the transport; the others speak to whichever console it opened,
// through the Console interface alone. The clients and the receive buffer are shared by
// every run. The waits for the network in "conectar " and "enviar " pump messages, as
// "esperar " does between its searches.
class ConsoleCommands final : public CommandFamily {
  public:
    static constexpr int kConnectPauseMs = 1000;
    static constexpr int kClosePauseMs = 3000;
    static constexpr int kSearchPauseMs = 100;
    static constexpr int kMaxSearches = 3000;

    ConsoleCommands(TelnetClient& client, ReceiveBuffer& received, Clock& clock, MessagePump& pump,
                    Notifier& notifier, int port = kTelnetPort);

    // The SSH console that "conectar ssh://..." opens; without one, SSH addresses fail.
    void setSsh(SshClient* ssh) { ssh_ = ssh; }

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // The SSH settings of a run ("sshpass ", "sshkey ", "sshpin ", "sshlegacy") start empty.
    void startOfRun() override;
    // If the connection is still open: pause 3000 ms, then close it.
    void endOfRun() override;

  private:
    CommandOutcome connect(const std::string& argument, RunState& run);
    // Opens the console at `address`; throws what the transport throws.
    void open(const ConsoleAddress& address);
    CommandOutcome await(const std::string& text, RunState& run);
    // The message box of a wait that ended the run, kept as the run's failure.
    void tell(RunState& run, const std::string& message);
    void pauseAndClose();
    // "telnet connection" or "SSH connection", for the log.
    std::string connectionName();
    // The console of the last "conectar ", the telnet one before any.
    Console& console() { return *console_; }

    TelnetClient& telnet_;
    SshClient* ssh_ = nullptr;
    Console* console_ = &telnet_;
    SshOptions sshOptions_;
    ReceiveBuffer& received_;
    Clock& clock_;
    MessagePump& pump_;
    Notifier& notifier_;
    const int port_;
};

}  // namespace vintalo
