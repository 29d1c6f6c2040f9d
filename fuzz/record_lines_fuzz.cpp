// The run records' reader: whatever the store's file holds (damaged lines, hand edits,
// lines of another version), reading never fails, every line read writes back to a line
// that reads the same, what the printers make of it holds no control character but the
// line ends, the compacted file reads as the whole one did, and a reader that keeps
// fewer runs and outages, or only the outages since a time, keeps the same newest ones.
//
// Input: the store file's bytes.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "records/history_printer.h"
#include "records/last_run_summary.h"
#include "records/outage_printer.h"
#include "records/store_contents.h"
#include "records/store_reader.h"

namespace {

using vintalo::fuzz::check;

bool isPrintable(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n') {
            continue;
        }
        if (byte < 0x20 || byte == 0x7F) {
            return false;
        }
        if (byte == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            return false;
        }
    }
    return true;
}

// A stand-in for the process check: whether a process runs depends on its pid alone.
bool oddPidsRun(const vintalo::ProcessMark& process) {
    return process.pid % 2 == 1;
}

// Everything the printers say of `records`, the runs as JSON in full.
std::string printed(const vintalo::StoreRecords& records) {
    std::ostringstream out;
    vintalo::printHistory(records.runs, vintalo::kKeptRuns, out);
    vintalo::printHistoryJson(records.runs, vintalo::kKeptRuns, out);
    vintalo::printOutages(records.outages, std::nullopt, out);
    vintalo::printOutagesCsv(records.outages, std::nullopt, out);
    if (!records.runs.empty()) {
        out << vintalo::lastRunSummary(records.runs, records.runs.back().scriptPath) << '\n';
    }
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(bytes), size);

    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        if (const auto event = vintalo::parseEventLine(text.substr(start, end - start))) {
            const std::string line = vintalo::formatEventLine(*event);
            const auto again = vintalo::parseEventLine(line);
            check(again.has_value(), "a line written from a line read reads again");
            check(vintalo::formatEventLine(*again) == line, "and reads the same");
        }
        start = end + 1;
    }

    const vintalo::StoreRecords records = vintalo::readStoreText(text, oddPidsRun);
    check(records.runs.size() <= vintalo::kKeptRuns, "no more runs than kept");
    check(records.outages.size() <= vintalo::kKeptOutages, "no more outages than kept");
    const std::string shown = printed(records);
    check(isPrintable(shown), "the printed records hold no control character");

    const std::string compacted = vintalo::compactStoreText(text);
    check(printed(vintalo::readStoreText(compacted, oddPidsRun)) == shown,
          "the compacted file reads as the whole one");
    check(vintalo::compactStoreText(compacted) == compacted, "compacting twice changes nothing");

    const std::size_t fewer = 1 + size % 5;
    const std::optional<std::int64_t> sinceMs =
        records.outages.empty()
            ? std::nullopt
            : std::optional<std::int64_t>(records.outages[size % records.outages.size()].startMs);
    vintalo::StoreReader reader({fewer, fewer, sinceMs});
    vintalo::forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    const vintalo::StoreRecords kept = reader.takeRecords(oddPidsRun);
    vintalo::StoreRecords newest;
    newest.runs.assign(
        records.runs.end() - static_cast<std::ptrdiff_t>(std::min(fewer, records.runs.size())),
        records.runs.end());
    const std::size_t outages = std::min(fewer, records.outages.size());
    for (std::size_t i = records.outages.size() - outages; i < records.outages.size(); ++i) {
        if (vintalo::outageSince(records.outages[i], sinceMs)) {
            newest.outages.push_back(records.outages[i]);
        }
    }
    check(printed(kept) == printed(newest), "a reader that keeps fewer keeps the newest");
    return 0;
}
