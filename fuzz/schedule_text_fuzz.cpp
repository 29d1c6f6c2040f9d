// The schedule text: its marks are removed, each entry reads as a time of day within
// the day or not at all, the schedule test finds every entry that reads when the whole
// day has passed, and every time of day reads back from its written forms.
//
// Input: the schedule text's bytes. When it has five lines or more, lines two to five
// are the regional time separator, decimal separator, AM and PM designators, and the
// first line is also read as one entry under them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "fuzz_check.h"
#include "schedule/schedule.h"
#include "schedule/schedule_text.h"
#include "schedule/schedule_watch.h"

namespace {

using vintalo::RegionalTimeFormat;
using vintalo::fuzz::check;

std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find(separator, start)) != std::string_view::npos;
         start = end + 1) {
        pieces.push_back(text.substr(start, end - start));
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// The schedule's entries: a ";" at the very end opens no further entry.
std::vector<std::string_view> entriesOf(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    if (text.back() == ';') {
        text.remove_suffix(1);
    }
    return split(text, ';');
}

bool isSubsequence(std::string_view part, std::string_view whole) {
    std::size_t i = 0;
    for (const char c : whole) {
        if (i < part.size() && part[i] == c) {
            ++i;
        }
    }
    return i == part.size();
}

bool isTimeOfDay(const std::optional<double>& time) {
    return !time || (*time >= 0.0 && *time < 1.0);
}

// A clock that stands at the last millisecond of the day.
class EndOfDayClock final : public vintalo::Clock {
  public:
    void sleepMs(std::int64_t) override {}
    double timeOfDay() override { return vintalo::timeOfDayFromParts(23, 59, 59, 999); }
    std::int64_t elapsedMs() override { return 0; }
};

void checkReadBack(const std::uint8_t* bytes) {
    const int hours = bytes[0] % 24;
    const int minutes = bytes[1] % 60;
    const int seconds = bytes[2] % 60;
    const int milliseconds = (bytes[3] | bytes[4] << 8) % 1000;
    const double expected = vintalo::timeOfDayFromParts(hours, minutes, seconds, milliseconds);
    const RegionalTimeFormat format;
    const std::string h = std::to_string(hours);
    const std::string m = std::to_string(minutes);
    const std::string s = std::to_string(seconds);
    const std::string ms = std::to_string(milliseconds);

    check(vintalo::parseTimeOfDay(h + ":" + m + ":" + s + "." + ms, format) == expected,
          "h:m:s.ms reads back");
    check(vintalo::parseTimeOfDay(" " + h + " : " + m + " : " + s + " . " + ms + " ", format) ==
              expected,
          "h : m : s . ms with blanks reads back");

    const int hours12 = hours % 12 == 0 ? 12 : hours % 12;
    const std::string half = hours < 12 ? "AM" : "pm";
    const double expectedMinute = vintalo::timeOfDayFromParts(hours, minutes, 0, 0);
    check(vintalo::parseTimeOfDay(std::to_string(hours12) + ":" + m + " " + half, format) ==
              expectedMinute,
          "h:m with a designator after reads back");
    check(
        vintalo::parseTimeOfDay(half + std::to_string(hours12) + ":" + m, format) == expectedMinute,
        "h:m with a designator before reads back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    const std::string stripped = vintalo::stripScheduleFlags(text);
    check(stripped.find_first_of("*!") == std::string::npos, "no * or ! is left");
    check(isSubsequence(stripped, text), "marks are removed, nothing is added");
    if (text.find_first_of("*!") == std::string_view::npos &&
        text.find("now") == std::string_view::npos) {
        check(stripped == text, "a text without marks stays as it is");
    }

    RegionalTimeFormat format;
    const std::vector<std::string_view> lines = split(text, '\n');
    if (lines.size() >= 5) {
        format.timeSeparator = lines[1];
        format.decimalSeparator = lines[2];
        format.amDesignator = lines[3];
        format.pmDesignator = lines[4];
        check(isTimeOfDay(vintalo::parseTimeOfDay(lines[0], format)), "an entry is in the day");
    }

    int readable = 0;
    for (const std::string_view entry : entriesOf(stripped)) {
        const std::optional<double> time = vintalo::parseTimeOfDay(entry, format);
        check(isTimeOfDay(time), "an entry is in the day");
        readable += time ? 1 : 0;
    }
    EndOfDayClock clock;
    vintalo::ClockReading lastCheck;
    int shown = 0;
    const vintalo::Schedule schedule = vintalo::parseSchedule(text, format);
    vintalo::testSchedule(schedule, clock, lastCheck, [&shown] { ++shown; });
    check(shown == readable, "over a whole day every readable entry is due");
    check(schedule.entries.size() == entriesOf(stripped).size(), "every entry is kept, in order");

    if (size >= 5) {
        checkReadBack(bytes);
    }
    return 0;
}
