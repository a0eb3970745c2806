/*
 * Tests SoundPack, which loads a pack image, checks its header and resource table against the
 * image size, and finds resources by type and id. It also tests the chime builders that read wave
 * fragments from a pack. Test packs come from MakeSoundPack with six small canonical waves whose
 * data bytes mark their fragment, so an hour chime can be checked byte by byte: the beginning's
 * header with new sizes, then the beginning, one strike per hour on a 12-hour dial, and the
 * ending. The last two tests read the files generated into the program folder and skip when those
 * files are absent.
 */
#include "core/soundpack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/wavefile.h"
#include "platform/testing/testplatform.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// At 2 bytes a sample, 22050 samples a second is 44100 bytes a second, which is the divisor the
// duration checks use.
constexpr std::uint32_t kRate = 22050;  // 16-bit mono: 44100 bytes a second

// Builds a canonical 16-bit mono wave whose `size` data bytes all equal `fill`. Passing a
// different rate gives a fragment that cannot be joined to the others.
Bytes Wave(std::size_t size, std::uint8_t fill, std::uint32_t rate = kRate) {
  return MakeCanonicalWave(1, rate, 16, Bytes(size, fill));
}

// Reads the little-endian 32-bit value at a byte offset, such as a size field of the wave header.
std::uint32_t At(const Bytes& bytes, std::size_t offset) { return LoadLe32(&bytes[offset]); }

// Fragments small enough to check byte by byte; each data byte tells which
// fragment it came from.
constexpr std::size_t kBeginData = 4, kStrikeData = 6, kEndData = 2;

// The entries are not in id order, so Find has to match ids rather than table positions. Each
// quarter fragment's data bytes equal its minute: 15, 30 or 45.
std::vector<PackResource> ChimeResources() {
  return {{kChimeResourceType, kChimeHourEnd, Wave(kEndData, 0xEE)},
          {kChimeResourceType, kChimeHourBegin, Wave(kBeginData, 0xBB)},
          {kChimeResourceType, kChimeHourStrike, Wave(kStrikeData, 0x55)},
          {kChimeResourceType, kChimeQuarter45, Wave(8, 45)},
          {kChimeResourceType, kChimeQuarter30, Wave(8, 30)},
          {kChimeResourceType, kChimeQuarter15, Wave(8, 15)}};
}

// If the image does not load, this fails the calling test and still returns the pack.
SoundPack LoadedPack(const std::vector<PackResource>& resources) {
  SoundPack pack;
  EXPECT_TRUE(pack.Load(MakeSoundPack(resources)));
  return pack;
}

// Returns the standard six resources with the bytes of the entry matching `id` swapped out. An id
// that is not present leaves the list unchanged.
std::vector<PackResource> Replaced(std::uint32_t id, Bytes bytes) {
  std::vector<PackResource> resources = ChimeResources();
  for (PackResource& r : resources) {
    if (r.id == id) r.bytes = std::move(bytes);
  }
  return resources;
}

// Returns the standard resources minus any with the given id, so a pack can lack one fragment.
std::vector<PackResource> Without(std::uint32_t id) {
  std::vector<PackResource> resources = ChimeResources();
  std::erase_if(resources, [id](const PackResource& r) { return r.id == id; });
  return resources;
}

TEST(SoundPackTest, FindsEachResourceByTypeAndId) {
  const SoundPack pack = LoadedPack(ChimeResources());
  for (const PackResource& r : ChimeResources()) {
    const std::span<const std::uint8_t> found = pack.Find(r.type, r.id);
    EXPECT_EQ(Bytes(found.begin(), found.end()), r.bytes) << r.id;
  }
  // No resource uses id 138, so Find returns an empty span rather than failing.
  EXPECT_TRUE(pack.Find(kChimeResourceType, 138).empty());
  EXPECT_TRUE(pack.Find(3, kChimeHourBegin).empty());  // right id, other type
}

// A damaged "DSound.dll" must not be trusted for any resource.
TEST(SoundPackTest, RefusesCorruptPacks) {
  // Each case starts from a valid image and breaks one thing. The offsets below point into the
  // header and the first table entry.
  const Bytes good = MakeSoundPack(ChimeResources());
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases{{"empty", {}}, {"header cut", Bytes(good.begin(), good.begin() + 10)}};
  Bytes badMagic = good;
  badMagic[7] = '2';
  cases.push_back({"other magic", badMagic});
  Bytes hugeCount = good;
  // Sets the count field at offset 8 so high that the table alone would be far larger than the
  // image.
  StoreLe32(&hugeCount[8], 0x10000000);
  cases.push_back({"table larger than the file", hugeCount});
  Bytes pastEnd = good;
  // Puts the image length into the first entry's field at +12, so that resource cannot end inside
  // the image.
  StoreLe32(&pastEnd[kSoundPackHeaderSize + 12], static_cast<std::uint32_t>(good.size()));
  cases.push_back({"first resource runs past the end", pastEnd});
  Bytes wrapping = good;
  // Puts a value near 2^32 into the field at +8, so offset plus size overflows 32 bits. Load must
  // not let the wrapped sum pass its bounds check.
  StoreLe32(&wrapping[kSoundPackHeaderSize + 8], 0xFFFFFFF0);
  cases.push_back({"offset + size wraps 32 bits", wrapping});
  cases.push_back({"last byte missing", Bytes(good.begin(), good.end() - 1)});

  for (const Case& c : cases) {
    SoundPack pack;
    EXPECT_FALSE(pack.Load(c.bytes)) << c.what;
    // A failed Load leaves the pack empty, so neither Find nor BuildHourChime can use a partly
    // parsed table.
    EXPECT_TRUE(pack.Find(kChimeResourceType, kChimeHourEnd).empty()) << c.what;
    EXPECT_TRUE(BuildHourChime(pack, 3).empty()) << c.what;
  }
}

