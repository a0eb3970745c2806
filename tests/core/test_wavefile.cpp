#include "core/wavefile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/testplatform.h"

namespace nv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Chunk-by-chunk wave builder, so a case can put chunks in any order and
// give them any declared size.
class WaveBuilder {
 public:
  explicit WaveBuilder(const char* form = "WAVE") { Append(form, 4); }

  WaveBuilder& Chunk(const char* id, const Bytes& body, std::uint32_t declaredSize) {
    Append(id, 4);
    AppendLe(body_, declaredSize, 4);
    body_.insert(body_.end(), body.begin(), body.end());
    if (body.size() % 2 == 1) body_.push_back(0);
    return *this;
  }
  WaveBuilder& Chunk(const char* id, const Bytes& body) {
    return Chunk(id, body, static_cast<std::uint32_t>(body.size()));
  }
  // A PCM format body of `size` bytes (16 plain, 18 with the extension
  // count) at the given average rate.
  WaveBuilder& Format(std::uint32_t avgBytesPerSecond, std::size_t size = 16) {
    Bytes body;
    AppendLe(body, 1, 2);      // PCM
    AppendLe(body, 1, 2);      // mono
    AppendLe(body, avgBytesPerSecond / 2, 4);
    AppendLe(body, avgBytesPerSecond, 4);
    AppendLe(body, 2, 2);      // block align
    AppendLe(body, 16, 2);     // bits
    body.resize(size, 0);
    return Chunk("fmt ", body);
  }

  [[nodiscard]] Bytes Build() const {
    Bytes wave{'R', 'I', 'F', 'F'};
    AppendLe(wave, static_cast<std::uint32_t>(body_.size()), 4);
    wave.insert(wave.end(), body_.begin(), body_.end());
    return wave;
  }

 private:
  void Append(const char* text, std::size_t n) { body_.insert(body_.end(), text, text + n); }
  Bytes body_;
};

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

constexpr std::uint32_t kMono22k = 44100;  // 22050 Hz, 16-bit mono

struct DurationCase {
  const char* what;
  Bytes wave;
  std::uint64_t expectedMs;
};

std::vector<DurationCase> DurationCases() {
  Bytes truncated = WaveBuilder().Format(kMono22k).Chunk("data", Zeros(4410), 44100).Build();
  Bytes canonical = MakeCanonicalWave(1, 22050, 16, Zeros(44100));
  Bytes riffCutShort = canonical;
  riffCutShort.resize(44 + 22050);  // copied halfway: the RIFF size claims the rest
  Bytes notRiff = canonical;
  notRiff[3] = 'X';
  return {
      {"canonical mono, one second", canonical, 1000},
      {"canonical stereo 44.1 kHz, half a second", MakeCanonicalWave(2, 44100, 16, Zeros(88200)), 500},
      {"format with the 18-byte extended body", WaveBuilder().Format(kMono22k, 18).Chunk("data", Zeros(4410)).Build(), 100},
      {"LIST before fmt, odd-sized chunk with its pad byte before data",
       WaveBuilder().Chunk("LIST", Zeros(30)).Format(kMono22k).Chunk("fact", Zeros(3)).Chunk("data", Zeros(22050)).Build(), 500},
      {"data chunk claims more than the file holds", truncated, 100},
      {"RIFF size larger than the file", riffCutShort, 500},
      {"not RIFF", notRiff, 0},
      {"form is not WAVE", WaveBuilder("AVI ").Format(kMono22k).Chunk("data", Zeros(100)).Build(), 0},
      {"zero average rate", WaveBuilder().Format(0).Chunk("data", Zeros(100)).Build(), 0},
      {"format body too short for the rate", WaveBuilder().Chunk("fmt ", Zeros(10)).Chunk("data", Zeros(100)).Build(), 0},
      {"no format chunk", WaveBuilder().Chunk("data", Zeros(100)).Build(), 0},
      {"no data chunk", WaveBuilder().Format(kMono22k).Chunk("LIST", Zeros(8)).Build(), 0},
      {"chunk size runs past the end before data",
       WaveBuilder().Format(kMono22k).Chunk("LIST", Zeros(8), 0x7FFFFFF0).Chunk("data", Zeros(100)).Build(), 0},
      {"format chunk declared past the end", WaveBuilder().Chunk("fmt ", Zeros(4), 16).Build(), 0},
      {"header only", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 0},
      {"a few bytes", Bytes{'R', 'I', 'F'}, 0},
      {"empty", Bytes{}, 0},
  };
}

