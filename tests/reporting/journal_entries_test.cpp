#include "reporting/journal_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

#include "support/temp_dir.h"

namespace vintalo {
namespace {

// A datagram socket of the test standing in for journald's.
class JournalSocket {
  public:
    explicit JournalSocket(std::string path) : path_(std::move(path)) {
        fd_ = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            throw std::runtime_error("cannot bind " + path_);
        }
    }
    ~JournalSocket() { ::close(fd_); }

    // The next datagram read back as the native protocol defines it; throws on a fault.
    std::map<std::string, std::string> receive() const {
        pollfd entry{fd_, POLLIN, 0};
        if (::poll(&entry, 1, 5000) != 1) {
            throw std::runtime_error("no datagram");
        }
        std::string bytes(65536, '\0');
        const ssize_t n = ::recv(fd_, bytes.data(), bytes.size(), 0);
        bytes.resize(static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
        std::map<std::string, std::string> fields;
        std::size_t at = 0;
        while (at < bytes.size()) {
            const std::size_t end = bytes.find('\n', at);
            if (end == std::string::npos) {
                throw std::runtime_error("a field without its line feed");
            }
            const std::string line = bytes.substr(at, end - at);
            const std::size_t equals = line.find('=');
            std::string name;
            std::string value;
            if (equals != std::string::npos) {
                name = line.substr(0, equals);
                value = line.substr(equals + 1);
                at = end + 1;
            } else {
                name = line;
                std::uint64_t length = 0;
                for (int i = 7; i >= 0; --i) {
                    length = (length << 8) | static_cast<unsigned char>(bytes.at(end + 1 + i));
                }
                value = bytes.substr(end + 9, length);
                if (bytes.at(end + 9 + length) != '\n') {
                    throw std::runtime_error("a binary field without its line feed");
                }
                at = end + 10 + length;
            }
            for (const char c : name) {
                if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) {
                    throw std::runtime_error("bad field name " + name);
                }
            }
            fields[name] = value;
        }
        return fields;
    }

  private:
    std::string path_;
    int fd_ = -1;
};

TEST(JournalEntries, EachEventIsOneStructuredEntry) {
    test::TempDir dir;
    const JournalSocket journal(dir.file("socket"));
    JournalEntries entries(dir.file("socket"));

    RunEvent failed;
    failed.kind = RunEventKind::RunFailed;
    failed.scriptPath = "/home/u/router.txt";
    failed.trigger = "schedule";
    failed.outcome = "error";
    failed.line = 7;
    failed.command = "conectar";
    failed.error = "refused\nby http://admin:pw@10.0.0.1/";
    entries.runEvent(failed);
    const auto fields = journal.receive();
    EXPECT_EQ(fields.at("MESSAGE_ID"), JournalEntries::messageId(RunEventKind::RunFailed));
    EXPECT_EQ(fields.at("VINTALO_SCRIPT"), "/home/u/router.txt");
    EXPECT_EQ(fields.at("VINTALO_OUTCOME"), "error");
    EXPECT_EQ(fields.at("VINTALO_LINE"), "7");
    EXPECT_EQ(fields.at("VINTALO_EVENT"), "run_failed");
    EXPECT_EQ(fields.at("PRIORITY"), "4");
    EXPECT_EQ(fields.at("SYSLOG_IDENTIFIER"), "vintalo_router");
    // The line feed made it a binary field; the password is masked.
    EXPECT_EQ(fields.at("MESSAGE"),
              "run failed (schedule): error at line 7 (conectar): refused\nby "
              "http://admin:****@10.0.0.1/");

    RunEvent outage;
    outage.kind = RunEventKind::OutageBegan;
    outage.cause = "gateway";
    entries.runEvent(outage);
    const auto second = journal.receive();
    EXPECT_EQ(second.at("VINTALO_CAUSE"), "gateway");
    EXPECT_EQ(second.count("VINTALO_LINE"), 0u);
}

TEST(JournalEntries, MessageIdsAreFixedAndDistinct) {
    std::set<std::string> ids;
    for (const RunEventKind kind :
         {RunEventKind::RunSucceeded, RunEventKind::RunFailed, RunEventKind::OutageBegan,
          RunEventKind::OutageEnded, RunEventKind::CredentialsRefused,
          RunEventKind::BudgetExhausted}) {
        const std::string id(JournalEntries::messageId(kind));
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 6u);
}

// Standard error is the journal only when JOURNAL_STREAM names its very file.
TEST(JournalEntries, StandardErrorIsTheJournalOnlyWhenTheStreamMatches) {
    struct stat facts {};
    ASSERT_EQ(::fstat(STDERR_FILENO, &facts), 0);
    const std::string matching = std::to_string(facts.st_dev) + ":" + std::to_string(facts.st_ino);
    for (const auto& [value, expected] : std::vector<std::pair<std::string, bool>>{
             {matching, true},
             {std::to_string(facts.st_dev) + ":" + std::to_string(facts.st_ino + 1), false},
             {"garbage", false},
             {matching + "x", false}}) {
        ::setenv("JOURNAL_STREAM", value.c_str(), 1);
        EXPECT_EQ(standardErrorIsJournal(), expected) << value;
    }
    ::unsetenv("JOURNAL_STREAM");
    EXPECT_FALSE(standardErrorIsJournal());
}

}  // namespace
}  // namespace vintalo
