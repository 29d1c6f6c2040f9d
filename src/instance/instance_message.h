#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vintalo {

// The two ways the program runs; one program per script, whichever it is.
enum class FrontEnd { Desktop, Headless };

// "desktop", "headless".
std::string_view frontEndName(FrontEnd frontEnd);

// What a second start of the program asks of the one that runs the same script: take
// over its start (its schedule text, when it has one), or tell its state (--status).
struct InstanceRequest {
    enum class Kind { Start, Status };
    Kind kind = Kind::Start;
    FrontEnd frontEnd = FrontEnd::Desktop;
    // The script's real path: the running program checks that it is its own.
    std::string scriptPath = std::string();
    std::optional<std::string> scheduleText = std::nullopt;
    std::int64_t pid = 0;

    bool operator==(const InstanceRequest& other) const;
};

// The running program's answer, with its state.
struct InstanceAnswer {
    enum class Result {
        Accepted,       // the start was taken over (or nothing was asked of it)
        Refused,        // the schedule text cannot be used; `message` says why
        OtherFrontEnd,  // the other front end runs the script: nothing was taken over
        Status,         // the answer to a status request
    };
    Result result = Result::Status;
    FrontEnd frontEnd = FrontEnd::Desktop;
    std::int64_t pid = 0;
    std::string scriptPath = std::string();
    // What was done, or why not, in a few English words for the terminal.
    std::string message = std::string();
    std::string scheduleText = std::string();
    // The next moment an entry comes due, in milliseconds since the epoch.
    std::optional<std::int64_t> nextDueMs = std::nullopt;
    bool running = false;
    // The state of watch mode as lines for the terminal (its probes, the open outage, the
    // next possible run and what holds it back); empty when the program does not watch.
    std::vector<std::string> watchLines = {};

    bool operator==(const InstanceAnswer& other) const;
};

// The longest message either side takes; a longer one is cut off unread.
inline constexpr std::size_t kMaxInstanceMessage = 64 * 1024;

// Each message is one JSON object on one line, "\n" included.
std::string encodeRequest(const InstanceRequest& request);
std::string encodeAnswer(const InstanceAnswer& answer);

// Nothing for a line that is not such a message: not JSON, another version, a field of
// the wrong type, a kind or front end this program does not know.
std::optional<InstanceRequest> decodeRequest(std::string_view line);
std::optional<InstanceAnswer> decodeAnswer(std::string_view line);

}  // namespace vintalo
