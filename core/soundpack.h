#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/wavefile.h"

namespace nv {

// The resource pack: raw-data resources in one file, found by (type, id).
// The clock chimes ship as the pack "DSound.dll" beside the program.
//
// Layout (all integers 32-bit little-endian):
//
//   offset 0    magic "NVRESPK1" (8 bytes)
//   offset 8    count of resources
//   offset 12   count entries of 16 bytes: type, id, offset, size
//   then        the resources' bytes; each entry's offset is from the start
//               of the file
//
// A reader refuses the whole pack unless the magic matches, the table fits
// in the file and every resource lies wholly inside the file. A writer never
// repeats a (type, id); should one appear twice, lookups take the first.
//
// The chime pack holds six canonical wave files (core/wavefile.h) of type
// kChimeResourceType. Their durations come from WaveImageDurationMs.

inline constexpr char kSoundPackMagic[8] = {'N', 'V', 'R', 'E', 'S', 'P', 'K', '1'};
inline constexpr std::size_t kSoundPackHeaderSize = 12;
inline constexpr std::size_t kSoundPackEntrySize = 16;

inline constexpr const char* kChimePackFileName = "DSound.dll";
// Raw data, as the chime resources were always typed.
inline constexpr std::uint32_t kChimeResourceType = 10;

enum ChimeResource : std::uint32_t {
  kChimeHourEnd = 132,
  kChimeHourBegin = 133,
  kChimeHourStrike = 134,
  kChimeQuarter45 = 135,
  kChimeQuarter30 = 136,
  kChimeQuarter15 = 137,
};

struct PackResource {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::vector<std::uint8_t> bytes;
};

// The pack file for `resources`, in their order. Used by the build's sound
// generator and by tests; the program itself only reads packs.
[[nodiscard]] inline std::vector<std::uint8_t> MakeSoundPack(
    const std::vector<PackResource>& resources) {
  std::vector<std::uint8_t> pack(std::begin(kSoundPackMagic), std::end(kSoundPackMagic));
  AppendLe(pack, static_cast<std::uint32_t>(resources.size()), 4);
  std::size_t offset = kSoundPackHeaderSize + kSoundPackEntrySize * resources.size();
  for (const PackResource& resource : resources) {
    AppendLe(pack, resource.type, 4);
    AppendLe(pack, resource.id, 4);
    AppendLe(pack, static_cast<std::uint32_t>(offset), 4);
    AppendLe(pack, static_cast<std::uint32_t>(resource.bytes.size()), 4);
    offset += resource.bytes.size();
  }
  for (const PackResource& resource : resources) {
    pack.insert(pack.end(), resource.bytes.begin(), resource.bytes.end());
  }
  return pack;
}

// A pack read wholly into memory. A pack that failed to open finds nothing.
class SoundPack {
 public:
  SoundPack() = default;

  // Takes the pack's bytes; false (and an empty pack) when they break an
  // invariant above.
  [[nodiscard]] bool Load(std::vector<std::uint8_t> bytes);
  // Reads the pack file through the platform's files.
  [[nodiscard]] bool Open(const std::string& path);
  // "DSound.dll" in the program folder.
  [[nodiscard]] bool OpenChimePack();

  // The resource's bytes, valid while the pack lives; empty when missing.
  [[nodiscard]] std::span<const std::uint8_t> Find(std::uint32_t type, std::uint32_t id) const;

 private:
  struct Entry {
    std::uint32_t type;
    std::uint32_t id;
    std::uint32_t offset;
    std::uint32_t size;
  };

  std::vector<std::uint8_t> bytes_;
  std::vector<Entry> entries_;
};

// The hour chime for `hour` (0..23): the beginning, one strike per hour of
// the 12-hour dial (12 at midnight and noon), then the ending, joined into
// one canonical wave. Empty when a fragment is missing, is not a canonical
// wave, or its format differs from the beginning's.
[[nodiscard]] std::vector<std::uint8_t> BuildHourChime(const SoundPack& pack, unsigned hour);

// The quarter chime for minute 15, 30 or 45: a copy of its resource; empty
// for any other minute or a missing resource.
[[nodiscard]] std::vector<std::uint8_t> BuildQuarterChime(const SoundPack& pack, unsigned minute);

}  // namespace nv
