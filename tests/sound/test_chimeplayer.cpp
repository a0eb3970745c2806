#include "app/sound/chimeplayer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <vector>

#include "core/soundpack.h"
#include "core/wavefile.h"
#include "platform/testing/testplatform.h"
#include "tests/sound/soundtesting.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// Far beyond anything the worker needs to hand a chime over or to stop; it
// only keeps a broken player from hanging the test run.
constexpr auto kHangGuard = 30s;

// 8-bit mono at 100 bytes a second: a strike of kLongStrike bytes rings a
// minute, so the worker is surely asleep when the test stops it, and a
// worker that ignores the stop fails the test past the hang guard instead
// of hanging it for long.
constexpr std::uint32_t kSlowRate = 100;
constexpr std::size_t kLongStrike = 6000;
constexpr std::size_t kBeginData = 30, kStrikeData = 70, kEndData = 20;

Bytes Wave(std::size_t size, std::uint8_t fill, std::uint32_t rate = 1000) {
  return MakeCanonicalWave(1, rate, 8, Bytes(size, fill));
}

std::vector<PackResource> ChimeFragments(std::size_t strikeData = kStrikeData, std::uint32_t rate = 1000) {
  return {{kChimeResourceType, kChimeHourBegin, Wave(kBeginData, 1, rate)},
          {kChimeResourceType, kChimeHourStrike, Wave(strikeData, 2, rate)},
          {kChimeResourceType, kChimeHourEnd, Wave(kEndData, 3, rate)},
          {kChimeResourceType, kChimeQuarter30, Wave(44, 30, rate)}};
}

class ChimePlayerTest : public ::testing::Test {
 protected:
  void InstallPack(const Bytes& pack) {
    platform_.files.PutFile(platform_.programFolder.Path() + kChimePackFileName, pack);
  }

  // The image the worker handed to the sound device.
  Bytes PlayedImage(std::size_t number = 1) {
    EXPECT_TRUE(platform_.sound.WaitForImages(number, kHangGuard));
    const auto images = platform_.sound.Images();
    return images.size() >= number ? images[number - 1] : Bytes();
  }

  testing::TestPlatform platform_;
  ChimePlayer chimes_;  // stops its worker before the platform goes
};

// The clock strikes the hour on the 12-hour dial: 1 at 13:00, 12 at midnight.
TEST_F(ChimePlayerTest, HourChimeStrikesTheHourOfTheDial) {
  InstallPack(MakeSoundPack(ChimeFragments()));
  const struct {
    unsigned hour;
    unsigned strikes;
  } cases[] = {{13, 1}, {1, 1}, {0, 12}, {12, 12}, {23, 11}};
  std::size_t played = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hour);
    chimes_.PlayChime(true, c.hour);
    const Bytes image = PlayedImage(++played);
    const std::uint32_t dataSize = kBeginData + c.strikes * kStrikeData + kEndData;
    ASSERT_EQ(image.size(), kCanonicalWaveHeaderSize + dataSize);
    EXPECT_EQ(LoadLe32(&image[kWaveDataSizeOffset]), dataSize);
    EXPECT_EQ(LoadLe32(&image[kWaveRiffSizeOffset]), dataSize + 36);
    EXPECT_EQ(image[kCanonicalWaveHeaderSize + kBeginData], 2) << "strikes follow the beginning";
    EXPECT_EQ(image.back(), 3) << "the ending closes the chime";
  }
}

TEST_F(ChimePlayerTest, QuarterChimeIsItsFragmentAsItIs) {
  const std::vector<PackResource> fragments = ChimeFragments();
  InstallPack(MakeSoundPack(fragments));
  chimes_.PlayChime(false, 30);
  EXPECT_EQ(PlayedImage(), fragments[3].bytes);
}

// The pack the build generates, as the installed program finds it.
TEST_F(ChimePlayerTest, GeneratedPackGivesAMidnightChimeOfTwelveStrikes) {
  std::ifstream in(std::filesystem::path(NV_PROGRAM_DIR) / kChimePackFileName, std::ios::binary);
  if (!in) GTEST_SKIP() << "the chime pack has not been generated in this build";
  InstallPack(Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
  SoundPack pack;
  ASSERT_TRUE(pack.OpenChimePack());
  auto dataOf = [&](std::uint32_t id) {
    return LoadLe32(&pack.Find(kChimeResourceType, id)[kWaveDataSizeOffset]);
  };

  chimes_.PlayChime(true, 0);
  const Bytes image = PlayedImage();
  const std::uint32_t dataSize =
      dataOf(kChimeHourBegin) + 12 * dataOf(kChimeHourStrike) + dataOf(kChimeHourEnd);
  ASSERT_GE(image.size(), kCanonicalWaveHeaderSize);
  EXPECT_EQ(LoadLe32(&image[kWaveDataSizeOffset]), dataSize);
  EXPECT_EQ(LoadLe32(&image[kWaveRiffSizeOffset]), dataSize + 36);
  EXPECT_EQ(image.size(), kCanonicalWaveHeaderSize + dataSize);
}

// The user switches the chimes off while a long chime rings: the worker, asleep
// until the chime's end, must let go at once.
TEST_F(ChimePlayerTest, StopChimeWakesTheSleepingWorker) {
  InstallPack(MakeSoundPack(ChimeFragments(kLongStrike, kSlowRate)));
  chimes_.PlayChime(true, 3);
  PlayedImage();

  auto stopped = std::async(std::launch::async, [&] { chimes_.StopChime(); });
  ASSERT_EQ(stopped.wait_for(kHangGuard), std::future_status::ready);
  EXPECT_FALSE(chimes_.WorkerRunning());
}

// The next quarter comes while the last chime still rings: one worker at a time.
TEST_F(ChimePlayerTest, NextChimeReplacesTheRingingOne) {
  InstallPack(MakeSoundPack(ChimeFragments(kLongStrike, kSlowRate)));
  chimes_.PlayChime(true, 3);
  PlayedImage(1);
  chimes_.PlayChime(false, 30);
  EXPECT_EQ(PlayedImage(2).size(), kCanonicalWaveHeaderSize + 44);
  EXPECT_TRUE(chimes_.WorkerRunning());
}

TEST_F(ChimePlayerTest, UsersFileIsPlayedFromTheWorker) {
  chimes_.PlayFile("/home/u/cuckoo.wav");
  ASSERT_TRUE(platform_.sound.WaitForLog(1, kHangGuard));
  EXPECT_EQ(platform_.sound.LogOf("wave"), std::vector<std::string>{"wave /home/u/cuckoo.wav"});
}

}  // namespace
}  // namespace nv
