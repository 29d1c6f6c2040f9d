#include "ssh/ssh_session.h"

#include <fcntl.h>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "files/regular_file.h"
#include "ssh/known_hosts.h"
#include "ssh/ssh_client.h"
#include "ssh/ssh_error.h"
#include "ssh/ssh_host_key.h"

namespace vintalo {

// libssh 0.10's own lists, then what old devices need: the defaults go first, so a
// modern server negotiates exactly what it would without them.
const char* const SshAlgorithms::kKeyExchange =
    "curve25519-sha256,curve25519-sha256@libssh.org,ecdh-sha2-nistp256,ecdh-sha2-nistp384,"
    "ecdh-sha2-nistp521,diffie-hellman-group18-sha512,diffie-hellman-group16-sha512,"
    "diffie-hellman-group-exchange-sha256,diffie-hellman-group14-sha256,"
    "diffie-hellman-group14-sha1,diffie-hellman-group1-sha1";
const char* const SshAlgorithms::kHostKeys =
    "ssh-ed25519,ecdsa-sha2-nistp521,ecdsa-sha2-nistp384,ecdsa-sha2-nistp256,"
    "sk-ssh-ed25519@openssh.com,sk-ecdsa-sha2-nistp256@openssh.com,rsa-sha2-512,rsa-sha2-256,"
    "ssh-rsa";
const char* const SshAlgorithms::kCiphers =
    "chacha20-poly1305@openssh.com,aes256-gcm@openssh.com,aes128-gcm@openssh.com,aes256-ctr,"
    "aes192-ctr,aes128-ctr,aes256-cbc,aes192-cbc,aes128-cbc,3des-cbc";
// Devices that have only CBC ciphers mostly have only SHA-1 MACs too.
const char* const SshAlgorithms::kMacs =
    "hmac-sha2-256-etm@openssh.com,hmac-sha2-512-etm@openssh.com,hmac-sha2-256,hmac-sha2-512,"
    "hmac-sha1";

namespace {

// A terminal that asks for no screen control, as the telnet client reports: a console
// then sends plain lines. Wide, so that long commands and answers are not wrapped
// inside the texts a script waits for.
constexpr const char* kTerminalType = "dumb";
constexpr int kTerminalColumns = 200;
constexpr int kTerminalRows = 50;
// Rounds of keyboard-interactive questions answered before giving up.
constexpr int kMaxQuestionRounds = 5;
// A private key file is a few kilobytes; anything much larger is not one.
constexpr std::size_t kMaxKeyFileBytes = std::size_t{1} << 20;
// libssh 0.10's own host key algorithms, offered without "sshlegacy": kHostKeys without
// its last, ssh-rsa.
constexpr const char* kDefaultHostKeys =
    "ssh-ed25519,ecdsa-sha2-nistp521,ecdsa-sha2-nistp384,ecdsa-sha2-nistp256,"
    "sk-ssh-ed25519@openssh.com,sk-ecdsa-sha2-nistp256@openssh.com,rsa-sha2-512,rsa-sha2-256";

// Never asks for a passphrase (libssh or OpenSSL would otherwise read one from the
// terminal): notes that one was wanted and declines.
int declinePassphrase(const char* /*prompt*/, char* /*buffer*/, std::size_t /*length*/,
                      int /*echo*/, int /*verify*/, void* userdata) {
    if (userdata != nullptr) {
        *static_cast<bool*>(userdata) = true;
    }
    return -1;
}

ssh_callbacks_struct* sessionCallbacks() {
    static ssh_callbacks_struct callbacks = [] {
        ssh_callbacks_struct made{};
        made.auth_function = declinePassphrase;
        ssh_callbacks_init(&made);
        return made;
    }();
    return &callbacks;
}

bool isSocket(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

bool exists(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0;
}

std::string withFullStop(std::string text) {
    if (!text.empty() && text.back() != '.') {
        text += '.';
    }
    return text;
}

std::string methodsText(int methods) {
    const struct {
        int bit;
        const char* name;
    } names[] = {{SSH_AUTH_METHOD_PUBLICKEY, "publickey"},
                 {SSH_AUTH_METHOD_PASSWORD, "password"},
                 {SSH_AUTH_METHOD_INTERACTIVE, "keyboard-interactive"},
                 {SSH_AUTH_METHOD_HOSTBASED, "hostbased"},
                 {SSH_AUTH_METHOD_GSSAPI_MIC, "gssapi-with-mic"}};
    std::string text;
    for (const auto& name : names) {
        if ((methods & name.bit) != 0) {
            text += (text.empty() ? "" : ", ") + std::string(name.name);
        }
    }
    return text.empty() ? "none" : text;
}

std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const auto& item : items) {
        text += (text.empty() ? "" : ", ") + item;
    }
    return text;
}

// A private key file read without a passphrase.
struct KeyFile {
    KeyFile() = default;
    KeyFile(const KeyFile&) = delete;
    KeyFile& operator=(const KeyFile&) = delete;
    ~KeyFile() { ssh_key_free(key); }

