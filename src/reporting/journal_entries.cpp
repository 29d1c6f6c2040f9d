/*
 * Writes run events to the systemd journal through its native datagram protocol, and tells whether
 * standard error already goes there. runEvent turns an event into name/value pairs, encodes them
 * with journalDatagram, and sends them as one datagram. It opens a fresh unix socket for each
 * event and closes it afterwards. A path too long for the socket address, or a socket that fails
 * to open, makes it return without sending. standardErrorIsJournal compares the device and inode
 * in $JOURNAL_STREAM with what fstat reports for standard error.
 */
#include "reporting/journal_entries.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "reporting/event_words.h"

namespace vintalo {

namespace {

// syslog's priorities: err, warning, notice, info.
constexpr const char* kError = "3";
constexpr const char* kWarning = "4";
constexpr const char* kNotice = "5";
constexpr const char* kInfo = "6";

// Maps each kind to a syslog level: refused credentials are an error, an ended outage is a notice,
// and a successful run is info.
const char* priorityOf(RunEventKind kind) {
    switch (kind) {
        case RunEventKind::RunSucceeded:
            return kInfo;
        case RunEventKind::OutageEnded:
            return kNotice;
        case RunEventKind::RunFailed:
        case RunEventKind::OutageBegan:
        case RunEventKind::BudgetExhausted:
            return kWarning;
        case RunEventKind::CredentialsRefused:
            return kError;
    }
    // Reached only for a value that matches none of the enumerators.
    return kWarning;
}

}  // namespace

bool standardErrorIsJournal() {
    const char* stream = std::getenv("JOURNAL_STREAM");
    if (stream == nullptr) {
        return false;
    }
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char end = 0;
    // Only exactly two numbers with nothing after them count: "8:12345" returns 2, while
    // "8:12345x" also fills end and returns 3, so it is rejected.
    if (std::sscanf(stream, "%llu:%llu%c", &device, &inode, &end) != 2) {
        return false;
    }
    struct stat facts {};
    // If fstat fails, the answer is false.
    return ::fstat(STDERR_FILENO, &facts) == 0 &&
           static_cast<unsigned long long>(facts.st_dev) == device &&
           static_cast<unsigned long long>(facts.st_ino) == inode;
}

std::string journalDatagram(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string datagram;
    for (const auto& [name, value] : fields) {
        // A value without a line feed uses the simple NAME=value form.
        if (value.find('\n') == std::string::npos) {
            datagram += name + "=" + value + "\n";
            continue;
        }
        datagram += name + "\n";
        std::uint64_t length = value.size();
        // Writes the length in 8 bytes, low byte first. A 300-byte value gives 0x2c, 0x01, then
        // six zero bytes.
        for (int i = 0; i < 8; ++i) {
            datagram += static_cast<char>(length & 0xff);
            length >>= 8;
        }
        datagram += value + "\n";
    }
    return datagram;
}

std::string_view JournalEntries::messageId(RunEventKind kind) {
    switch (kind) {
        case RunEventKind::RunSucceeded:
            return "d3df0c7050904366a024da3a5cebd418";
        case RunEventKind::RunFailed:
            return "d7b9a98561554b04b99b8f874715dd52";
        case RunEventKind::OutageBegan:
            return "61f70ec7d0f14253aa7bf7ae657c4bcd";
        case RunEventKind::OutageEnded:
            return "a4d60e52faee4d0788e1ddbc44d8187b";
        case RunEventKind::CredentialsRefused:
            return "750c6d7083334976bae5c6b630989f99";
        case RunEventKind::BudgetExhausted:
            return "11054ba1b5d6469d940781b6db779350";
    }
    return "";
}

JournalEntries::JournalEntries(std::string socketPath) : socketPath_(std::move(socketPath)) {}

void JournalEntries::runEvent(const RunEvent& event) {
    // eventSentence already masks MESSAGE; the script, outcome and cause are masked here. PRIORITY
    // is the digit string from priorityOf.
    std::vector<std::pair<std::string, std::string>> fields{
        {"MESSAGE", eventSentence(event)},
        {"PRIORITY", priorityOf(event.kind)},
        {"SYSLOG_IDENTIFIER", "vintalo_router"},
        {"MESSAGE_ID", std::string(messageId(event.kind))},
        {"VINTALO_EVENT", std::string(eventName(event.kind))},
        {"VINTALO_SCRIPT", maskedText(event.scriptPath)},
    };
    if (!event.outcome.empty()) {
        fields.emplace_back("VINTALO_OUTCOME", maskedText(event.outcome));
    }
    if (!event.cause.empty()) {
        fields.emplace_back("VINTALO_CAUSE", maskedText(event.cause));
    }
    if (event.line > 0) {
        fields.emplace_back("VINTALO_LINE", std::to_string(event.line));
    }
    const std::string datagram = journalDatagram(fields);

    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must also hold the terminating NUL, so a path of its size or longer is dropped
    // rather than cut short.
    if (socketPath_.size() >= sizeof address.sun_path) {
        return;
    }
    // Copies the path together with its NUL.
    std::memcpy(address.sun_path, socketPath_.c_str(), socketPath_.size() + 1);
    // SOCK_CLOEXEC closes the descriptor on exec, so programs the process starts do not inherit
    // it.
    const int fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    // A full socket drops the entry rather than holding up the session.
    ::sendto(fd, datagram.data(), datagram.size(), MSG_DONTWAIT | MSG_NOSIGNAL,
             reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

}  // namespace vintalo
