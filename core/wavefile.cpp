#include "core/wavefile.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <optional>

#include "platform/api/services.h"

namespace nv {

namespace {

constexpr std::size_t kChunkHeaderSize = 8;
constexpr std::size_t kRiffFormHeaderSize = 12;  // "RIFF", size, "WAVE"
// The average bytes per second sits at offset 8 of the format body, so a
// format chunk shorter than this cannot tell how long the wave plays.
constexpr std::size_t kAvgBytesPerSecondOffset = 8;
constexpr std::size_t kFormatBytesNeeded = kAvgBytesPerSecondOffset + 4;

// Bytes at absolute offsets, from a file or from memory, so the one chunk
// walk below serves both.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  [[nodiscard]] virtual std::uint64_t Size() = 0;
  // True only when all `n` bytes at `offset` arrived.
  [[nodiscard]] virtual bool ReadAt(std::uint64_t offset, std::uint8_t* buffer,
                                    std::size_t n) = 0;
};

class MemorySource : public ByteSource {
 public:
  explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t Size() override { return bytes_.size(); }
  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t n) override {
    if (offset > bytes_.size() || n > bytes_.size() - offset) return false;
    std::memcpy(buffer, bytes_.data() + offset, n);
    return true;
  }

 private:
  std::span<const std::uint8_t> bytes_;
};

class FileSource : public ByteSource {
 public:
  explicit FileSource(platform::File& file) : file_(file) {}
  std::uint64_t Size() override { return file_.Size(); }
  bool ReadAt(std::uint64_t offset, std::uint8_t* buffer, std::size_t n) override {
    return ReadExactlyAt(file_, offset, buffer, n);
  }

 private:
  platform::File& file_;
};

struct Chunk {
  std::uint64_t body = 0;  // offset of the first byte after the chunk header
  std::uint32_t size = 0;  // as declared; may claim more than is there

  // Where the next chunk starts: bodies of odd size carry a pad byte.
  [[nodiscard]] std::uint64_t Next() const { return body + size + (size & 1u); }
};

// The first chunk named `id` whose header starts at or after `from` and lies
// before `end`. Stops when a chunk header cannot be read, so a size that
// points past the end ends the search instead of wandering.
std::optional<Chunk> FindChunk(ByteSource& source, std::uint64_t from, std::uint64_t end,
                               const char* id) {
  for (std::uint64_t at = from; at + kChunkHeaderSize <= end;) {
    std::uint8_t header[kChunkHeaderSize];
    if (!source.ReadAt(at, header, sizeof header)) return std::nullopt;
    const Chunk chunk{at + kChunkHeaderSize, LoadLe32(header + 4)};
    if (std::memcmp(header, id, 4) == 0) return chunk;
    at = chunk.Next();
  }
  return std::nullopt;
}

// The end of the RIFF form: as declared, but never past the bytes there are
// (a copy cut short, or a recorder that never patched its sizes).
std::optional<std::uint64_t> WaveFormEnd(ByteSource& source) {
  std::uint8_t form[kRiffFormHeaderSize];
  if (!source.ReadAt(0, form, sizeof form)) return std::nullopt;
  if (std::memcmp(form, "RIFF", 4) != 0 || std::memcmp(form + 8, "WAVE", 4) != 0) {
    return std::nullopt;
  }
  return std::min<std::uint64_t>(source.Size(), kChunkHeaderSize + std::uint64_t{LoadLe32(form + 4)});
}

// Format first, then the data that follows it, as wave files are laid out.
std::uint64_t DurationOf(ByteSource& source) {
  const std::optional<std::uint64_t> end = WaveFormEnd(source);
  if (!end) return 0;
  const std::optional<Chunk> format = FindChunk(source, kRiffFormHeaderSize, *end, "fmt ");
  if (!format || format->size < kFormatBytesNeeded) return 0;
  std::uint8_t fields[kFormatBytesNeeded];
  if (format->body + sizeof fields > *end || !source.ReadAt(format->body, fields, sizeof fields)) {
    return 0;
  }
  const std::uint32_t avgBytesPerSecond = LoadLe32(fields + kAvgBytesPerSecondOffset);
  const std::optional<Chunk> data = FindChunk(source, format->Next(), *end, "data");
  if (!data) return 0;
  const std::uint64_t present = *end > data->body ? *end - data->body : 0;
  const auto dataSize = static_cast<std::uint32_t>(std::min<std::uint64_t>(data->size, present));
  return WaveDurationMs(dataSize, avgBytesPerSecond);
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

bool ReadExactlyAt(platform::File& file, std::uint64_t offset, std::uint8_t* buffer,
                   std::size_t n) {
  if (file.Seek(offset) != platform::kNoError) return false;
  for (std::size_t done = 0; done < n;) {
    std::size_t got = 0;
    if (file.Read(buffer + done, n - done, &got) != platform::kNoError || got == 0) return false;
    done += got;
  }
  return true;
}

std::uint64_t WaveDurationMs(std::uint32_t dataSize, std::uint32_t avgBytesPerSecond) {
  if (avgBytesPerSecond == 0) return 0;
  return std::uint64_t{dataSize} * 1000u / avgBytesPerSecond;
}

std::uint64_t WaveFileDurationMs(const std::string& path) {
  std::unique_ptr<platform::File> file;
  if (platform::Current().files->Open(path, platform::OpenMode::kReadOnlyShared, &file) !=
          platform::kNoError ||
      !file) {
    return 0;
  }
  FileSource source(*file);
  return DurationOf(source);
}

std::uint64_t WaveImageDurationMs(std::span<const std::uint8_t> image) {
  MemorySource source(image);
  return DurationOf(source);
}

std::string FileNameWithoutFolder(const std::string& path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string::npos ? path : path.substr(separator + 1);
}

SoundMode SoundModeOf(const std::string& file, bool usableFile) {
  if (file.empty() || !usableFile) return SoundMode::kBeep;
  const std::string name = FileNameWithoutFolder(file);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return SoundMode::kNone;
  const std::string extension = UpperAscii(name.substr(dot + 1));
  if (extension == "WAV") return SoundMode::kWave;
  if (extension == "MID" || extension == "RMI") return SoundMode::kMidi;
  return SoundMode::kNone;
}

SoundMode ChooseSoundMode(const std::string& file) {
  if (file.empty()) return SoundMode::kBeep;
  platform::FileSystem& files = *platform::Current().files;
  return SoundModeOf(file, files.FileExists(file) && !files.FolderExists(file));
}

}  // namespace nv
