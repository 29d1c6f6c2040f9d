#include "records/record_commands.h"

#include "records/history_printer.h"
#include "records/outage_printer.h"
#include "records/run_store.h"

namespace vintalo {

namespace {

std::optional<StoreRecords> readStore(const std::string& directory, std::ostream& err) {
    std::string error;
    std::optional<StoreRecords> records = RunStore(directory).read(error);
    if (!records) {
        err << "vintalo_router: the run records cannot be read: " << error << "\n";
    }
    return records;
}

}  // namespace

int printHistoryCommand(const std::string& directory, std::size_t count, bool json,
                        std::ostream& out, std::ostream& err) {
    const std::optional<StoreRecords> records = readStore(directory, err);
    if (!records) {
        return 1;
    }
    if (json) {
        printHistoryJson(records->runs, count, out);
    } else {
        printHistory(records->runs, count, out);
    }
    return 0;
}

int printOutagesCommand(const std::string& directory, std::optional<std::int64_t> sinceMs, bool csv,
                        std::ostream& out, std::ostream& err) {
    const std::optional<StoreRecords> records = readStore(directory, err);
    if (!records) {
        return 1;
    }
    if (csv) {
        printOutagesCsv(records->outages, sinceMs, out);
    } else {
        printOutages(records->outages, sinceMs, out);
    }
    return 0;
}

}  // namespace vintalo
