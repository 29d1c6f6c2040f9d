// The cost of one schedule tick with a schedule of many entries: the entries are read
// once, when the schedule text is set, so a tick only compares times; reading the text
// again at every tick (as the program once did) is measured beside it.
#include <benchmark/benchmark.h>

#include <string>

#include "common/clock.h"
#include "schedule/schedule.h"
#include "schedule/schedule_watch.h"

namespace {

using namespace vintalo;

// A clock that only moves when told, so that no entry is due and every tick costs the same.
class StillClock final : public Clock {
  public:
    void sleepMs(std::int64_t) override {}
    double timeOfDay() override { return 0.5; }
    std::int64_t elapsedMs() override { return 0; }
};

std::string manyEntries(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        text += std::to_string(i % 24) + ":" + std::to_string(i % 60) + ";";
    }
    return text;
}

void TickOnAParsedSchedule(benchmark::State& state) {
    const Schedule schedule =
        parseSchedule(manyEntries(static_cast<int>(state.range(0))), RegionalTimeFormat{});
    StillClock clock;
    ClockReading last = readClock(clock);
    for (auto _ : state) {
        testSchedule(schedule, clock, last, [] {});
    }
}
BENCHMARK(TickOnAParsedSchedule)->Arg(10000);

void TickReadingTheTextEachTime(benchmark::State& state) {
    const std::string text = manyEntries(static_cast<int>(state.range(0)));
    StillClock clock;
    ClockReading last = readClock(clock);
    for (auto _ : state) {
        testSchedule(parseSchedule(text, RegionalTimeFormat{}), clock, last, [] {});
    }
}
BENCHMARK(TickReadingTheTextEachTime)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
