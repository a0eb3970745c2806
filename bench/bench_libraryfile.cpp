// The library file's hot paths, through the in-memory file system: walking
// and reading every record of a full library (what the due-set rebuild and
// the main window's list do) and adding records. For scale, the plain
// sequential read of the same 1 MB, from memory and from a real file.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/recordbuffer.h"
#include "platform/testing/testplatform.h"
#include "storage/libraryfile.h"

namespace {

// One-block records, as a full library of ordinary events holds them.
constexpr std::size_t kRecordBytes = 200;

// A full library (3999 one-block records), built once and kept open.
struct FullLibrary {
  nv::testing::TestPlatform platform;
  nv::CLibraryFile library;
  std::string path = platform.programFolder.Path() + nv::kLibraryFileName;

  FullLibrary() {
    if (library.Open(path) != nv::kLibOk) std::abort();
    std::vector<std::uint8_t> bytes(kRecordBytes, 0x5A);
    for (int i = nv::kFirstBlock; i <= nv::kLastBlock; ++i) {
      nv::RecordBuffer record;
      std::uint16_t first = 0;
      if (!record.Append(bytes.data(), bytes.size()) || library.AddRecord(record, &first) != nv::kLibOk) {
        std::abort();
      }
    }
  }
};

FullLibrary& Full() {
  static FullLibrary full;
  return full;
}

void BM_ForEachRecord(benchmark::State& state) {
  nv::CLibraryFile& library = Full().library;
  for (auto _ : state) {
    int count = 0;
    (void)library.ForEachRecord([&](std::uint16_t) {
      ++count;
      return nv::kLibOk;
    });
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * nv::kLastBlock);
}
BENCHMARK(BM_ForEachRecord);

void BM_ReadRecord(benchmark::State& state) {
  nv::CLibraryFile& library = Full().library;
  std::uint16_t first = nv::kFirstBlock;
  for (auto _ : state) {
    nv::RecordBuffer buffer;  // a fresh buffer per record, as the event library reads
    if (library.ReadRecord(first, buffer) != nv::kLibOk) std::abort();
    benchmark::DoNotOptimize(buffer.Data());
    first = first == nv::kLastBlock ? nv::kFirstBlock : first + 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadRecord);

// The whole library, record by record: the figure to hold against the
// plain reads below.
void BM_ReadEveryRecord(benchmark::State& state) {
  nv::CLibraryFile& library = Full().library;
  for (auto _ : state) {
    const int result = library.ForEachRecord([&](std::uint16_t first) {
      nv::RecordBuffer buffer;
      const int read = library.ReadRecord(first, buffer);
      benchmark::DoNotOptimize(buffer.Data());
      return read;
    });
    if (result != nv::kLibOk) std::abort();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(nv::kFullLibrarySize));
}
BENCHMARK(BM_ReadEveryRecord)->Unit(benchmark::kMicrosecond);

void BM_PlainReadFromMemoryFiles(benchmark::State& state) {
  FullLibrary& full = Full();
  std::unique_ptr<nv::platform::File> file;
  if (full.platform.files.Open(full.path, nv::platform::OpenMode::kReadOnlyShared, &file) != 0) {
    std::abort();
  }
  std::vector<std::uint8_t> bytes(nv::kFullLibrarySize);
  for (auto _ : state) {
    std::size_t got = 0;
    (void)file->Seek(0);
    (void)file->Read(bytes.data(), bytes.size(), &got);
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_PlainReadFromMemoryFiles)->Unit(benchmark::kMicrosecond);

// The same bytes in a real file (page cache), read in 64 KiB pieces.
void BM_PlainReadFromDisk(benchmark::State& state) {
  FullLibrary& full = Full();
  const std::vector<std::uint8_t> content = full.platform.files.FileBytes(full.path).value();
  char path[] = "/tmp/nv-bench-library-XXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0 || ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
    std::abort();
  }
  std::vector<char> chunk(64 * 1024);
  for (auto _ : state) {
    ::lseek(fd, 0, SEEK_SET);
    std::size_t total = 0;
    for (ssize_t n; (n = ::read(fd, chunk.data(), chunk.size())) > 0;) total += static_cast<std::size_t>(n);
    benchmark::DoNotOptimize(total);
  }
  ::close(fd);
  ::unlink(path);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(content.size()));
}
BENCHMARK(BM_PlainReadFromDisk)->Unit(benchmark::kMicrosecond);

// Each iteration starts an empty library and adds records into it; every
// add writes its block, the commit record and the 8000-byte table.
void BM_AddRecord(benchmark::State& state) {
  const auto perLibrary = static_cast<int>(state.range(0));
  nv::testing::TestPlatform platform;
  const std::string path = platform.programFolder.Path() + nv::kLibraryFileName;
  std::vector<std::uint8_t> bytes(kRecordBytes, 0x33);
  for (auto _ : state) {
    nv::CLibraryFile library;
    if (library.Create(path) != nv::kLibOk) std::abort();
    for (int i = 0; i < perLibrary; ++i) {
      nv::RecordBuffer record;
      std::uint16_t first = 0;
      if (!record.Append(bytes.data(), bytes.size()) || library.AddRecord(record, &first) != nv::kLibOk) {
        std::abort();
      }
    }
  }
  state.SetItemsProcessed(state.iterations() * perLibrary);
}
BENCHMARK(BM_AddRecord)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