// A sound player repeats a wave file after duration + pause, so a wrong
// duration shortens or stretches every repetition.
TEST(WaveDurationTest, FilesAndImages) {
  testing::TestPlatform platform;
  for (const DurationCase& c : DurationCases()) {
    platform.files.PutFile("/sounds/case.wav", c.wave);
    EXPECT_EQ(WaveFileDurationMs("/sounds/case.wav"), c.expectedMs) << c.what;
    EXPECT_EQ(WaveImageDurationMs(c.wave), c.expectedMs) << c.what << " (image)";
  }
}

TEST(WaveDurationTest, MissingFileGivesZero) {
  testing::TestPlatform platform;
  EXPECT_EQ(WaveFileDurationMs("/sounds/gone.wav"), 0u);
}

// The system may hand over fewer bytes than asked for; the header is still read whole.
TEST(WaveDurationTest, ShortReadsAreContinued) {
  testing::TestPlatform platform;
  platform.files.PutFile("/sounds/bell.wav", MakeCanonicalWave(1, 22050, 16, Zeros(44100)));
  platform.files.ShortRead(1);
  EXPECT_EQ(WaveFileDurationMs("/sounds/bell.wav"), 1000u);
}

// A long recording's data size times 1000 does not fit in 32 bits.
TEST(WaveDurationTest, LongWavesDoNotWrap) {
  EXPECT_EQ(WaveDurationMs(0xFFFFFFFFu, 176400), 24347887u);
  EXPECT_EQ(WaveDurationMs(10'000'000, 44100), 226757u);
  EXPECT_EQ(WaveDurationMs(1000, 0), 0u);
}

TEST(SoundModeTest, DecisionTable) {
  struct Case {
    const char* file;
    bool usable;
    SoundMode expected;
  };
  const Case cases[] = {
      {"", false, SoundMode::kBeep},
      {"", true, SoundMode::kBeep},
      {"/home/u/Alarm.wav", false, SoundMode::kBeep},  // deleted: beep instead of silence
      {"/home/u/Alarm.wav", true, SoundMode::kWave},
      {"/home/u/ALARM.Wav", true, SoundMode::kWave},
      {"/home/u/tune.mid", true, SoundMode::kMidi},
      {"/home/u/tune.RMI", true, SoundMode::kMidi},
      {"/home/u/song.mp3", true, SoundMode::kNone},
      {"/home/u/bell", true, SoundMode::kNone},
      {"/home/u/bell.", true, SoundMode::kNone},
      {"/home/u/my.sounds/bell", true, SoundMode::kNone},  // a dot in a folder is no extension
      {"/home/u/archive.wav.gz", true, SoundMode::kNone},
      {"C:\\Sounds\\Alarm.wav", true, SoundMode::kWave},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SoundModeOf(c.file, c.usable), c.expected) << c.file << " usable=" << c.usable;
  }
}

// The reminder's sound file was deleted, or the path names a folder: it beeps.
TEST(SoundModeTest, ChooseAsksTheFiles) {
  testing::TestPlatform platform;
  platform.files.PutFile("/sounds/Alarm.wav", Zeros(4));
  platform.files.PutFile("/sounds/song.mp3", Zeros(4));
  platform.files.MakeFolders("/sounds/folder.wav");
  EXPECT_EQ(ChooseSoundMode("/sounds/Alarm.wav"), SoundMode::kWave);
  EXPECT_EQ(ChooseSoundMode("/sounds/song.mp3"), SoundMode::kNone);
  EXPECT_EQ(ChooseSoundMode("/sounds/gone.wav"), SoundMode::kBeep);
  EXPECT_EQ(ChooseSoundMode("/sounds/folder.wav"), SoundMode::kBeep);
  EXPECT_EQ(ChooseSoundMode(""), SoundMode::kBeep);
}

TEST(FileNameWithoutFolderTest, EitherSeparator) {
  EXPECT_EQ(FileNameWithoutFolder("/usr/share/Alarm.wav"), "Alarm.wav");
  EXPECT_EQ(FileNameWithoutFolder("C:\\Program Files\\Sounds\\Alarm.wav"), "Alarm.wav");
  EXPECT_EQ(FileNameWithoutFolder("Alarm.wav"), "Alarm.wav");
  EXPECT_EQ(FileNameWithoutFolder("/sounds/"), "");
}

}  // namespace
}  // namespace nv
