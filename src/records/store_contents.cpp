/*
 * Answers questions about a merged outage's runs and gives whole-text entry points that pass each
 * line of a store's text through a StoreReader to read its records, compact it or count its start
 * lines. It also resolves the path a script is recorded under.
 */
#include "records/store_contents.h"

#include <filesystem>
#include <optional>

#include "records/store_reader.h"

namespace vintalo {

bool OutageRecord::recoveredByRun() const {
    for (const OutageRun& run : runs) {
        if (run.recovered) {
            return true;
        }
    }
    return false;
}

// The first recovered run decides. With step "reiniciar" and trigger "watch" this gives "reiniciar
// (watch)"; with neither, "run". With no recovered run it gives an empty text.
std::string OutageRecord::fixedBy() const {
    for (const OutageRun& run : runs) {
        if (run.recovered) {
            const std::string trigger = run.trigger.empty() ? "run" : run.trigger;
            return run.step.empty() ? trigger : run.step + " (" + trigger + ")";
        }
    }
    return {};
}

StoreRecords readStoreText(std::string_view text, const ProcessCheck& isRunning) {
    StoreReader reader;
    forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    return reader.takeRecords(isRunning);
}

std::string compactStoreText(std::string_view text) {
    StoreReader reader({}, true);
    forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    return reader.compactedText();
}

StartCounts countStarts(std::string_view text) {
    StoreReader reader(StoreQuery{0, 0, std::nullopt});
    forEachLine(text, [&reader](std::string_view line) { reader.line(line); });
    return reader.starts();
}

std::string realScriptPath(const std::string& path) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    // Falls back to the path as given on any filesystem error or an empty result, so a script that
    // has gone missing is still recorded.
    return error || real.empty() ? path : real.string();
}

}  // namespace vintalo