TEST(SoundPackTest, OpensTheChimePackInTheProgramFolder) {
  testing::TestPlatform platform;
  SoundPack pack;
  // The program folder holds no DSound.dll yet, so opening fails.
  EXPECT_FALSE(pack.OpenChimePack());

  platform.files.PutFile(platform.programFolder.Path() + "DSound.dll",
                         MakeSoundPack(ChimeResources()));
  // Reads now return fewer bytes than asked for, so the pack opens only if every read is continued
  // to the end.
  platform.files.ShortRead(1);
  ASSERT_TRUE(pack.OpenChimePack());
  // Getting the 30-minute fragment back at its full size shows that the whole image arrived.
  EXPECT_EQ(pack.Find(kChimeResourceType, kChimeQuarter30).size(), Wave(8, 30).size());
}

// The desktop clock strikes on a 12-hour dial: 13:00 strikes once, midnight and noon 12 times.
TEST(HourChimeTest, BeginningStrikesAndEndingInOneWave) {
  const SoundPack pack = LoadedPack(ChimeResources());
  const Bytes begin = Wave(kBeginData, 0xBB);
  const struct {
    unsigned hour;
    std::size_t strikes;
  } cases[] = {{13, 1}, {1, 1}, {0, 12}, {12, 12}, {11, 11}, {23, 11}, {18, 6}};
  for (const auto& c : cases) {
    const Bytes image = BuildHourChime(pack, c.hour);
    const std::uint32_t dataSize = kBeginData + c.strikes * kStrikeData + kEndData;

    ASSERT_EQ(image.size(), kCanonicalWaveHeaderSize + dataSize) << c.hour;
    EXPECT_EQ(At(image, kWaveDataSizeOffset), dataSize) << c.hour;
    // The RIFF size counts everything after its own field: the 36 header bytes that follow it,
    // plus the data.
    EXPECT_EQ(At(image, kWaveRiffSizeOffset), dataSize + 36) << c.hour;
    // The header is the beginning's, with only the two sizes changed.
    EXPECT_TRUE(std::equal(begin.begin() + 8, begin.begin() + 40, image.begin() + 8)) << c.hour;

    // The data runs in this order: the beginning's 0xBB bytes, then every strike's 0x55 bytes,
    // then the ending's 0xEE bytes.
    Bytes expectedData(kBeginData, 0xBB);
    expectedData.insert(expectedData.end(), c.strikes * kStrikeData, 0x55);
    expectedData.insert(expectedData.end(), kEndData, 0xEE);
    EXPECT_EQ(Bytes(image.begin() + kCanonicalWaveHeaderSize, image.end()), expectedData) << c.hour;
    // The duration truncates to whole milliseconds. For example, 42 bytes at 44100 a second is 0
    // ms, and the 78 bytes of 12 strikes is 1 ms.
    EXPECT_EQ(WaveImageDurationMs(image), dataSize * 1000u / 44100u) << c.hour;
  }
}

TEST(HourChimeTest, FailsWithoutUsableFragments) {
  Bytes dataSizeTooLarge = Wave(kStrikeData, 0x55);
  // The header now declares one more data byte than the fragment holds.
  StoreLe32(&dataSizeTooLarge[kWaveDataSizeOffset], kStrikeData + 1);
  Bytes notCanonical = Wave(kEndData, 0xEE);
  // Byte 36 of a canonical header begins the data chunk id, so changing it leaves no data chunk
  // where the builder expects one.
  notCanonical[36] = 'x';  // some other chunk where the data chunk belongs

  const struct {
    const char* what;
    std::vector<PackResource> resources;
  } cases[] = {
      {"strike missing", Without(kChimeHourStrike)},
      {"ending empty", Replaced(kChimeHourEnd, {})},
      {"beginning shorter than a header", Replaced(kChimeHourBegin, Bytes(20, 0))},
      {"strike declares more data than it holds", Replaced(kChimeHourStrike, dataSizeTooLarge)},
      {"ending is not a canonical wave", Replaced(kChimeHourEnd, notCanonical)},
      // Joining samples of different rates would play as noise.
      {"strike at another sample rate", Replaced(kChimeHourStrike, Wave(kStrikeData, 0x55, 44100))},
  };
  for (const auto& c : cases) {
    SoundPack pack;
    // Every one of these packs loads, so the refusal has to come from BuildHourChime itself.
    ASSERT_TRUE(pack.Load(MakeSoundPack(c.resources))) << c.what;
    EXPECT_TRUE(BuildHourChime(pack, 9).empty()) << c.what;
  }
}

