/*
 * Reads a resource pack wholly into memory and builds clock chimes from its wave resources. Open
 * and OpenChimePack read the file through the platform and pass the bytes to Load, which alone
 * sets the pack's state; each of their failures calls Load({}), which empties the pack and returns
 * false. Find hands out spans into the kept bytes, so the chime builders copy the fragments they
 * need. BuildHourChime joins the begin, strike and end fragments under the beginning's header and
 * rewrites that header's size fields.
 */
#include "core/soundpack.h"

#include <cstring>
#include <memory>
#include <utility>

#include "platform/api/services.h"

namespace nv {

namespace {

// Clock strikes follow the 12-hour dial; the top of the dial strikes 12.
constexpr unsigned kHoursOnDial = 12;

// The chime pack is a few megabytes; a file far larger is not a pack of
// ours and is not read into memory.
constexpr std::uint64_t kMaxSoundPackSize = 64u << 20;

// A canonical wave split into its header and the data the header declares.
struct WaveData {
  std::span<const std::uint8_t> header;
  std::span<const std::uint8_t> data;
};

bool HasCanonicalHeader(std::span<const std::uint8_t> wave) {
  constexpr std::uint32_t kPcmFormatBodySize = 16;
  // The size test comes first so the fixed-offset comparisons stay inside the span; a format body
  // of 16 bytes is what places "data" right after it.
  return wave.size() >= kCanonicalWaveHeaderSize && std::memcmp(&wave[0], "RIFF", 4) == 0 &&
         std::memcmp(&wave[8], "WAVEfmt ", 8) == 0 && LoadLe32(&wave[16]) == kPcmFormatBodySize &&
         std::memcmp(&wave[36], "data", 4) == 0;
}

// False unless the header has the canonical shape and the data it declares
// is there.
bool CanonicalData(std::span<const std::uint8_t> wave, WaveData* out) {
  if (!HasCanonicalHeader(wave)) return false;
  const std::uint32_t dataSize = LoadLe32(&wave[kWaveDataSizeOffset]);
  // The subtraction cannot wrap because the header check proved the header fits; a header plus 100
  // bytes that declares 120 is refused, while bytes past the declared size are ignored.
  if (dataSize > wave.size() - kCanonicalWaveHeaderSize) return false;
  out->header = wave.first(kCanonicalWaveHeaderSize);
  out->data = wave.subspan(kCanonicalWaveHeaderSize, dataSize);
  return true;
}

bool SameFormat(const WaveData& a, const WaveData& b) {
  // The fragments are concatenated under the beginning's header, so all must share its format
  // fields.
  return std::memcmp(&a.header[kWaveFormatFieldsOffset], &b.header[kWaveFormatFieldsOffset],
                     kWaveFormatFieldsSize) == 0;
}

unsigned StrikesForHour(unsigned hour) {
  // Hour 13 gives 1 strike; 0 and 12 give 12.
  const unsigned strikes = hour % kHoursOnDial;
  return strikes == 0 ? kHoursOnDial : strikes;
}

}  // namespace

bool SoundPack::Load(std::vector<std::uint8_t> bytes) {
  // Cleared first so every refusal below leaves an empty pack.
  bytes_.clear();
  entries_.clear();
  if (bytes.size() < kSoundPackHeaderSize ||
      std::memcmp(bytes.data(), kSoundPackMagic, sizeof kSoundPackMagic) != 0) {
    return false;
  }
  const std::uint64_t count = LoadLe32(&bytes[8]);
  // Compared by division, so a huge count cannot overflow the product.
  if (count > (bytes.size() - kSoundPackHeaderSize) / kSoundPackEntrySize) return false;
  std::vector<Entry> entries;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint8_t* at = &bytes[kSoundPackHeaderSize + i * kSoundPackEntrySize];
    const Entry entry{LoadLe32(at), LoadLe32(at + 4), LoadLe32(at + 8), LoadLe32(at + 12)};
    // Summed in 64 bits so offset plus size cannot wrap past the 32-bit range and slip through.
    if (std::uint64_t{entry.offset} + entry.size > bytes.size()) return false;
    entries.push_back(entry);
  }
  // The pack changes only after every entry passed.
  bytes_ = std::move(bytes);
  entries_ = std::move(entries);
  return true;
}

