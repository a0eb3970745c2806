// The event library is opened at every start from a folder the user can
// write, and event and holiday files come from anywhere. Whatever the bytes,
// opening and reading must end with a code, never a crash, a hang or a read
// outside the file; a library that opens must also take, give back and drop
// a new record as usual.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/recordbuffer.h"
#include "platform/testing/testplatform.h"
#include "storage/libraryfile.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool IsReadCode(int code) {
  return code == nv::kLibOk || code == nv::kLibCorrupted || code == nv::kLibSeek ||
         code == nv::kLibRead;
}

// Reads every record as the event library's walks do.
void ReadEveryRecord(nv::CLibraryFile& library) {
  const int records = library.CountRecords();
  int visited = 0;
  const int result = library.ForEachRecord([&](std::uint16_t first) {
    ++visited;
    nv::RecordBuffer buffer;
    const int read = library.ReadRecord(first, buffer);
    Require(IsReadCode(read));
    if (read == nv::kLibOk) {
      const int blocks = library.ChainLength(first);
      Require(blocks >= 1 && blocks <= nv::kMaxChainBlocks);
      Require(buffer.Position() == 0 && buffer.Capacity() >= blocks * nv::kLibraryBlockSize);
    }
    return nv::kLibOk;
  });
  Require(result == nv::kLibOk && visited == records);
}

// A change on a damaged table must still keep to copy-on-write: the new
// record reads back as written, and dropping it restores the table.
void AddReadAndDelete(nv::CLibraryFile& library) {
  const nv::CLibraryFile::Table before = library.ChainTable();
  nv::RecordBuffer record;
  const char text[] = "fuzzed library, one more record";
  Require(record.Reserve(300) && record.Append(text, sizeof text));
  std::uint16_t first = 0;
  const int added = library.AddRecord(record, &first);
  if (added != nv::kLibOk) {
    Require(library.ChainTable() == before);
    return;
  }
  nv::RecordBuffer back;
  Require(library.ReadRecord(first, back) == nv::kLibOk);
  Require(std::memcmp(back.Data(), record.Data(), record.Capacity()) == 0);
  Require(library.DeleteRecord(first) == nv::kLibOk);
  Require(library.ChainTable() == before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  nv::testing::TestPlatform platform;
  const std::string path = platform.programFolder.Path() + nv::kLibraryFileName;
  platform.files.PutFile(path, std::vector<std::uint8_t>(data, data + size));

  nv::CLibraryFile library;
  std::uint32_t version = 0;
  (void)library.CheckFile(path, &version);

  // As an import source: opened without checks, table read as it is.
  if (library.OpenForImport(path) == nv::kLibOk && library.ReadTable() == nv::kLibOk) {
    ReadEveryRecord(library);
  }
  library.Close();

  // As the event library (an older version is converted to an empty one).
  if (library.Open(path) == nv::kLibOk) {
    ReadEveryRecord(library);
    AddReadAndDelete(library);
    library.Close();
    Require(library.Open(path) == nv::kLibOk);
    ReadEveryRecord(library);
  }
  return 0;
}