    ssh_key key = nullptr;
    bool missing = false;
    bool encrypted = false;
};

// The file is read here, not by libssh, so that what is no regular file (a FIFO would
// hold libssh's open for ever) is refused at once. Throws FileReadError.
void readKeyFile(const std::string& path, KeyFile& file) {
    std::optional<std::string> text = readRegularFile(path, kMaxKeyFileBytes);
    if (!text) {
        file.missing = true;
        return;
    }
    bool asked = false;
    if (ssh_pki_import_privkey_base64(text->c_str(), nullptr, declinePassphrase, &asked,
                                      &file.key) != SSH_OK) {
        file.key = nullptr;
        file.encrypted = asked;
    }
    ::explicit_bzero(text->data(), text->size());
}

// The names in the comma-separated list `text`.
std::vector<std::string> listItems(std::string_view text) {
    std::vector<std::string> items;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        items.emplace_back(text.substr(0, comma));
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
    }
    return items;
}

// The host key algorithms of `offered`, those of the types in `knownKeys` first, each
// group in its order; empty when `knownKeys` has none of them.
std::string knownTypesFirst(const char* offered, const std::vector<KnownHostKey>& knownKeys) {
    std::vector<std::string> known;
    for (const KnownHostKey& key : knownKeys) {
        // An RSA key is shown with any of its three signature algorithms.
        if (key.type == "ssh-rsa") {
            known.insert(known.end(), {"rsa-sha2-512", "rsa-sha2-256", "ssh-rsa"});
        } else {
            known.push_back(key.type);
        }
    }
    std::string first;
    std::string rest;
    for (const std::string& algorithm : listItems(offered)) {
        const bool isKnown = std::find(known.begin(), known.end(), algorithm) != known.end();
        std::string& group = isKnown ? first : rest;
        group += (group.empty() ? "" : ",") + algorithm;
    }
    if (first.empty()) {
        return {};
    }
    return rest.empty() ? first : first + "," + rest;
}

}  // namespace

