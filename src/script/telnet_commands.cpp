#include "script/telnet_commands.h"

#include <exception>

#include "common/run_log.h"

namespace vintalo {

std::string peerEndMessage(TelnetClient::PeerEnd end, const std::string& awaited, int line) {
    const char* const what = end == TelnetClient::PeerEnd::Reset
                                 ? "ligação interrompida (reset) pelo outro lado"
                                 : "ligação fechada pelo outro lado";
    return std::string(what) + " enquanto esperava \"" + awaited +
           "\" (linha: " + std::to_string(line) + "), script abortado.";
}

TelnetCommands::TelnetCommands(TelnetClient& client, ReceiveBuffer& received, Clock& clock,
                               MessagePump& pump, Notifier& notifier, int port)
    : client_(client),
      received_(received),
      clock_(clock),
      pump_(pump),
      notifier_(notifier),
      port_(port) {}

bool TelnetCommands::handles(Keyword keyword) const {
    switch (keyword) {
        case Keyword::Conectar:
        case Keyword::Enviar:
        case Keyword::Esperar:
        case Keyword::Disconectar:
            return true;
        default:
            return false;
    }
}

CommandOutcome TelnetCommands::execute(Keyword keyword, const std::string& argument,
                                       RunState& run) {
    switch (keyword) {
        case Keyword::Conectar:
            return connect(argument);
        case Keyword::Enviar:
            // Not caught: without a connection, or when the peer takes nothing for the
            // client's send limit, the run stops with the client's error.
            received_.noteSent();
            client_.writeLine(argument, [this] { pump_.pump(); });
            logEvent("  sent " + std::to_string(argument.size() + 2) + " bytes");
            return CommandOutcome::Continue;
        case Keyword::Esperar:
            return await(argument, run);
        case Keyword::Disconectar:
            pauseAndClose();
            logEvent("  telnet connection closed");
            return CommandOutcome::Continue;
        default:
            return CommandOutcome::Continue;
    }
}

void TelnetCommands::endOfRun() {
    if (client_.isOpen()) {
        pauseAndClose();
        logEvent("  end of run: telnet connection closed");
    }
}

CommandOutcome TelnetCommands::connect(const std::string& host) {
    received_.clear();
    try {
        client_.open(host, port_, [this] { pump_.pump(); });
    } catch (const std::exception& e) {
        // Any failure to connect, a host that does not answer in time included, ends
        // the run quietly.
        logEvent("  connection to " + host + ":" + std::to_string(port_) + " failed: " + e.what());
        return CommandOutcome::EndRun;
    }
    logEvent("  connected to " + host + ":" + std::to_string(port_));
    // Lets the reader take in what the peer sends first, such as a login prompt.
    clock_.sleepMs(kConnectPauseMs);
    return CommandOutcome::Continue;
}

CommandOutcome TelnetCommands::await(const std::string& text, const RunState& run) {
    const std::int64_t start = clock_.elapsedMs();
    for (int search = 0; search < kMaxSearches; ++search) {
        // Read before the search: once the peer's end shows, everything it sent is in
        // the buffer, so a text that is not there now will never come.
        const TelnetClient::PeerEnd end = client_.peerEnd();
        if (received_.findAndClear(text)) {
            logEvent("  found after " + std::to_string(clock_.elapsedMs() - start) + " ms");
            return CommandOutcome::Continue;
        }
        if (end != TelnetClient::PeerEnd::None) {
            received_.clear();
            logEvent(std::string("  not found: the peer ") +
                     (end == TelnetClient::PeerEnd::Reset ? "reset" : "closed") +
                     " the connection after " + std::to_string(clock_.elapsedMs() - start) + " ms");
            notifier_.scriptMessage(peerEndMessage(end, text, run.lineNumber));
            return CommandOutcome::EndRun;
        }
        pump_.pump();
        clock_.sleepMs(kSearchPauseMs);
    }
    received_.clear();
    logEvent("  not found within " + std::to_string(clock_.elapsedMs() - start) + " ms: time-out");
    notifier_.scriptMessage("Timeout no comando \"esperar\" (linha: " +
                            std::to_string(run.lineNumber) + "), script abortado.");
    return CommandOutcome::EndRun;
}

void TelnetCommands::pauseAndClose() {
    clock_.sleepMs(kClosePauseMs);
    client_.close();  // cannot fail
}

}  // namespace vintalo