TEST(QuarterChimeTest, OneResourcePerQuarter) {
  const SoundPack pack = LoadedPack(ChimeResources());
  // A quarter chime is the stored fragment, returned unchanged.
  EXPECT_EQ(BuildQuarterChime(pack, 15), Wave(8, 15));
  EXPECT_EQ(BuildQuarterChime(pack, 30), Wave(8, 30));
  EXPECT_EQ(BuildQuarterChime(pack, 45), Wave(8, 45));
  // Only minutes 15, 30 and 45 have a chime. Every other minute, including 0 and 60, gives an
  // empty result.
  for (unsigned minute : {0u, 14u, 16u, 60u}) EXPECT_TRUE(BuildQuarterChime(pack, minute).empty()) << minute;
  SoundPack withoutQuarter15;
  ASSERT_TRUE(withoutQuarter15.Load(MakeSoundPack(Without(kChimeQuarter15))));
  EXPECT_TRUE(BuildQuarterChime(withoutQuarter15, 15).empty());
}

// What the build ships: the pack it generated holds all six fragments and
// they join into a sensible hour chime.
TEST(GeneratedChimePackTest, HoldsTheSixFragments) {
  const std::filesystem::path path = std::filesystem::path(NV_PROGRAM_DIR) / "DSound.dll";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "not generated yet: " << path;
  std::ifstream in(path, std::ios::binary);
  SoundPack pack;
  ASSERT_TRUE(pack.Load(Bytes(std::istreambuf_iterator<char>(in), {})));

  std::map<std::uint32_t, std::uint64_t> fragmentMs;
  // The loop visits every id from kChimeHourEnd through kChimeQuarter15 and treats that range as
  // consecutive.
  for (std::uint32_t id = kChimeHourEnd; id <= kChimeQuarter15; ++id) {
    const std::span<const std::uint8_t> wave = pack.Find(kChimeResourceType, id);
    ASSERT_GE(wave.size(), kCanonicalWaveHeaderSize) << id;
    // A fragment that declares more data than it holds would be refused by BuildHourChime.
    EXPECT_EQ(LoadLe32(&wave[kWaveDataSizeOffset]), wave.size() - kCanonicalWaveHeaderSize) << id;
    fragmentMs[id] = WaveImageDurationMs(wave);
  }
  // Later quarters last longer: 15 is shorter than 30, and 30 is shorter than 45.
  EXPECT_LT(fragmentMs[kChimeQuarter15], fragmentMs[kChimeQuarter30]);
  EXPECT_LT(fragmentMs[kChimeQuarter30], fragmentMs[kChimeQuarter45]);

  const auto dataOf = [&](std::uint32_t id) {
    return pack.Find(kChimeResourceType, id).size() - kCanonicalWaveHeaderSize;
  };
  const Bytes noon = BuildHourChime(pack, 12);
  const std::size_t dataSize =
      dataOf(kChimeHourBegin) + 12 * dataOf(kChimeHourStrike) + dataOf(kChimeHourEnd);
  ASSERT_EQ(noon.size(), kCanonicalWaveHeaderSize + dataSize);
  EXPECT_EQ(At(noon, kWaveDataSizeOffset), dataSize);
  EXPECT_EQ(At(noon, kWaveRiffSizeOffset), dataSize + 36);
  const std::uint64_t noonMs = WaveImageDurationMs(noon);
  const std::uint64_t partsMs = fragmentMs[kChimeHourBegin] + 12 * fragmentMs[kChimeHourStrike] +
                                fragmentMs[kChimeHourEnd];
  // Each of the 14 fragment durations is truncated to whole milliseconds and loses under 1 ms.
  // Noon is truncated only once, so the sum of the parts can fall short of it by under 14 ms.
  EXPECT_NEAR(static_cast<double>(noonMs), static_cast<double>(partsMs), 14.0);
}

// New users hear the predefined types' sounds: each is there and plays 1 to 4 seconds.
TEST(GeneratedChimePackTest, TypeSoundsArePlayableWaves) {
  const std::filesystem::path folder = std::filesystem::path(NV_PROGRAM_DIR) / "Sounds";
  if (!std::filesystem::exists(folder)) GTEST_SKIP() << "not generated yet: " << folder;
  for (const char* name : {"Alarm.wav", "Title.wav", "Notify.wav", "Fanfare3.wav", "Phone.wav",
                           "Tinkle.wav", "Alert.wav", "Reville.wav"}) {
    std::ifstream in(folder / name, std::ios::binary);
    const Bytes wave{std::istreambuf_iterator<char>(in), {}};
    // A missing file reads as empty and gives 0 ms, which fails the lower bound.
    const std::uint64_t ms = WaveImageDurationMs(wave);
    EXPECT_GE(ms, 1000u) << name;
    EXPECT_LE(ms, 4000u) << name;
  }
}

}  // namespace
}  // namespace nv
