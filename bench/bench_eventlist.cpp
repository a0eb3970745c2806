// The event library walks every record when the day changes (the due-set
// rebuild) and when the user deletes the accepted events. Both run over a
// full library here: 3999 one-block events, every block in use, in the
// in-memory file system, so the figures are the list's own work (reading,
// parsing, reminder decisions, commits) without a disk.
//
// The mix: a quarter one-time events (past and accepted, missed, later
// today, in the coming weeks), the rest recurring with every kind of
// pattern, started years back and last shown yesterday or earlier.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"

namespace {

using nv::CEvent;
using nv::CEventList;
using nv::DateTime;
using nv::DateTimeSpan;

constexpr int kFullLibraryEvents = nv::kLastBlock;  // one block each

struct PatternCase {
  std::uint32_t word;
  std::uint32_t interval;
};

const PatternCase kRecurring[] = {
    {0x1100, 1},                                  // every day
    {0x1100, 3},                                  // every 3 days
    {0x1200 | 0x4 | 0x40, 2},                     // Monday and Friday every 2 weeks
    {0x1400, (31u << 16) | 1},                    // day 31 of every month
    {0x2400 | 0x100000 | 0x40, (30u << 16) | 1},  // last Friday of every month
    {0x1800, 1},                                  // every year on the start's date
};

const DateTime kToday(2009, 1, 14, 9, 0);

CEvent MixedEvent(int i) {
  CEvent event;
  event.name = "Event " + std::to_string(i);
  event.notes = "Notes of a typical length for event " + std::to_string(i);
  event.typeName = i % 2 ? "Meeting" : "Birthday";
  event.advance = nv::MakeTimeSetting(nv::kUnitMinutes, 15);
  const int kind = i % 8;
  if (kind < 2) {  // one-time: spread from 60 days back to 60 days ahead
    event.start = kToday + DateTimeSpan((i % 121) - 60, (i % 10), 0, 0);
    if (event.start < kToday && i % 3 != 0) event.SetFlag(nv::kFlagAccepted, true);
    return event;
  }
  const PatternCase& pattern = kRecurring[i % std::size(kRecurring)];
  event.start = DateTime(1990 + i % 19, 1 + i % 12, 1 + i % 28, 6 + i % 14, 0, 0);
  event.SetRecurrence(pattern.word, pattern.interval);
  event.MarkShown(kToday - DateTimeSpan(1 + i % 5, 0, 0, 0));
  return event;
}

// A full library on a test platform whose clock says kToday.
class FullLibrary {
 public:
  FullLibrary() {
    platform_.clock.Set(2009, 1, 14, 9, 0);
    if (list_.Open(Path()) != nv::kLibOk) return;
    for (int i = 0; i < kFullLibraryEvents; ++i) {
      CEvent event = MixedEvent(i);
      if (event.RecordLength() >= nv::kLibraryBlockSize) return;
      if (list_.AddRecordForImport(event) != nv::kLibOk) return;
    }
    image_ = platform_.files.FileBytes(Path());
  }

  // Whether every event landed; a benchmark over less would mislead.
  [[nodiscard]] bool Full() const { return image_.has_value(); }
  CEventList& List() { return list_; }

  // Puts the full library back after a benchmark changed it.
  void Restore() {
    list_.Close();
    platform_.files.PutFile(Path(), *image_);
    (void)list_.Open(Path());
  }

 private:
  std::string Path() const { return platform_.programFolder.Path() + nv::kLibraryFileName; }

  nv::testing::TestPlatform platform_;
  CEventList list_;
  std::optional<std::vector<std::uint8_t>> image_;
};

// The floor under every walk: each record's chain read into a buffer.
void BM_ReadEveryRecord(benchmark::State& state) {
  FullLibrary library;
  if (!library.Full()) return state.SkipWithError("library not filled");
  nv::RecordBuffer buffer;
  for (auto _ : state) {
    const int result = library.List().ForEach(
        [&](std::uint16_t key) { return library.List().File().ReadRecord(key, buffer); });
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kFullLibraryEvents);
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMillisecond);

// What the first tick after midnight costs: read, parse and decide every
// event, keep the due ones.
void BM_RebuildDueSet(benchmark::State& state) {
  FullLibrary library;
  if (!library.Full()) return state.SkipWithError("library not filled");
  for (auto _ : state) {
    if (library.List().Rebuild() != nv::kLibOk) return state.SkipWithError("rebuild failed");
  }
  state.counters["due"] = static_cast<double>(library.List().DueEvents().size());
  state.SetItemsProcessed(state.iterations() * kFullLibraryEvents);
}
BENCHMARK(BM_RebuildDueSet)->Unit(benchmark::kMillisecond);

// "Delete accepted events" on the full library: every accepted one-time
// event goes, each deletion its own commit.
void BM_DeleteAccepted(benchmark::State& state) {
  FullLibrary library;
  if (!library.Full()) return state.SkipWithError("library not filled");
  int deleted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    library.Restore();
    const int before = library.List().File().CountRecords();
    state.ResumeTiming();
    if (library.List().DeleteAccepted() != nv::kLibOk) return state.SkipWithError("delete failed");
    deleted = before - library.List().File().CountRecords();
  }
  state.counters["deleted"] = deleted;
}
BENCHMARK(BM_DeleteAccepted)->Unit(benchmark::kMillisecond);

}  // namespace
