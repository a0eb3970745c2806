#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

#include "platform/api/sounddevice.h"

class QSoundEffect;
class QTemporaryFile;

namespace nv::platform {

class ThemeSounds;

// The desktop's sound output:
//
// - Waves through Qt Multimedia's QSoundEffect, which decodes wave files
//   itself and writes to the PulseAudio (or PipeWire) server, so no
//   GStreamer plugin is involved. A wave held in memory is written to a
//   private temporary file in the user's runtime folder and played the same
//   way: one engine for both kinds of wave, no media pipeline per chime, and
//   the file lives exactly as long as its sound.
// - MIDI through FluidSynth with a General MIDI sound font (linuxmidi.h).
// - Beeps as the freedesktop sound theme's events through libcanberra, or
//   the display's bell when no sound server answers.
//
// Lives on the user-interface thread; the wave calls may come from any
// thread and are carried over to it. Without an audio output every sound is
// dropped silently and nothing waits for one.
class LinuxSoundDevice : public QObject, public SoundDevice {
 public:
  LinuxSoundDevice();
  ~LinuxSoundDevice() override;

  void PlayWaveFile(const std::string& path) override;
  void PlayWaveImage(std::span<const std::uint8_t> image) override;
  void StopWaves() override;
  void Beep(BeepKind kind) override;
  int OpenMidi(const std::string& path, std::unique_ptr<MidiSequence>* sequence) override;

 private:
  // On the user-interface thread only.
  void StartWave(const QString& path, std::unique_ptr<QTemporaryFile> imageFile);
  void ReleaseWave();

  QPointer<QSoundEffect> wave_;
  // The file behind the wave playing now when it came from memory.
  std::unique_ptr<QTemporaryFile> imageFile_;
  std::unique_ptr<ThemeSounds> themeSounds_;
};

}  // namespace nv::platform
