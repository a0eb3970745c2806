#include "app/sound/soundplayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/testplatform.h"
#include "tests/sound/soundtesting.h"

namespace nv {
namespace {

using Log = std::vector<std::string>;

class SoundPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform_.files.PutFile("/s/Ring.WAV", testing::WaveOfMs(2000));
    platform_.files.PutFile("/s/tiny.wav", testing::WaveOfMs(2));
    platform_.files.PutFile("/s/broken.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v', 'e'});
    platform_.files.PutFile("/s/song.mp3", testing::WaveOfMs(10));
    platform_.files.PutFile("/s/noextension", testing::WaveOfMs(10));
    platform_.files.PutFile("/s/tune.mid", {'M', 'T', 'h', 'd'});
    platform_.files.PutFile("/s/tune.rmi", {'R', 'I', 'F', 'F'});
    platform_.files.MakeFolders("/s/folder.wav");
  }

  [[nodiscard]] Log DeviceLog() const { return platform_.sound.Log(); }

  testing::TestPlatform platform_;
  SoundPlayer player_;
};

// What one Play of each kind of sound setting asks of the sound device.
TEST_F(SoundPlayerTest, SetSoundPicksThePlayerByFileAndExtension) {
  struct Case {
    std::string file;
    bool ready;
    SoundMode mode;
    Log played;
  };
  const Case cases[] = {
      {"", true, SoundMode::kBeep, {"beep simple"}},
      // A deleted sound file must not silence the reminder.
      {"/s/deleted.wav", true, SoundMode::kBeep, {"beep simple"}},
      {"/s/folder.wav", true, SoundMode::kBeep, {"beep simple"}},
      {"/s/song.mp3", false, SoundMode::kNone, {}},
      {"/s/noextension", false, SoundMode::kNone, {}},
      {"/s/Ring.WAV", true, SoundMode::kWave, {"wave /s/Ring.WAV"}},
      // A wave whose length cannot be read plays nothing at all.
      {"/s/broken.wav", true, SoundMode::kWave, {}},
      {"/s/tune.mid", true, SoundMode::kMidi, {"midi open /s/tune.mid", "midi play /s/tune.mid"}},
      {"/s/tune.rmi", true, SoundMode::kMidi, {"midi open /s/tune.rmi", "midi play /s/tune.rmi"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    platform_.sound.Clear();
    EXPECT_EQ(player_.SetSound(c.file, 0), c.ready);
    EXPECT_EQ(player_.Mode(), c.mode);
    player_.Play();
    Log played = DeviceLog();
    std::erase_if(played, [](const std::string& line) { return line.rfind("midi close", 0) == 0; });
    EXPECT_EQ(played, c.played);
    EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt);
    player_.Stop();
  }
}

// A reminder with a repeating 2-second wave and a pause of 0:05 plays every 7 seconds.
TEST_F(SoundPlayerTest, WaveRepeatsAfterItsLengthPlusThePause) {
  ASSERT_TRUE(player_.SetAndPlay("/s/Ring.WAV", 5000));
  EXPECT_EQ(DeviceLog(), Log({"wave /s/Ring.WAV"}));
  EXPECT_EQ(player_.PendingRepeatMs(), 7000);
}

TEST_F(SoundPlayerTest, RepeatTimerPlaysAgainAndAgainUntilStopped) {
  ASSERT_TRUE(player_.SetAndPlay("/s/tiny.wav", 1));
  ASSERT_TRUE(testing::RunEventsUntil([&] { return platform_.sound.LogOf("wave").size() >= 3; }));
  EXPECT_EQ(player_.PendingRepeatMs(), 3);

  player_.Stop();
  EXPECT_EQ(DeviceLog().back(), "stop waves");
  EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt);
  EXPECT_EQ(player_.Mode(), SoundMode::kNone);
  // Stopped means stopped: a later Play has no sound to play.
  player_.Play();
  EXPECT_EQ(DeviceLog().back(), "stop waves");
}

TEST_F(SoundPlayerTest, BeepRepeatsAfterThePauseAlone) {
  ASSERT_TRUE(player_.SetAndPlay("", 1));
  EXPECT_EQ(player_.PendingRepeatMs(), 1);
  ASSERT_TRUE(testing::RunEventsUntil([&] { return platform_.sound.LogOf("beep").size() >= 2; }));
  player_.Stop();
  // Only a wave is silenced on the device; a beep is over by itself.
  EXPECT_TRUE(platform_.sound.LogOf("stop").empty());
}

TEST_F(SoundPlayerTest, MidiRepeatsThePauseAfterTheSynthesiserReportsTheEnd) {
  ASSERT_TRUE(player_.SetAndPlay("/s/tune.mid", 3000));
  EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt) << "no timer while the tune plays";

  ASSERT_TRUE(platform_.sound.FinishMidi());
  EXPECT_EQ(player_.PendingRepeatMs(), 3000);

  ASSERT_TRUE(player_.SetAndPlay("/s/tune.mid", 1));
  ASSERT_TRUE(platform_.sound.FinishMidi());
  ASSERT_TRUE(testing::RunEventsUntil([&] { return platform_.sound.LogOf("midi play").size() >= 3; }));
}

TEST_F(SoundPlayerTest, MidiPlayedOnceStaysQuietAfterItsEnd) {
  ASSERT_TRUE(player_.SetAndPlay("/s/tune.mid", 0));
  ASSERT_TRUE(platform_.sound.FinishMidi());
  EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt);
}

// "St&op repetition of sound" while a MIDI tune plays: the device is closed
// and a late end report can no longer restart it.
TEST_F(SoundPlayerTest, StopClosesTheMidiSequence) {
  ASSERT_TRUE(player_.SetAndPlay("/s/tune.mid", 1000));
  player_.Stop();
  EXPECT_EQ(DeviceLog().back(), "midi close /s/tune.mid");
  EXPECT_EQ(platform_.sound.OpenSequences(), 0u);
  EXPECT_FALSE(platform_.sound.FinishMidi());
  EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt);
}

TEST_F(SoundPlayerTest, NewSoundStopsTheRepeatingOne) {
  ASSERT_TRUE(player_.SetAndPlay("/s/Ring.WAV", 5000));
  ASSERT_TRUE(player_.SetAndPlay("", 0));
  EXPECT_EQ(DeviceLog(), Log({"wave /s/Ring.WAV", "stop waves", "beep simple"}));
  EXPECT_EQ(player_.PendingRepeatMs(), std::nullopt);
}

TEST_F(SoundPlayerTest, MidiFileTheSynthesiserRefusesPlaysNothing) {
  platform_.sound.FailMidiOpen(platform::kSoundNoSoundFont);
  EXPECT_FALSE(player_.SetAndPlay("/s/tune.mid", 1000));
  EXPECT_EQ(player_.Mode(), SoundMode::kNone);
  EXPECT_EQ(DeviceLog(), Log({"midi open /s/tune.mid"}));
}

// Closing a reminder window destroys its player while the sound repeats.
TEST_F(SoundPlayerTest, DestroyingThePlayerStopsItsSound) {
  {
    SoundPlayer player;
    ASSERT_TRUE(player.SetAndPlay("/s/Ring.WAV", 1000));
  }
  EXPECT_EQ(DeviceLog(), Log({"wave /s/Ring.WAV", "stop waves"}));
}

}  // namespace
}  // namespace nv
