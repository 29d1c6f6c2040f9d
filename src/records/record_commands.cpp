#include "records/record_commands.h"

#include <algorithm>

#include "records/history_printer.h"
#include "records/outage_printer.h"
#include "records/run_store.h"

namespace vintalo {

namespace {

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
    if (bytes >= (std::size_t{1} << 20)) {
        return std::to_string((bytes + (std::size_t{1} << 19)) >> 20) + " MiB";
    }
    if (bytes >= 1024) {
        return std::to_string((bytes + 512) >> 10) + " KiB";
    }
    return std::to_string(bytes) + " bytes";
}

// When only the end of a large file was read, says so: older records are not shown.
void noteCut(const StoreRecords& records, std::ostream& out) {
    if (records.cut()) {
        out << "note: the records file holds " << sizeText(records.fileBytes) << "; only its last "
            << sizeText(records.readBytes) << " were read, so older records are not shown\n";
    }
}

}  // namespace

int printHistoryCommand(const std::string& directory, std::size_t count, bool json,
                        std::ostream& out, std::ostream& err, std::size_t readCap) {
    const std::optional<StoreRecords> records =
        readStore(directory, readCap, {std::min(count, kKeptRuns), 0, std::nullopt}, err);
    if (!records) {
        return 1;
    }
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
    if (csv) {
        printOutagesCsv(records->outages, sinceMs, out);
        noteCut(*records, err);
    } else {
        printOutages(records->outages, sinceMs, out);
        noteCut(*records, out);
    }
    return 0;
}

}  // namespace vintalo
