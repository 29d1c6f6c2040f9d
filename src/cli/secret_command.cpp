#include "cli/secret_command.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

#include "cli/sub_commands.h"
#include "script/run_outcome.h"
#include "secrets/user_secret_store.h"

namespace vintalo {

namespace {

constexpr int kExitStoreFailed = 1;

// The terminal's settings while echo is off, put back by a signal that ends the program
// meanwhile; read by the handler, so plain globals.
int echoFd = -1;
termios echoSettings{};

void restoreEchoAndDie(int signal) {
    if (echoFd >= 0) {
        ::tcsetattr(echoFd, TCSAFLUSH, &echoSettings);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Echo off on the terminal `fd` for the object's life; the line end still shows.
class EchoOff {
  public:
    explicit EchoOff(int fd) : fd_(fd) {
        if (::tcgetattr(fd_, &saved_) != 0) {
            fd_ = -1;
            return;
        }
        echoSettings = saved_;
        echoFd = fd_;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            std::signal(signal, &restoreEchoAndDie);
        }
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    ~EchoOff() {
        if (fd_ < 0) {
            return;
        }
        ::tcsetattr(fd_, TCSAFLUSH, &saved_);
        echoFd = -1;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
            std::signal(signal, SIG_DFL);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

  private:
    int fd_;
    termios saved_{};
};

// Reads up to the end of the line (not kept) or of the input, at most `most` bytes and
// one more, so that a longer text shows as too long. Nothing on a read error.
std::optional<std::string> readUpTo(int fd, std::size_t most, bool lineOnly) {
    std::string text;
    char byte = 0;
    while (text.size() <= most) {
        const ssize_t got = ::read(fd, &byte, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0 || (lineOnly && byte == '\n')) {
            break;
        }
        text += byte;
    }
    return text;
}

std::optional<std::string> askOnTerminal(const std::string& name, int input, std::ostream& err) {
    const EchoOff quiet(input);
    err << "Value of the secret " << name << " (not shown): " << std::flush;
    const std::optional<std::string> first = readUpTo(input, kMaxSecretBytes, true);
    err << "The same again: " << std::flush;
    const std::optional<std::string> second = readUpTo(input, kMaxSecretBytes, true);
    if (!first || !second) {
        err << "vintalo_router: --secret: cannot read the terminal\n";
        return std::nullopt;
    }
    if (*first != *second) {
        err << "vintalo_router: --secret: the two values differ; nothing stored\n";
        return std::nullopt;
    }
    return first;
}

}  // namespace

int storeSecretCommand(const std::string& name, SecretStore& store, int input, std::ostream& out,
                       std::ostream& err) {
    if (!isSecretName(name)) {
        err << "vintalo_router: --secret: \"" << name
            << "\" is no secret name: 1 to 128 letters, digits, _, - and .\n";
        return kExitUsage;
    }
    std::optional<std::string> value;
    struct stat status {};
    if (::isatty(input) != 0) {
        value = askOnTerminal(name, input, err);
        if (!value) {
            return kExitUsage;
        }
    } else if (::fstat(input, &status) == 0 &&
               (S_ISFIFO(status.st_mode) || S_ISREG(status.st_mode))) {
        value = readUpTo(input, kMaxSecretBytes + 2, false);
        if (!value) {
            err << "vintalo_router: --secret: cannot read standard input\n";
            return kExitUsage;
        }
        // One line end at the end, as "echo" and a text file leave it, is no part of it.
        if (!value->empty() && value->back() == '\n') {
            value->pop_back();
            if (!value->empty() && value->back() == '\r') {
                value->pop_back();
            }
        }
    } else {
        err << "vintalo_router: --secret reads the value typed on a terminal, or from a pipe or "
               "a file on standard input; standard input is none of these\n";
        return kExitUsage;
    }
    if (value->empty()) {
        err << "vintalo_router: --secret: an empty value; nothing stored\n";
        return kExitUsage;
    }
    if (value->size() > kMaxSecretBytes) {
        err << "vintalo_router: --secret: the value is longer than 64 KiB; nothing stored\n";
        return kExitUsage;
    }
    if (value->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        err << "vintalo_router: --secret: the value must be one line of text; nothing stored\n";
        return kExitUsage;
    }
    // The copy in this process goes as soon as the store has its own.
    struct Wipe {
        std::string& text;
        ~Wipe() { ::explicit_bzero(text.data(), text.size()); }
    } wipe{*value};
    try {
        store.store(name, *value);
    } catch (const SecretStoreError& e) {
        err << "vintalo_router: --secret: cannot store " << name << ": " << e.what() << "\n";
        return kExitStoreFailed;
    }
    out << "stored the secret " << name << " in " << store.description()
        << "; a script names it as ${secret:" << name << "}\n";
    return kExitOk;
}

const SubCommand& secretCommand() {
    static const SubCommand command{
        "secret",
        {{"--secret", false, true,
          [](OptionWords& words, CommandLine& line) {
              if (const std::string* value = words.take()) {
                  line.secretName = *value;
              } else {
                  line.error = "--secret needs the name of a secret";
              }
          }}},
        false,
        {{40, "vintalo_router --secret NAME\n"}},
        {},
        {{80, R"(  --secret NAME  store a value for ${secret:NAME} in a script: typed without echo
                 (twice) on a terminal, or read from a pipe or file on standard
                 input; kept in the desktop's Secret Service when one runs, else
                 in $XDG_CONFIG_HOME/vintalo/secrets (0600)
)"}},
        [](const CommandLine& line) { return line.secretName.has_value(); },
        nullptr,
        [](const Invocation& invocation) {
            UserSecretStore store;
            return storeSecretCommand(*invocation.line.secretName, store, STDIN_FILENO, std::cout,
                                      std::cerr);
        },
    };
    return command;
}

}  // namespace vintalo
