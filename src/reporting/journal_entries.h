#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "session/run_events.h"

namespace vintalo {

// The socket of journald's native protocol.
inline constexpr const char* kJournalSocket = "/run/systemd/journal/socket";

// Whether standard error is a stream to the journal: $JOURNAL_STREAM ("DEVICE:INODE", set
// by systemd for a unit whose output goes there) names the file standard error is.
bool standardErrorIsJournal();

// One entry in the native protocol: "NAME=value\n" for a value without a line feed, else
// the name, a line feed, the value's length as 64-bit little-endian and the value, then a
// line feed.
std::string journalDatagram(const std::vector<std::pair<std::string, std::string>>& fields);

// Each event as a structured journal entry, written straight to journald's socket as one
// datagram: the protocol is small and stable, so the program needs no libsystemd (nor a
// library to open at a first call, nor a package dependency). Fields: MESSAGE (the
// event's sentence), PRIORITY, SYSLOG_IDENTIFIER, MESSAGE_ID (one fixed id per event
// kind), VINTALO_EVENT, VINTALO_SCRIPT, VINTALO_OUTCOME, VINTALO_CAUSE, VINTALO_LINE; every
// value masked. An entry that cannot be sent is dropped: the log line has said it anyway.
class JournalEntries final : public RunEvents {
  public:
    explicit JournalEntries(std::string socketPath = kJournalSocket);

    void runEvent(const RunEvent& event) override;
    void probeRoundJudged(bool) override {}

    // The MESSAGE_ID of an event kind: 32 small hexadecimal digits.
    static std::string_view messageId(RunEventKind kind);

  private:
    std::string socketPath_;
};

}  // namespace vintalo