bool SoundPack::Open(const std::string& path) {
  std::unique_ptr<platform::File> file;
  if (platform::Current().files->Open(path, platform::OpenMode::kReadOnlyShared, &file) !=
          platform::kNoError ||
      !file) {
    return Load({});
  }
  const std::uint64_t size = file->Size();
  // Checked before allocating, so a large file is never read into memory.
  if (size > kMaxSoundPackSize) return Load({});
  std::vector<std::uint8_t> bytes(size);
  if (!ReadExactlyAt(*file, 0, bytes.data(), bytes.size())) return Load({});
  return Load(std::move(bytes));
}

bool SoundPack::OpenChimePack() {
  const std::string folder = platform::Current().programFolder->Path();
  if (folder.empty()) return Load({});
  // The folder path and file name are joined as they are, with no separator added.
  return Open(folder + kChimePackFileName);
}

std::span<const std::uint8_t> SoundPack::Find(std::uint32_t type, std::uint32_t id) const {
  for (const Entry& entry : entries_) {
    if (entry.type == type && entry.id == id) {
      // Linear search; the first matching entry wins. The span points into bytes_ and is invalid
      // after the next Load.
      return std::span<const std::uint8_t>(bytes_).subspan(entry.offset, entry.size);
    }
  }
  return {};
}

std::vector<std::uint8_t> BuildHourChime(const SoundPack& pack, unsigned hour) {
  WaveData begin, strike, end;
  if (!CanonicalData(pack.Find(kChimeResourceType, kChimeHourBegin), &begin) ||
      !CanonicalData(pack.Find(kChimeResourceType, kChimeHourStrike), &strike) ||
      !CanonicalData(pack.Find(kChimeResourceType, kChimeHourEnd), &end) ||
      !SameFormat(begin, strike) || !SameFormat(begin, end)) {
    return {};
  }
  const unsigned strikes = StrikesForHour(hour);
  // 64-bit so twelve strikes of a large fragment cannot overflow.
  const std::uint64_t dataSize =
      begin.data.size() + std::uint64_t{strikes} * strike.data.size() + end.data.size();
  // The total must still fit the 32-bit RIFF size field once kRiffSizeOverData is added.
  if (dataSize > UINT32_MAX - kRiffSizeOverData) return {};

  std::vector<std::uint8_t> image;
  image.reserve(kCanonicalWaveHeaderSize + dataSize);
  image.insert(image.end(), begin.header.begin(), begin.header.end());
  image.insert(image.end(), begin.data.begin(), begin.data.end());
  for (unsigned i = 0; i < strikes; ++i) image.insert(image.end(), strike.data.begin(), strike.data.end());
  image.insert(image.end(), end.data.begin(), end.data.end());
  // The copied header still holds the beginning's own sizes, so both size fields are rewritten for
  // the joined data.
  StoreLe32(&image[kWaveDataSizeOffset], static_cast<std::uint32_t>(dataSize));
  StoreLe32(&image[kWaveRiffSizeOffset], static_cast<std::uint32_t>(dataSize) + kRiffSizeOverData);
  return image;
}

std::vector<std::uint8_t> BuildQuarterChime(const SoundPack& pack, unsigned minute) {
  std::uint32_t id = 0;
  switch (minute) {
    case 15: id = kChimeQuarter15; break;
    case 30: id = kChimeQuarter30; break;
    case 45: id = kChimeQuarter45; break;
    default: return {};
  }
  const std::span<const std::uint8_t> wave = pack.Find(kChimeResourceType, id);
  // The resource is copied unchecked; a missing one gives an empty vector.
  return std::vector<std::uint8_t>(wave.begin(), wave.end());
}

}  // namespace nv
