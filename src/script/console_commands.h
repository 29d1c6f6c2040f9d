#pragma once

#include <string>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "net/receive_buffer.h"
#include "script/command_family.h"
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
                    Notifier& notifier, int port = 23);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // If the connection is still open: pause 3000 ms, then close it.
    void endOfRun() override;

  private:
    CommandOutcome connect(const std::string& host);
    CommandOutcome await(const std::string& text, const RunState& run);
    void pauseAndClose();
    // The console of the last "conectar ", the telnet one before any.
    Console& console() { return *console_; }

    TelnetClient& telnet_;
    Console* console_ = &telnet_;
    ReceiveBuffer& received_;
    Clock& clock_;
    MessagePump& pump_;
    Notifier& notifier_;
    const int port_;
};

}  // namespace vintalo