SshSession::SshSession(int socket, const std::string& host, std::uint16_t port,
                       const std::string& user, bool legacy,
                       const std::vector<KnownHostKey>& knownKeys, int timeoutSeconds)
    : host_(host), port_(port), user_(user), legacy_(legacy) {
    // libssh waits for the socket itself and must never block in a send.
    ::fcntl(socket, F_SETFL, ::fcntl(socket, F_GETFL) | O_NONBLOCK);
    session_ = ssh_new();
    if (session_ == nullptr) {
        throw SshError("Cannot start an SSH session: out of memory.");
    }
    // Nothing of ~/.ssh/config or /etc/ssh/ssh_config applies: the script says it all. The
    // known_hosts files are read by the caller (see knownHostKeys), never by libssh.
    const int no = 0;
    const unsigned int portNumber = port;
    const long timeout = timeoutSeconds;
    const char* const none = "/dev/null";
    bool set = ssh_options_set(session_, SSH_OPTIONS_PROCESS_CONFIG, &no) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_HOST, host.c_str()) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_PORT, &portNumber) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_FD, &socket) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_TIMEOUT, &timeout) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_KNOWNHOSTS, none) == SSH_OK &&
               ssh_options_set(session_, SSH_OPTIONS_GLOBAL_KNOWNHOSTS, none) == SSH_OK;
    if (set && !user.empty()) {
        set = ssh_options_set(session_, SSH_OPTIONS_USER, user.c_str()) == SSH_OK;
    }
    if (set && legacy) {
        set =
            ssh_options_set(session_, SSH_OPTIONS_KEY_EXCHANGE, SshAlgorithms::kKeyExchange) ==
                SSH_OK &&
            ssh_options_set(session_, SSH_OPTIONS_HOSTKEYS, SshAlgorithms::kHostKeys) == SSH_OK &&
            ssh_options_set(session_, SSH_OPTIONS_CIPHERS_C_S, SshAlgorithms::kCiphers) == SSH_OK &&
            ssh_options_set(session_, SSH_OPTIONS_CIPHERS_S_C, SshAlgorithms::kCiphers) == SSH_OK &&
            ssh_options_set(session_, SSH_OPTIONS_HMAC_C_S, SshAlgorithms::kMacs) == SSH_OK &&
            ssh_options_set(session_, SSH_OPTIONS_HMAC_S_C, SshAlgorithms::kMacs) == SSH_OK;
    }
    const std::string hostKeys =
        knownTypesFirst(legacy ? SshAlgorithms::kHostKeys : kDefaultHostKeys, knownKeys);
    if (set && !hostKeys.empty()) {
        set = ssh_options_set(session_, SSH_OPTIONS_HOSTKEYS, hostKeys.c_str()) == SSH_OK;
    }
    if (!set) {
        const std::string text = errorText();
        ssh_free(session_);
        session_ = nullptr;
        throw SshError("Cannot set up the SSH session for " + sshPeerText(host, port) + ": " +
                       text);
    }
    ssh_set_callbacks(session_, sessionCallbacks());
}

SshSession::~SshSession() {
    if (session_ == nullptr) {
        return;
    }
    // Nothing waits here: a goodbye that the socket does not take at once is dropped.
    ssh_set_blocking(session_, 0);
    if (channel_ != nullptr) {
        ssh_channel_free(channel_);
    }
    ssh_disconnect(session_);
    ssh_free(session_);
}

std::string SshSession::errorText() const {
    const char* text = ssh_get_error(session_);
    return withFullStop(text != nullptr && *text != '\0' ? text : "unknown error");
}

std::string SshSession::peer() const {
    return sshPeerText(host_, port_);
}

void SshSession::handshake() {
    if (ssh_connect(session_) == SSH_OK) {
        return;
    }
    const std::string text = errorText();
    if (text.find("no match for method") != std::string::npos) {
        if (legacy_) {
            throw SshError(
                "The SSH server " + peer() +
                " and this program have no algorithm in common, even with sshlegacy: " + text);
        }
        throw SshError("The SSH server " + peer() +
                       " and this program have no algorithm in common: " + text +
                       " sshlegacy may help: it also offers the older algorithms of old devices.");
    }
    throw SshError("SSH connection to " + peer() + " failed: " + text);
}

