// DueReminder runs for every stored event when the due set is rebuilt and
// for every event of the due set on each 20-second tick. Each pattern here
// started 50 years before the query, so a decision that walked the
// occurrences from the start would show up as thousands of steps per call.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "core/event.h"
#include "core/recurrence.h"
#include "core/remindertiming.h"
#include "platform/testing/testplatform.h"

namespace {

using nv::CEvent;
using nv::DateTime;
using nv::DateTimeSpan;

struct PatternCase {
  std::uint32_t word;
  std::uint32_t interval;
};

// No pattern (a one-time event), then one pattern of each kind and variant
// the program stores.
const PatternCase kPatterns[] = {
    {0, 0},                                       // one-time
    {0x1100, 1},                                  // every day
    {0x1100, 3},                                  // every 3 days
    {0x1200 | 0x4 | 0x40, 2},                     // Monday and Friday every 2 weeks
    {0x1400, (31u << 16) | 1},                    // day 31 of every month
    {0x2400 | 0x100000 | 0x40, (30u << 16) | 1},  // last Friday of every month
    {0x1800, 1},                                  // every 10 May
    {0x2800 | 0x80000 | 0x20, 12},                // fourth Thursday of November
};

struct Query {
  CEvent event;
  DateTime t;
};

// Queries every 7 hours over a year, each against the event as it would
// stand had it last been shown half a day earlier, so the decisions take
// every branch: due, later today, missed, already shown.
std::vector<Query> QueriesFor(const PatternCase& pattern) {
  CEvent event;
  event.start = DateTime(1959, 5, 10, 8, 30, 0);
  event.advance = nv::MakeTimeSetting(nv::kUnitMinutes, 15);
  event.SetRecurrence(pattern.word, pattern.interval);
  const DateTime first(2009, 1, 1, 0, 0, 0);
  std::vector<Query> queries;
  for (int i = 0; i < 1252; ++i) {
    const DateTime t = first + DateTimeSpan(0, 7.0 * i, 0, 0);
    Query query{event, t};
    query.event.MarkShown(t - DateTimeSpan(0, 12, 0, 0));
    queries.push_back(query);
  }
  return queries;
}

void BM_DueReminder(benchmark::State& state) {
  nv::testing::TestPlatform platform;
  const std::vector<Query> queries = QueriesFor(kPatterns[state.range(0)]);
  std::size_t i = 0;
  for (auto _ : state) {
    const Query& query = queries[i];
    benchmark::DoNotOptimize(nv::DueReminder(query.event, query.t));
    i = (i + 1) % queries.size();
  }
}
BENCHMARK(BM_DueReminder)->DenseRange(0, 7)->ArgName("pattern");

}  // namespace
