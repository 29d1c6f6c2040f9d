#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/clock.h"
#include "common/message_pump.h"
#include "common/notifier.h"
#include "net/console.h"
#include "net/console_scheme.h"
#include "net/receive_buffer.h"
#include "script/command_family.h"
#include "telnet/telnet_scheme.h"

namespace vintalo {

// The message of an "esperar " that the peer's close or reset of the connection ended
// on the script line `line`.
std::string peerEndMessage(PeerEnd end, const std::string& awaited, int line);

// The console commands of a script: "conectar ", "enviar ", "esperar " and
// "disconectar", the login lines of consoles that log in ("sshpass " and the like), and
// the closing of a connection still open when a run ends. "conectar " reads its address
// by the table of schemes and opens the console of that scheme; the others speak to
// whichever console it opened. All of them use the Console interface alone, so a new
// transport needs nothing here. Each scheme's console is made when first used and kept,
// with the receive buffer, for every later run. The waits for the network in "conectar "
// and "enviar " pump messages, as "esperar " does between its searches.
class ConsoleCommands final : public CommandFamily {
  public:
    static constexpr int kConnectPauseMs = 1000;
    static constexpr int kClosePauseMs = 3000;
    static constexpr int kSearchPauseMs = 100;
    static constexpr int kMaxSearches = 3000;

    // The commands over the consoles of `schemes` (at least one; std::logic_error
    // otherwise). An address of the first scheme that names no other port than its
    // default goes to `port` (tests move telnet off 23).
    ConsoleCommands(ConsoleSchemes schemes, ReceiveBuffer& received, Clock& clock,
                    MessagePump& pump, Notifier& notifier, int port);
    // The same over the program's table of schemes, with `console` lent for the addresses
    // of its first (telnet): a console with limits of the caller's own.
    ConsoleCommands(Console& console, ReceiveBuffer& received, Clock& clock, MessagePump& pump,
                    Notifier& notifier, int port = kTelnetPort);

    bool handles(Keyword keyword) const override;
    CommandOutcome execute(Keyword keyword, const std::string& argument, RunState& run) override;
    // The login of a run ("sshpass ", "sshkey ", "sshpin ", "sshlegacy") starts empty.
    void startOfRun() override;
    // If the connection is still open: pause 3000 ms, then close it.
    void endOfRun() override;
    // Closes every console still open, at once, each told in the log (a run abandoned).
    void closeAll();

  private:
    CommandOutcome connect(const std::string& argument, RunState& run);
    // The console of `scheme`, made the first time.
    Console& consoleFor(const ConsoleScheme& scheme);
    CommandOutcome await(const std::string& text, RunState& run);
    // The message box of a wait that ended the run, kept as the run's failure.
    void tell(RunState& run, const std::string& message);
    void pauseAndClose();
    // "telnet connection", "SSH connection", ... for the log.
    std::string connectionName() const;
    // The console of the last "conectar ", the first scheme's before any.
    Console& console() { return *console_; }

    const ConsoleSchemes schemes_;
    ReceiveBuffer& received_;
    Clock& clock_;
    MessagePump& pump_;
    Notifier& notifier_;
    const int port_;
    ConsoleLogin login_;
    // The text ("recusa ") by which the console says that it refused the login; empty
    // for none.
    std::string refusalText_;
    // Every console so far, lent or made, by scheme; the made ones are owned here.
    std::vector<std::pair<const ConsoleScheme*, Console*>> consoles_;
    std::vector<std::unique_ptr<Console>> made_;
    const ConsoleScheme* scheme_ = nullptr;
    Console* console_ = nullptr;
};

}  // namespace vintalo
