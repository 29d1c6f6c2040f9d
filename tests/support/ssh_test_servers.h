#pragma once

// Real SSH servers for tests, started by the tests on loopback addresses of their own:
// OpenSSH's sshd and Dropbear, in the foreground, with host keys made at start, and a
// forced command that plays a router console (a prompt; "reconnect", "exit", a
// "reboot" that drops the connection). They run in a mount namespace of their own
// where /etc/passwd, /etc/shadow and sshd's PAM file are the test's: the user "root"
// has the test's home (with authorized_keys) and password, and nothing of the machine
// changes. They need root; tests skip without it. Every wait has a time limit.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace vintalo::test {

inline constexpr int kServerStartMs = 10000;

// Why SSH servers cannot run here, or empty when they can.
inline std::string sshServersUnavailable() {
    if (::geteuid() != 0) {
        return "the SSH server tests need root (they start sshd and Dropbear)";
    }
    for (const char* program : {"/usr/sbin/sshd", "/usr/sbin/dropbear", "/usr/bin/ssh-keygen",
                                "/usr/bin/dropbearkey", "/usr/bin/unshare", "/usr/bin/openssl"}) {
        if (::access(program, X_OK) != 0) {
            return std::string("missing ") + program;
        }
    }
    return "";
}

inline std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs a shell command and returns its standard output; throws when it fails.
inline std::string runCommand(const std::string& command) {
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run: " + command);
    }
    std::string output;
    char chunk[4096];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) {
        output.append(chunk, count);
    }
    if (::pclose(pipe) != 0) {
        throw std::runtime_error("failed: " + command);
    }
    return output;
}

inline std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A port on `address` that nothing listens on now.
inline std::uint16_t freePort(const std::string& address) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in bound{};
    bound.sin_family = AF_INET;
    ::inet_pton(AF_INET, address.c_str(), &bound.sin_addr);
    socklen_t length = sizeof bound;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&bound), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) {
        throw std::runtime_error("no free port on " + address);
    }
    ::close(fd);
    return ntohs(bound.sin_port);
}

inline bool acceptsConnections(const std::string& address, std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    ::inet_pton(AF_INET, address.c_str(), &target.sin_addr);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) == 0;
    ::close(fd);
    return connected;
}

// The SHA256 fingerprint of a public key file, as ssh-keygen -l prints it.
inline std::string fingerprintOf(const std::string& publicKeyFile) {
    const std::string line = runCommand("ssh-keygen -l -E sha256 -f " + shellQuoted(publicKeyFile));
    const std::size_t start = line.find("SHA256:");
    return line.substr(start, line.find(' ', start) - start);
}

