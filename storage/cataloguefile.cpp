/*
 * Reads and writes catalogue files through the platform file system, and builds and checks their
 * fixed-size header. A write goes to a ".new" file beside the target, which is flushed and closed,
 * then the old file is removed and the new one renamed into place. A read falls back to the ".new"
 * file only when the real file is missing, which is the state a failed rename leaves behind. The
 * header holds a magic string at its start and 32-bit numbers at given offsets, encoded by
 * TransferWriter and read back by TransferReader.
 */
#include "storage/cataloguefile.h"

#include <algorithm>
#include <memory>
#include <new>

#include "core/transferstream.h"
#include "platform/api/services.h"

namespace nv {
namespace {

// Beside the real file, so the rename never crosses file systems.
constexpr const char* kTemporarySuffix = ".new";

// Fails on a read error, on a file above kMaxCatalogueFileBytes, or when the buffer cannot be
// allocated. It loops because one Read may return fewer bytes than asked.
bool ReadAll(platform::File& file, std::vector<std::uint8_t>* bytes) {
  const std::uint64_t size = file.Size();
  if (size > kMaxCatalogueFileBytes) return false;
  try {
    bytes->assign(static_cast<std::size_t>(size), 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::size_t done = 0;
  while (done < bytes->size()) {
    std::size_t got = 0;
    if (file.Read(bytes->data() + done, bytes->size() - done, &got) != platform::kNoError) return false;
    if (got == 0) break;  // the file shrank under us: parse what arrived
    done += got;
  }
  bytes->resize(done);
  return true;
}

// One Write call must take every byte; a short count or a failed flush fails the whole write.
bool WriteAllAndFlush(platform::File& file, std::span<const std::uint8_t> bytes) {
  std::size_t written = 0;
  if (file.Write(bytes.data(), bytes.size(), &written) != platform::kNoError) return false;
  return written == bytes.size() && file.Flush() == platform::kNoError;
}

}  // namespace

bool ReadCatalogueFile(const std::string& path, std::vector<std::uint8_t>* bytes) {
  // Cleared first, so every failure leaves the output empty.
  bytes->clear();
  platform::FileSystem* files = platform::Current().files;
  if (files == nullptr) return false;
  std::unique_ptr<platform::File> file;
  if (files->Open(path, platform::OpenMode::kReadOnlyShared, &file) != platform::kNoError) {
    file.reset();
    // When the real file exists but will not open, the read fails rather than taking the older
    // temporary file.
    if (files->FileExists(path) ||
        files->Open(path + kTemporarySuffix, platform::OpenMode::kReadOnlyShared, &file) != platform::kNoError) {
      return false;
    }
  }
  // An open can report no error yet give no file; that counts as failure.
  return file != nullptr && ReadAll(*file, bytes);
}

bool WriteCatalogueFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  platform::FileSystem* files = platform::Current().files;
  if (files == nullptr) return false;
  const std::string temporary = path + kTemporarySuffix;
  std::unique_ptr<platform::File> file;
  // Any failure to create the temporary file ends the write before the real file is touched.
  if (files->Open(temporary, platform::OpenMode::kCreateExclusive, &file) != platform::kNoError ||
      file == nullptr) {
    return false;
  }
  const bool written = WriteAllAndFlush(*file, bytes);
  file.reset();  // closed before it is renamed
  if (!written) {
    // Removes the incomplete copy, so ReadCatalogueFile's fallback never finds it.
    files->Remove(temporary);
    return false;
  }
  // The old file goes before the rename; if removing it fails, the temporary file is dropped and
  // the old file stays as it was.
  if (files->FileExists(path) && files->Remove(path) != platform::kNoError) {
    files->Remove(temporary);
    return false;
  }
  // A failure from here on keeps the complete temporary file for the next read.
  return files->Rename(temporary, path) == platform::kNoError;
}

// Zero-filled, with the magic at offset 0 and each number's four encoded bytes at its offset.
// Nothing checks that these fit inside kCatalogueHeaderSize.
std::vector<std::uint8_t> MakeCatalogueHeader(
    std::string_view magic, std::initializer_list<std::pair<std::size_t, std::uint32_t>> numbers) {
  std::vector<std::uint8_t> header(kCatalogueHeaderSize, 0);
  std::copy(magic.begin(), magic.end(), header.begin());
  for (const auto& [offset, value] : numbers) {
    std::vector<std::uint8_t> encoded;
    TransferWriter(encoded).U32(value);
    std::copy(encoded.begin(), encoded.end(), header.begin() + static_cast<std::ptrdiff_t>(offset));
  }
  return header;
}

// Needs a full header's length as well as the magic, so a truncated file is rejected even when its
// magic matches.
bool HasCatalogueHeader(std::span<const std::uint8_t> bytes, std::string_view magic) {
  return bytes.size() >= kCatalogueHeaderSize && std::equal(magic.begin(), magic.end(), bytes.begin());
}

// A failed read gives 0, the same as a stored zero.
std::uint32_t CatalogueHeaderNumber(std::span<const std::uint8_t> header, std::size_t offset) {
  std::uint32_t value = 0;
  TransferReader reader(header.subspan(offset, 4));
  return reader.U32(&value) ? value : 0;
}

}  // namespace nv
