/*
 * Implements the three command-line readers of the run store. Each one builds a StoreQuery for
 * what it prints and reads it through readStore, which writes any failure to err. It then prints
 * text, JSON or CSV, or writes an HTML file. When the file was larger than the read cap, noteCut
 * adds a note: on out after plain text, and on err beside JSON or CSV so that out holds only that
 * data. writeReportCommand checks the target path before reading anything, builds an outage
 * timeline from what it read, and hands the page to replaceFile.
 */
#include "records/record_commands.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/file_replacement.h"

#include "records/history_printer.h"
#include "records/outage_printer.h"
#include "records/outage_timeline.h"
#include "records/report_page.h"
#include "records/run_store.h"

namespace vintalo {

namespace {

// On failure, writes one line on err carrying RunStore's own error text and passes the nullopt on;
// every caller turns that into exit code 1.
std::optional<StoreRecords> readStore(const std::string& directory, std::size_t readCap,
                                      const StoreQuery& query, std::ostream& err) {
    std::string error;
    std::optional<StoreRecords> records = RunStore(directory, readCap).read(error, query);
    if (!records) {
        err << "vintalo_router: the run records cannot be read: " << error << "\n";
    }
    return records;
}

// "244 MiB", "80 KiB": a size rounded to its largest whole unit.
std::string sizeText(std::size_t bytes) {
    // Adds half a MiB (1 << 19) before shifting by 20, so the result rounds to the nearest MiB:
    // 1.5 MiB = 1572864 bytes gives (1572864 + 524288) >> 20 = 2 MiB.
    if (bytes >= (std::size_t{1} << 20)) {
        return std::to_string((bytes + (std::size_t{1} << 19)) >> 20) + " MiB";
    }
    // The same rounding for KiB: 1536 bytes gives (1536 + 512) >> 10 = 2 KiB; anything below 1024
    // is shown exact in bytes.
    if (bytes >= 1024) {
        return std::to_string((bytes + 512) >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

// Shared by the terminal note and the report page's note, so both give the same sizes in the same
// words.
std::string cutText(const StoreRecords& records) {
    return "the records file holds " + sizeText(records.fileBytes) + "; only its last " +
           sizeText(records.readBytes) + " were read, so older records are not shown";
}

// When only the end of a large file was read, says so: older records are not shown.
void noteCut(const StoreRecords& records, std::ostream& out) {
    // Prints nothing when records.cut() is false.
    if (records.cut()) {
        out << "note: " << cutText(records) << "\n";
    }
}

// Why the report cannot be written to `file`, before anything is read; empty when it may.
std::string unwritableReport(const std::string& file) {
    namespace fs = std::filesystem;
    // A path ending in a separator, such as "out/", has no filename and is refused here; a bare
    // name such as "report.html" has no parent path, so its folder is the current directory.
    const fs::path path(file);
    if (file.empty() || !path.has_filename()) {
        return "\"" + file + "\" names no file";
    }
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    std::error_code error;
    // The error_code overloads never throw: a target that does not exist yet makes is_directory
    // false and passes on to the folder checks. Permission problems are not checked here and
    // surface later as FileWriteError.
    if (fs::is_directory(path, error)) {
        return file + " is a folder";
    }
    const fs::file_status status = fs::status(folder, error);
    if (!fs::exists(status)) {
        return "the folder " + folder.string() + " does not exist";
    }
    if (!fs::is_directory(status)) {
        return folder.string() + " is not a folder";
    }
    return {};
}

}  // namespace

int printHistoryCommand(const std::string& directory, std::size_t count, bool json,
                        std::ostream& out, std::ostream& err, std::size_t readCap) {
    // The query is capped at kKeptRuns, while printHistory and printHistoryJson still get the
    // count as given.
    const std::optional<StoreRecords> records =
        readStore(directory, readCap, {std::min(count, kKeptRuns), 0, std::nullopt}, err);
    if (!records) {
        return 1;
    }
    // JSON goes alone on out; the cut note goes to err so it cannot mix into the JSON.
    if (json) {
        printHistoryJson(records->runs, count, out);
        noteCut(*records, err);
    } else {
        printHistory(records->runs, count, out);
        noteCut(*records, out);
    }
    return 0;
}

int printOutagesCommand(const std::string& directory, std::optional<std::int64_t> sinceMs, bool csv,
                        std::ostream& out, std::ostream& err, std::size_t readCap) {
    const std::optional<StoreRecords> records =
        readStore(directory, readCap, {0, kKeptOutages, sinceMs}, err);
    if (!records) {
        return 1;
    }
    // CSV is handled like JSON: rows on out, the cut note on err.
    if (csv) {
        printOutagesCsv(records->outages, sinceMs, out);
        noteCut(*records, err);
    } else {
        printOutages(records->outages, sinceMs, out);
        noteCut(*records, out);
    }
    return 0;
}

int writeReportCommand(const std::string& directory, const std::string& file,
                       std::optional<std::int64_t> sinceMs, std::int64_t nowMs, std::ostream& out,
                       std::ostream& err, std::size_t readCap) {
    // Runs before the store is read, so a bad path fails at once with kExitReportNotWritten and
    // costs no read.
    if (const std::string fault = unwritableReport(file); !fault.empty()) {
        err << "vintalo_router: cannot write the report: " << fault << "\n";
        return kExitReportNotWritten;
    }
    // An explicit --since wins; otherwise the start comes from lastDaysStart over kReportDays,
    // which makes the same fromMs both the query bound and the timeline start.
    const std::int64_t fromMs = sinceMs ? *sinceMs : lastDaysStart(nowMs, kReportDays);
    const std::optional<StoreRecords> records =
        readStore(directory, readCap, {kKeptRuns, kKeptOutages, fromMs}, err);
    if (!records) {
        return 1;
    }
    // The note is empty unless the read was cut, and reportPage then leaves out the note
    // paragraph.
    ReportContents contents{buildOutageTimeline(records->outages, fromMs, nowMs), records->runs,
                            nowMs, records->cut() ? "Note: " + cutText(*records) + "." : ""};
    try {
        // A failure here is reported with the same exit code as a refused path, so callers cannot
        // tell the two apart by the code.
        replaceFile(file, reportPage(contents), 0666);
    } catch (const FileWriteError& error) {
        err << "vintalo_router: cannot write the report: " << error.what() << "\n";
        return kExitReportNotWritten;
    }
    // The summary reads totals and availability from the timeline already built, not from the page
    // text.
    out << "report written to " << file << ": " << contents.timeline.total.outages
        << " outages, availability " << availabilityText(contents.timeline) << "\n";
    noteCut(*records, err);
    return 0;
}

}  // namespace vintalo