SshHostKey SshSession::hostKey() const {
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session_, &key) != SSH_OK) {
        throw SshError("The SSH server " + peer() + " showed no host key.");
    }
    unsigned char* hash = nullptr;
    std::size_t length = 0;
    SshHostKey result;
    if (ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &length) == SSH_OK) {
        char* fingerprint = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, length);
        if (fingerprint != nullptr) {
            result.fingerprint = fingerprint;
            ssh_string_free_char(fingerprint);
        }
        ssh_clean_pubkey_hash(&hash);
    }
    const char* type = ssh_key_type_to_char(ssh_key_type(key));
    result.type = type != nullptr ? type : "unknown";
    ssh_key_free(key);
    if (result.fingerprint.empty()) {
        throw SshError("Cannot read the host key of the SSH server " + peer() + ".");
    }
    return result;
}

KnownHostState SshSession::knownHostState(const std::vector<KnownHostKey>& knownKeys) const {
    ssh_key server = nullptr;
    if (ssh_get_server_publickey(session_, &server) != SSH_OK) {
        throw SshError("The SSH server " + peer() + " showed no host key.");
    }
    bool other = false;
    for (const KnownHostKey& entry : knownKeys) {
        ssh_key key = nullptr;
        // A line whose key cannot be read names no key.
        if (ssh_pki_import_pubkey_base64(
                entry.base64.c_str(), ssh_key_type_from_name(entry.type.c_str()), &key) != SSH_OK) {
            continue;
        }
        const bool same = ssh_key_cmp(key, server, SSH_KEY_CMP_PUBLIC) == 0;
        ssh_key_free(key);
        if (same) {
            ssh_key_free(server);
            return KnownHostState::Known;
        }
        other = true;
    }
    ssh_key_free(server);
    return other ? KnownHostState::Changed : KnownHostState::Unknown;
}

void SshSession::logIn(const SshOptions& options, const std::string& home) {
    const std::string refused = "SSH login as \"" + user_ + "\" on " + peer() + " ";
    const auto outcome = [&](int result) {
        if (result == SSH_AUTH_ERROR) {
            throw SshError(refused + "failed: " + errorText());
        }
        return result == SSH_AUTH_SUCCESS;
    };
    if (outcome(ssh_userauth_none(session_, nullptr))) {
        return;
    }
    const auto offered = [&](int method) {
        return (ssh_userauth_list(session_, nullptr) & method) != 0;
    };
    std::vector<std::string> tried;
    std::vector<std::string> notes;

    const std::string agent = options.agentSocket ? *options.agentSocket : [] {
        const char* fromEnvironment = std::getenv("SSH_AUTH_SOCK");
        return std::string(fromEnvironment != nullptr ? fromEnvironment : "");
    }();
    const bool agentRuns = isSocket(agent);
    const auto tryAgent = [&] {
        if (!agentRuns ||
            ssh_options_set(session_, SSH_OPTIONS_IDENTITY_AGENT, agent.c_str()) != SSH_OK) {
            return false;
        }
        tried.push_back("the SSH agent's keys");
        return outcome(ssh_userauth_agent(session_, nullptr));
    };
    // A key file: used when it reads without a passphrase; a protected one only through
    // an agent that holds it.
    const auto tryKeyFile = [&](const std::string& path, bool named) {
        KeyFile file;
        try {
            readKeyFile(path, file);
        } catch (const FileReadError& error) {
            if (named) {
                throw SshError("Cannot read the SSH key file " + path + ": it " + error.reason() +
                               ".");
            }
            notes.push_back(error.what());
            return false;
        }
        if (file.key != nullptr) {
            tried.push_back("the key " + path);
            return outcome(ssh_userauth_publickey(session_, nullptr, file.key));
        }
        if (!file.encrypted) {
            if (named) {
                throw SshError("Cannot read the SSH key file " + path + ": " +
                               (file.missing ? "there is no such file."
                                             : "it is not a private key this program can use."));
            }
            notes.push_back(path + " is not a private key this program can use");
            return false;
        }
        if (!agentRuns) {
            notes.push_back("The key " + path +
                            " is protected by a passphrase and no SSH agent runs (SSH_AUTH_SOCK): "
                            "load the key into an agent with ssh-add, or use a key without a "
                            "passphrase");
            return false;
        }
        // The agent's keys are tried once, here for a named key, before the default keys
        // otherwise.
        if (named && tryAgent()) {
            return true;
        }
        notes.push_back("The key " + path +
                        " is protected by a passphrase and the SSH agent did not log in with "
                        "it: load it into the agent with ssh-add");
        return false;
    };

    if (offered(SSH_AUTH_METHOD_PUBLICKEY)) {
        if (!options.keyPath.empty()) {
            const std::string path = options.keyPath == "~" ? home
                                     : options.keyPath.rfind("~/", 0) == 0
                                         ? home + options.keyPath.substr(1)
                                         : options.keyPath;
            if (tryKeyFile(path, true)) {
                return;
            }
        } else {
            if (tryAgent()) {
                return;
            }
            for (const char* name : {"id_ed25519", "id_ecdsa", "id_rsa"}) {
                const std::string path = home + "/.ssh/" + name;
                if (exists(path) && offered(SSH_AUTH_METHOD_PUBLICKEY) && tryKeyFile(path, false)) {
                    return;
                }
            }
        }
    }
    if (!options.password.empty()) {
        if (offered(SSH_AUTH_METHOD_PASSWORD)) {
            tried.push_back("the password");
            if (outcome(ssh_userauth_password(session_, nullptr, options.password.c_str()))) {
                return;
            }
        }
        if (offered(SSH_AUTH_METHOD_INTERACTIVE)) {
            tried.push_back("keyboard-interactive with the password");
            if (outcome(answerQuestions(options.password))) {
                return;
            }
        }
    }
    std::string text = refused + "refused: ";
    text += tried.empty() ? "nothing to offer (give sshpass or sshkey)" : "tried " + joined(tried);
    text += "; the server accepts " + methodsText(ssh_userauth_list(session_, nullptr)) + ".";
    for (const auto& note : notes) {
        text += " " + withFullStop(note);
    }
    if (!tried.empty()) {
        throw SshLoginRefused(text);
    }
    throw SshError(text);
}

