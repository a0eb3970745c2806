#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nv::platform {
class File;
}

namespace nv {

// Wave files: how long one plays, and which player a sound file needs.
//
// A wave file is a RIFF form "WAVE" holding chunks (a 4-character id, a
// 32-bit little-endian size, the body, one pad byte when the size is odd).
// Only two chunks matter here: "fmt " (the average bytes per second is the
// 32-bit value at offset 8 of its body) and "data" (its size is the amount
// of sound). Other chunks (LIST, fact, cue ...) are stepped over.
//
// The chime fragments, and the chime image built from them, use the
// canonical layout: "fmt " is the first chunk with a 16-byte body and "data"
// follows it, so the samples start at byte 44 and the sizes sit at fixed
// offsets that the chime assembly patches in place.

inline constexpr std::size_t kCanonicalWaveHeaderSize = 44;
inline constexpr std::size_t kWaveRiffSizeOffset = 4;
// The format fields (channels ... bits per sample) that must agree before
// the data of two canonical waves may be joined.
inline constexpr std::size_t kWaveFormatFieldsOffset = 20;
inline constexpr std::size_t kWaveFormatFieldsSize = 16;
inline constexpr std::size_t kWaveDataSizeOffset = 40;
// The RIFF size counts everything after its own chunk header: "WAVE" (4),
// the fmt chunk (8 + 16) and the data chunk header (8), then the data.
inline constexpr std::uint32_t kRiffSizeOverData = 36;

[[nodiscard]] inline std::uint32_t LoadLe32(const std::uint8_t* at) {
  return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
         static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

inline void StoreLe32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline void AppendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// A complete canonical PCM wave file around `samples` (interleaved frames).
// Used by the build's sound generator and by tests that need small waves.
[[nodiscard]] inline std::vector<std::uint8_t> MakeCanonicalWave(
    std::uint16_t channels, std::uint32_t sampleRate, std::uint16_t bitsPerSample,
    std::span<const std::uint8_t> samples) {
  const std::uint32_t blockAlign = channels * ((bitsPerSample + 7u) / 8u);
  const auto dataSize = static_cast<std::uint32_t>(samples.size());
  std::vector<std::uint8_t> wave;
  wave.reserve(kCanonicalWaveHeaderSize + samples.size());
  wave.insert(wave.end(), {'R', 'I', 'F', 'F'});
  AppendLe(wave, dataSize + kRiffSizeOverData, 4);
  wave.insert(wave.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  AppendLe(wave, 16, 4);  // PCM format body size
  AppendLe(wave, 1, 2);   // PCM
  AppendLe(wave, channels, 2);
  AppendLe(wave, sampleRate, 4);
  AppendLe(wave, sampleRate * blockAlign, 4);
  AppendLe(wave, blockAlign, 2);
  AppendLe(wave, bitsPerSample, 2);
  wave.insert(wave.end(), {'d', 'a', 't', 'a'});
  AppendLe(wave, dataSize, 4);
  wave.insert(wave.end(), samples.begin(), samples.end());
  return wave;
}

// Reads exactly `n` bytes at `offset`, going on after reads the system cut
// short; false on an error or when the file ends first.
[[nodiscard]] bool ReadExactlyAt(platform::File& file, std::uint64_t offset, std::uint8_t* buffer,
                                 std::size_t n);

// Playing time in milliseconds of `dataSize` bytes at `avgBytesPerSecond`;
// 0 when the rate is 0. Computed in 64 bits: a 32-bit product would wrap
// for any wave longer than about 4 MB of data.
[[nodiscard]] std::uint64_t WaveDurationMs(std::uint32_t dataSize, std::uint32_t avgBytesPerSecond);

// Playing time of a wave file read through the platform's files, from its
// RIFF chunks; 0 when the file is missing, is not a wave file, or its
// chunks cannot be followed. A data chunk that claims more bytes than the
// file holds counts only the bytes that are there (a truncated recording
// plays only those).
[[nodiscard]] std::uint64_t WaveFileDurationMs(const std::string& path);

// The same for a wave image held in memory (an assembled chime).
[[nodiscard]] std::uint64_t WaveImageDurationMs(std::span<const std::uint8_t> image);

// The last part of a path: what follows its last folder separator. Both
// separators count, because sound paths carried over from older libraries
// and types files may use backslashes.
[[nodiscard]] std::string FileNameWithoutFolder(const std::string& path);

// How a sound player plays a sound file.
enum class SoundMode {
  kNone = 0,  // an extension no player understands: nothing plays
  kBeep = 1,  // no file, or the file is not there: the system's simple beep
  kWave = 2,
  kMidi = 3,
};

// The decision made when a sound is set: an empty name, or one that names a
// missing file or a folder, beeps (a deleted sound must not silence the
// reminder); otherwise the extension of the file name, compared without
// case, picks the player. `usableFile` says whether the file exists and is
// not a folder.
[[nodiscard]] SoundMode SoundModeOf(const std::string& file, bool usableFile);

// SoundModeOf, asking the platform's files whether the file is there.
[[nodiscard]] SoundMode ChooseSoundMode(const std::string& file);

}  // namespace nv
