#include "script/console_commands.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "log/run_log.h"
#include "net/console_error.h"
#include "script/console_schemes.h"

namespace vintalo {

std::string peerEndMessage(PeerEnd end, const std::string& awaited, int line) {
    const char* const what = end == PeerEnd::Reset ? "connection reset by the other side"
                                                   : "connection closed by the other side";
    return std::string(what) + " while waiting for \"" + awaited +
           "\" (line: " + std::to_string(line) + "), script aborted.";
}

ConsoleCommands::ConsoleCommands(ConsoleSchemes schemes, ReceiveBuffer& received, Clock& clock,
                                 MessagePump& pump, Notifier& notifier, int port)
    : schemes_(std::move(schemes)),
      received_(received),
      clock_(clock),
      pump_(pump),
      notifier_(notifier),
      port_(port) {
    if (schemes_.empty()) {
        throw std::logic_error("console commands without a console scheme");
    }
    scheme_ = schemes_.front();
    console_ = &consoleFor(*scheme_);
}

ConsoleCommands::ConsoleCommands(Console& console, ReceiveBuffer& received, Clock& clock,
                                 MessagePump& pump, Notifier& notifier, int port)
    : schemes_(consoleSchemes()),
      received_(received),
      clock_(clock),
      pump_(pump),
      notifier_(notifier),
      port_(port) {
    scheme_ = schemes_.front();
    consoles_.emplace_back(scheme_, &console);
    console_ = &console;
}

Console& ConsoleCommands::consoleFor(const ConsoleScheme& scheme) {
    for (const auto& [row, console] : consoles_) {
        if (row == &scheme) {
            return *console;
        }
    }
    if (scheme.makeConsole == nullptr) {
        throw NetworkError(std::string(scheme.title) + " is not available.");
    }
    made_.push_back(scheme.makeConsole([this](std::string_view data) { received_.append(data); }));
    consoles_.emplace_back(&scheme, made_.back().get());
    return *made_.back();
}

bool ConsoleCommands::handles(Keyword keyword) const {
    return keywordFacts(keyword).group == CommandGroup::Console;
}

CommandOutcome ConsoleCommands::execute(Keyword keyword, const std::string& argument,
                                        RunState& run) {
    switch (keyword) {
        case Keyword::Conectar:
            return connect(argument, run);
        case Keyword::Enviar: {
            // Not caught: without a connection, or when the peer takes nothing for the
            // console's send limit, the run stops with the console's error.
            received_.noteSent();
            const std::size_t sent = console().writeLine(argument, [this] { pump_.pump(); });
            logEvent("  sent " + std::to_string(sent) + " bytes");
            return CommandOutcome::Continue;
        }
        case Keyword::Esperar:
            return await(argument, run);
        case Keyword::Disconectar:
            pauseAndClose();
            logEvent("  " + connectionName() + " closed");
            return CommandOutcome::Continue;
        case Keyword::SshPass:
            login_.password = argument;
            return CommandOutcome::Continue;
        case Keyword::SshKey:
            login_.keyPath = argument;
            return CommandOutcome::Continue;
        case Keyword::SshPin:
            // Checked when a connection uses it; an empty one takes the pins back.
            login_.pins = argument;
            return CommandOutcome::Continue;
        case Keyword::SshLegacy:
            login_.legacy = true;
            return CommandOutcome::Continue;
        case Keyword::Recusa:
            // Looked for by every later "esperar ": an empty text looks for none.
            refusalText_ = argument;
            return CommandOutcome::Continue;
        default:
            return CommandOutcome::Continue;
    }
}

void ConsoleCommands::startOfRun() {
    login_ = ConsoleLogin{};
    refusalText_.clear();
}

void ConsoleCommands::endOfRun() {
    if (console().isOpen()) {
        pauseAndClose();
        logEvent("  end of run: " + connectionName() + " closed");
    }
}

void ConsoleCommands::closeAll() {
    for (const auto& [scheme, console] : consoles_) {
        if (console->isOpen()) {
            console->close();
            logEvent(std::string(scheme->title) + " connection closed");
        }
    }
}

std::string ConsoleCommands::connectionName() const {
    return std::string(scheme_->title) + " connection";
}

CommandOutcome ConsoleCommands::connect(const std::string& argument, RunState& run) {
    received_.clear();
    std::string target = argument;
    const auto failed = [&](const std::exception& e) {
        // Any failure to connect, a host that does not answer in time included, ends the
        // run quietly. A stop during the wait is no std::exception: it passes.
        logEvent("  connection to " + target + " failed: " + e.what());
        run.noteFailure("connection to " + target + " failed: " + e.what());
        return CommandOutcome::EndRun;
    };
    try {
        ConsoleAddress address = parseConsoleAddress(argument, schemes_);
        // A plain host keeps the configured port of the first scheme (tests move it off 23).
        if (address.scheme == schemes_.front() && address.scheme->form == AddressForm::Host &&
            address.port == address.scheme->defaultPort) {
            address.port = static_cast<std::uint16_t>(port_);
        }
        target = consoleAddressText(address, schemes_);
        Console& chosen = consoleFor(*address.scheme);
        scheme_ = address.scheme;
        console_ = &chosen;
        chosen.open(address, login_, [this] { pump_.pump(); });
    } catch (const ConsoleError& e) {
        if (e.credentialsRefused()) {
            logEvent("  connection to " + target + ": credentials refused: " + e.what());
            run.credentialsRefused = true;
            run.endedAt = run.command;
            run.failure = e.what();
            return CommandOutcome::EndRun;
        }
        if (!e.asksTheUser()) {
            return failed(e);
        }
        // Nothing was sent: the user must see the text to decide, with the line to add.
        logEvent("  connection to " + target + " refused: " + e.what());
        run.noteFailure(e.what());
        notifier_.scriptMessage(e.what());
        return CommandOutcome::EndRun;
    } catch (const std::exception& e) {
        return failed(e);
    }
    logEvent("  connected to " + target);
    // Lets the reader take in what the peer sends first, such as a login prompt.
    clock_.sleepMs(kConnectPauseMs);
    return CommandOutcome::Continue;
}

CommandOutcome ConsoleCommands::await(const std::string& text, RunState& run) {
    const std::int64_t start = clock_.elapsedMs();
    if (!console().isOpen() && console().peerEnd() == PeerEnd::None) {
        // Never connected, or closed by this side: nothing more can arrive.
        if (received_.findAndClear(text)) {
            logEvent("  found in what came before the connection was closed");
            return CommandOutcome::Continue;
        }
        received_.clear();
        logEvent("  not found: no connection is open");
        tell(run, "no open connection while waiting for \"" + text +
                      "\" (line: " + std::to_string(run.lineNumber) + "), script aborted.");
        return CommandOutcome::EndRun;
    }
    for (int search = 0; search < kMaxSearches; ++search) {
        // Read before the search: once the peer's end shows, everything it sent is in
        // the buffer, so a text that is not there now will never come.
        const PeerEnd end = console().peerEnd();
        // A refused login is no reason to wait for a prompt that will not come, and a
        // retry would count towards the device's lock-out.
        if (received_.contains(refusalText_)) {
            received_.clear();
            logEvent("  the console refused the login (\"" + refusalText_ + "\")");
            run.credentialsRefused = true;
            run.endedAt = run.command;
            run.failure = "the console refused the login (\"" + refusalText_ + "\")";
            return CommandOutcome::EndRun;
        }
        if (received_.findAndClear(text)) {
            logEvent("  found after " + std::to_string(clock_.elapsedMs() - start) + " ms");
            return CommandOutcome::Continue;
        }
        if (end != PeerEnd::None) {
            received_.clear();
            logEvent(std::string("  not found: the peer ") +
                     (end == PeerEnd::Reset ? "reset" : "closed") + " the connection after " +
                     std::to_string(clock_.elapsedMs() - start) + " ms");
            tell(run, peerEndMessage(end, text, run.lineNumber));
            return CommandOutcome::EndRun;
        }
        pump_.pump();
        clock_.sleepMs(kSearchPauseMs);
    }
    received_.clear();
    logEvent("  not found within " + std::to_string(clock_.elapsedMs() - start) + " ms: time-out");
    tell(run, "Timeout in the command \"esperar\" (line: " + std::to_string(run.lineNumber) +
                  "), script aborted.");
    return CommandOutcome::EndRun;
}

void ConsoleCommands::tell(RunState& run, const std::string& message) {
    run.noteFailure(message);
    notifier_.scriptMessage(message);
}

void ConsoleCommands::pauseAndClose() {
    clock_.sleepMs(kClosePauseMs);
    console().close();  // cannot fail
}

}  // namespace vintalo
