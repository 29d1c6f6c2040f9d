#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "records/store_contents.h"

namespace vintalo {

// What a reader of the store keeps of it: no more than its caller shows.
struct StoreQuery {
    // The last this many runs (at most kKeptRuns), by the place of their start lines.
    std::size_t runs = kKeptRuns;
    // The last this many outages (at most kKeptOutages), likewise.
    std::size_t outages = kKeptOutages;
    // With a time: of those outages, only the ones that had not ended before it.
    std::optional<std::int64_t> outagesSinceMs;
};

// The store read one line at a time, in the file's order, holding only the runs and
// outages the query keeps, so that a large file costs what is shown, not its size.
//
// The first start line of a run begins it, and the oldest kept run goes when more than
// the query keeps would be; a second start of a run is ignored. An end, verification or
// run line counts for a kept run or outage after its start, and is ignored otherwise, as
// is a second end. Outages likewise. So the runs kept are the last ones by the place of
// their first starts, whatever the query keeps.
//
// With `keepLines`, each kept run and outage also keeps the text of the lines that count
// for it (only the last of its verifications, and of an outage's lines for the same run
// only the last, in the place of the first), from which compactedText() makes a store
// that reads the same.
class StoreReader {
  public:
    explicit StoreReader(StoreQuery query = {}, bool keepLines = false);
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    // One line of the store, with or without its '\n'; damaged lines and lines of a kind
    // this program does not know are skipped.
    void line(std::string_view text);

    // The run and outage start lines read so far, second starts included.
    StartCounts starts() const;

    // What was kept, oldest first, taken out at the end of the reading; a run or outage
    // without an end is running, interrupted, ongoing or of unknown end by whether the
    // process that began it still runs.
    StoreRecords takeRecords(const ProcessCheck& isRunning);

    // The kept lines in their order, each ending in '\n' (with keepLines).
    std::string compactedText() const;

  private:
    class Kept;
    std::unique_ptr<Kept> kept_;
};

// Hands each line of `text` (without its '\n') to `each`, in order.
template <typename Each>
void forEachLine(std::string_view text, Each&& each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        each(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace vintalo
