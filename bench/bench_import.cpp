// Importing a full library (3999 events, the most the format holds) through
// the in-memory file system: into an empty library, as an event file
// exported from another computer arrives, and into a library that already
// holds every one of its events, where the duplicate list and the lookups
// are all the work.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "core/event.h"
#include "core/recordbuffer.h"
#include "core/recurrence.h"
#include "platform/testing/testplatform.h"
#include "storage/eventlist.h"
#include "storage/libraryfile.h"
#include "storage/libraryimport.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// Every fourth event recurs (daily, weekly, monthly or yearly by turns);
// the others are one-off appointments spread over two years.
nv::CEvent MixedEvent(int i) {
  nv::CEvent event;
  event.name = "Event " + std::to_string(i);
  event.notes = i % 3 == 0 ? "Bring the papers" : "";
  event.typeName = i % 2 == 0 ? "Meeting" : "Phone Call";
  event.start = nv::DateTime(2008, 1, 1, 9, 0) + nv::DateTimeSpan(i % 730, i % 10, 0, 0);
  event.uid = static_cast<std::uint32_t>(0x10000 + i);
  if (i % 4 == 0) {
    const std::uint32_t kinds[] = {nv::kKindDaily, nv::kKindWeekly, nv::kKindMonthly, nv::kKindYearly};
    event.SetRecurrence(kinds[i / 4 % 4] | nv::kVariantFixed, nv::MakeIntervalWord(0, 1));
  }
  return event;
}

struct FullSource {
  nv::testing::TestPlatform platform;
  std::string folder = platform.programFolder.Path();
  std::string source = folder + "Full.VR0";
  std::string target = folder + nv::kLibraryFileName;

  FullSource() {
    platform.clock.Set(2009, 3, 10, 10, 0);
    nv::CLibraryFile file;
    Require(file.Create(source) == nv::kLibOk);
    for (int i = nv::kFirstBlock; i <= nv::kLastBlock; ++i) {
      nv::RecordBuffer record;
      std::uint16_t first = 0;
      Require(MixedEvent(i).Write(record) && file.AddRecord(record, &first) == nv::kLibOk);
    }
  }

  // An empty event library at `target`, open in `list`.
  void OpenEmptyTarget(nv::CEventList& list) {
    list.Close();
    (void)platform.files.Remove(target);
    Require(list.Open(target) == nv::kLibOk);
    platform.messageBoxes.Clear();
  }
};

FullSource& Source() {
  static FullSource source;
  return source;
}

void BM_ImportFullLibraryIntoEmpty(benchmark::State& state) {
  FullSource& full = Source();
  nv::CEventList list;
  for (auto _ : state) {
    state.PauseTiming();
    full.OpenEmptyTarget(list);
    state.ResumeTiming();
    Require(nv::ImportFile(list, full.source, true, nv::kAllowDuplicates) == nv::kLibOk);
  }
  state.SetItemsProcessed(state.iterations() * nv::kLastBlock);
}
BENCHMARK(BM_ImportFullLibraryIntoEmpty)->Unit(benchmark::kMillisecond);

void BM_ImportFullLibraryAllDuplicates(benchmark::State& state) {
  FullSource& full = Source();
  nv::CEventList list;
  full.OpenEmptyTarget(list);
  Require(nv::ImportFile(list, full.source, true, nv::kAllowDuplicates) == nv::kLibOk);
  for (auto _ : state) {
    Require(nv::ImportFile(list, full.source, true, nv::kSkipDuplicates) == nv::kLibOk);
  }
  state.SetItemsProcessed(state.iterations() * nv::kLastBlock);
}
BENCHMARK(BM_ImportFullLibraryAllDuplicates)->Unit(benchmark::kMillisecond);

}  // namespace