int SshSession::answerQuestions(const std::string& password) {
    int result = ssh_userauth_kbdint(session_, nullptr, nullptr);
    for (int round = 0; result == SSH_AUTH_INFO && round < kMaxQuestionRounds; ++round) {
        const int questions = ssh_userauth_kbdint_getnprompts(session_);
        for (int i = 0; i < questions; ++i) {
            char echo = 0;
            ssh_userauth_kbdint_getprompt(session_, static_cast<unsigned int>(i), &echo);
            // A question that echoes its answer asks for no secret: it gets none.
            const char* answer = echo != 0 ? "" : password.c_str();
            if (ssh_userauth_kbdint_setanswer(session_, static_cast<unsigned int>(i), answer) < 0) {
                return SSH_AUTH_ERROR;
            }
        }
        result = ssh_userauth_kbdint(session_, nullptr, nullptr);
    }
    return result == SSH_AUTH_INFO ? SSH_AUTH_DENIED : result;
}

void SshSession::openShell() {
    channel_ = ssh_channel_new(session_);
    if (channel_ == nullptr) {
        throw SshError("Cannot open an SSH channel to " + peer() + ": " + errorText());
    }
    if (ssh_channel_open_session(channel_) != SSH_OK) {
        throw SshError("The SSH server " + peer() + " opened no session: " + errorText());
    }
    if (ssh_channel_request_pty_size(channel_, kTerminalType, kTerminalColumns, kTerminalRows) !=
        SSH_OK) {
        throw SshError("The SSH server " + peer() + " refused a pseudo-terminal: " + errorText());
    }
    if (ssh_channel_request_shell(channel_) != SSH_OK) {
        throw SshError("The SSH server " + peer() + " refused a shell: " + errorText());
    }
}

void SshSession::setNonBlocking() {
    ssh_set_blocking(session_, 0);
}

}  // namespace vintalo
