// OccurrenceOnOrAfter runs for every event on every rebuild of the due set
// and of the main window's list. Each pattern here started 50 years before
// the query, so a search that walked the occurrences from the start would
// show up as thousands of steps per call.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "core/event.h"
#include "core/recurrence.h"
#include "platform/testing/testplatform.h"

namespace {

using nv::CEvent;
using nv::DateTime;

struct PatternCase {
  std::uint32_t word;
  std::uint32_t interval;
};

// One pattern of each kind and variant the program stores.
const PatternCase kPatterns[] = {
    {0x1100, 1},                      // every day
    {0x1100, 3},                      // every 3 days
    {0x1200 | 0x4 | 0x40, 2},         // Monday and Friday every 2 weeks
    {0x1400, (31u << 16) | 1},        // day 31 of every month
    {0x2400 | 0x100000 | 0x40, (30u << 16) | 1},  // last Friday of every month
    {0x1800, 1},                      // every 10 May
    {0x2800 | 0x80000 | 0x20, 12},    // fourth Thursday of November
};

void BM_OccurrenceOnOrAfter(benchmark::State& state) {
  nv::testing::TestPlatform platform;
  const PatternCase& pattern = kPatterns[state.range(0)];
  CEvent event;
  event.start = DateTime(1959, 5, 10, 8, 30, 0);
  event.SetRecurrence(pattern.word, pattern.interval);
  // The query moves a day per call over a whole year, so every branch of
  // each pattern is taken.
  const DateTime firstQuery(2009, 1, 1, 12, 0, 0);
  int day = 0;
  for (auto _ : state) {
    const DateTime query = firstQuery + nv::DateTimeSpan(day, 0, 0, 0);
    benchmark::DoNotOptimize(nv::OccurrenceOnOrAfter(event, query));
    day = (day + 1) % 366;
  }
}
BENCHMARK(BM_OccurrenceOnOrAfter)->DenseRange(0, 6)->ArgName("pattern");

}  // namespace