// A shell command in a process group of its own, its output going to `logPath`; the
// whole group ends with the object.
class ChildProcess {
  public:
    ChildProcess(const std::string& command, const std::string& logPath) {
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setpgid(0, 0);
            std::freopen(logPath.c_str(), "a", stdout);
            ::dup2(::fileno(stdout), 2);
            ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::setpgid(pid_, pid_);
    }
    ~ChildProcess() { stop(); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void stop() {
        if (pid_ <= 0) {
            return;
        }
        ::kill(-pid_, SIGTERM);
        for (int i = 0; i < 100; ++i) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                ::kill(-pid_, SIGKILL);
                pid_ = -1;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    bool running() const { return pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

  private:
    pid_t pid_ = -1;
};

// The files every test server shares: the user's keys, its home with authorized_keys,
// the login database the servers see, and the console script.
class SshTestHome {
  public:
    static constexpr const char* kUser = "root";
    static constexpr const char* kPassword = "s3cret-Pw!";
    static constexpr const char* kPassphrase = "key-Phrase-9";

    SshTestHome() {
        ::mkdir(dir_.file("home").c_str(), 0700);
        ::mkdir(dir_.file("home/.ssh").c_str(), 0700);
        keygen("ed25519", clientKey(), "");
        keygen("ed25519", strangerKey(), "");
        // The same key as the client's, protected by a passphrase.
        runCommand("cp " + shellQuoted(clientKey()) + " " + shellQuoted(protectedKey()) +
                   " && ssh-keygen -q -p -P '' -N " + shellQuoted(kPassphrase) + " -f " +
                   shellQuoted(protectedKey()));
        dir_.write("home/.ssh/authorized_keys", readFile(clientKey() + ".pub"));
        ::chmod(dir_.file("home/.ssh/authorized_keys").c_str(), 0600);

        std::string passwd;
        std::ifstream system("/etc/passwd");
        for (std::string line; std::getline(system, line);) {
            passwd += line.rfind("root:", 0) == 0
                          ? "root:x:0:0:root:" + dir_.file("home") + ":/bin/sh"
                          : line;
            passwd += "\n";
        }
        dir_.write("passwd", passwd);
        const std::string hash = runCommand("openssl passwd -6 " + shellQuoted(kPassword));
        dir_.write("shadow", "root:" + hash.substr(0, hash.find('\n')) +
                                 ":19000:0:99999:7:::\nsshd:*:19000:0:99999:7:::\n");
        ::chmod(dir_.file("shadow").c_str(), 0600);
        dir_.write("pam_sshd",
                   "auth required pam_unix.so\naccount required pam_permit.so\n"
                   "session required pam_permit.so\npassword required pam_deny.so\n");
        dir_.write("console.sh",
                   "printf 'Vintalo test router\\n'\n"
                   "printf 'router> '\n"
                   "while IFS= read -r line; do\n"
                   "  case \"$line\" in\n"
                   "    reconnect) printf 'WAN reconnected\\n' ;;\n"
                   "    exit) printf 'Bye.\\n'; exit 0 ;;\n"
                   "    bye-later) sleep 0.3; printf 'Bye.\\n'; exit 0 ;;\n"
                   "    reboot) printf 'Rebooting...\\n'; kill -9 $PPID; exit 0 ;;\n"
                   "    *) printf 'Unknown command: %s\\n' \"$line\" ;;\n"
                   "  esac\n"
                   "  printf 'router> '\n"
                   "done\n");
    }

    std::string file(const std::string& name) const { return dir_.file(name); }
    std::string clientKey() const { return dir_.file("client_ed25519"); }
    std::string strangerKey() const { return dir_.file("stranger_ed25519"); }
    std::string protectedKey() const { return dir_.file("protected_ed25519"); }
    std::string consoleCommand() const { return "exec /bin/sh " + dir_.file("console.sh"); }
    // Writes a file into the test's directory and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        return dir_.write(name, bytes);
    }

    // `server` run where the login database is the test's.
    std::string inOwnNamespace(const std::string& server) const {
        const std::string setup =
            "mount --bind " + dir_.file("passwd") + " /etc/passwd && mount --bind " +
            dir_.file("shadow") + " /etc/shadow && mount --bind " + dir_.file("pam_sshd") +
            " /etc/pam.d/sshd && mount -t tmpfs tmpfs /run && mkdir -p /run/sshd && exec " + server;
        return "exec unshare --mount --propagation private sh -c " + shellQuoted(setup);
    }

    static void keygen(const std::string& type, const std::string& path,
                       const std::string& passphrase) {
        runCommand("ssh-keygen -q -t " + type + (type == "rsa" ? " -b 2048" : "") + " -N " +
                   shellQuoted(passphrase) + " -C test -f " + shellQuoted(path));
    }

  private:
    TempDir dir_;
};

// A server process with its log, on an address of the test's own.
class TestSshServer {
  public:
    const std::string& address() const { return address_; }
    std::uint16_t port() const { return port_; }
    // The server's host key, as known_hosts and ssh-keygen -l name it.
    const std::string& fingerprint() const { return fingerprint_; }
    const std::string& publicKey() const { return publicKey_; }  // "TYPE BASE64"
    std::string knownHostsLine() const {
        return "[" + address_ + "]:" + std::to_string(port_) + " " + publicKey_ + "\n";
    }
    std::string log() const { return readFile(logPath_); }
    // Waits until the log holds `text`.
    bool logShows(const std::string& text, int ms = kServerStartMs) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (log().find(text) == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The log from `offset` on, once it shows that a connection ended.
    std::string logOfEndedConnection(std::size_t offset = 0) const {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
        for (;;) {
            const std::string text = log();
            const std::string since = text.substr(std::min(offset, text.size()));
            if (since.find("isconnect") != std::string::npos ||
                since.find("Connection closed") != std::string::npos ||
                since.find("Exit before auth") != std::string::npos ||
                std::chrono::steady_clock::now() >= deadline) {
                return since;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

  protected:
    void start(const std::string& command, const std::string& logPath) {
        logPath_ = logPath;
        process_ = std::make_unique<ChildProcess>(command, logPath);
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMs);
        while (!acceptsConnections(address_, port_)) {
            if (std::chrono::steady_clock::now() >= deadline || !process_->running()) {
                throw std::runtime_error("the SSH server did not start:\n" + log());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    void setKey(const std::string& publicKeyFile) {
        const std::string line = readFile(publicKeyFile);
        const std::size_t second = line.find(' ', line.find(' ') + 1);
        publicKey_ = line.substr(0, second);
        fingerprint_ = fingerprintOf(publicKeyFile);
    }

    std::string address_;
    std::uint16_t port_ = 0;
    std::string fingerprint_;
    std::string publicKey_;
    std::string logPath_;
    std::unique_ptr<ChildProcess> process_;
};

// OpenSSH's sshd: public key, password and keyboard-interactive login (PAM), with
// `extraConfig` added to its configuration. `hostKeyType` "rsa" with a legacy
// configuration plays an old device.
class OpenSshServer : public TestSshServer {
  public:
    OpenSshServer(const SshTestHome& home, const std::string& address,
                  const std::string& extraConfig = "", const std::string& hostKeyType = "ed25519") {
        address_ = address;
        port_ = freePort(address);
        const std::string name = "sshd_" + std::to_string(port_);
        const std::string hostKey = home.file(name + "_host_" + hostKeyType);
        SshTestHome::keygen(hostKeyType, hostKey, "");
        setKey(hostKey + ".pub");
        const std::string config = home.write(
            name + ".conf",
            "ListenAddress " + address + ":" + std::to_string(port_) + "\nHostKey " + hostKey +
                "\nPidFile none\nUsePAM yes\nPermitRootLogin yes\nStrictModes no\n"
                "PubkeyAuthentication yes\nPasswordAuthentication yes\n"
                "KbdInteractiveAuthentication yes\nAuthorizedKeysFile .ssh/authorized_keys\n"
                "ForceCommand " +
                home.consoleCommand() +
                "\nLogLevel DEBUG1\nUseDNS no\nPrintMotd no\nPrintLastLog no\nMaxAuthTries 20\n" +
                extraConfig + "\n");
        start(home.inOwnNamespace("/usr/sbin/sshd -D -e -f " + config), home.file(name + ".log"));
    }

    // True when the server has seen a user name or a credential.
    bool sawAuthentication() const { return log().find("userauth-request") != std::string::npos; }
    // Waits until the server has seen a connection end before any login.
    bool sawPreauthEnd() const { return logShows("[preauth]"); }
};

// Dropbear: public key and password login.
class DropbearServer : public TestSshServer {
  public:
    DropbearServer(const SshTestHome& home, const std::string& address) {
        address_ = address;
        port_ = freePort(address);
        const std::string name = "dropbear_" + std::to_string(port_);
        const std::string hostKey = home.file(name + "_host_ed25519");
        const std::string publicLine = runCommand(
            "dropbearkey -t ed25519 -f " + shellQuoted(hostKey) + " 2>/dev/null | grep ^ssh-");
        setKey(home.write(name + "_host_ed25519.pub", publicLine));
        start(home.inOwnNamespace("/usr/sbin/dropbear -F -E -m -r " + hostKey + " -p " + address +
                                  ":" + std::to_string(port_) + " -P " + home.file(name + ".pid") +
                                  " -c " + shellQuoted(home.consoleCommand())),
              home.file(name + ".log"));
    }
};

}  // namespace vintalo::test
