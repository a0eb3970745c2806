#pragma once

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "core/wavefile.h"
#include "platform/api/sounddevice.h"

namespace nv {

// The sound of one reminder window, countdown window or sound dialog: the
// beep, a wave file or a MIDI file, played once or repeated after a pause
// until the owner stops it.
//
//   idle (no mode) -> set (beep, wave or MIDI) -> playing
//     -> waiting for the repeat timer -> playing ... -> Stop -> idle
//
// A wave repeats after its own playing time plus the pause, because wave
// sounds give no word when they end; a MIDI file repeats the pause after the
// synthesiser reports its end. Everything runs on the user-interface thread
// and reaches the speakers through the installed sound device.
class SoundPlayer : public QObject {
 public:
  explicit SoundPlayer(QObject* parent = nullptr);
  ~SoundPlayer() override;
  SoundPlayer(const SoundPlayer&) = delete;
  SoundPlayer& operator=(const SoundPlayer&) = delete;

  // Stops what plays, then gets `file` ready (an empty or missing file gets
  // the beep). `repeatDelayMs` 0 plays once. False when nothing can play: a
  // file type no player understands, or a MIDI file the synthesiser refused.
  bool SetSound(const std::string& file, int repeatDelayMs);
  void Play();
  // Stops the sound and the repetition and forgets the sound.
  void Stop();
  // SetSound, then Play when the sound is ready.
  bool SetAndPlay(const std::string& file, int repeatDelayMs);

  [[nodiscard]] SoundMode Mode() const { return mode_; }
  // The wait until the sound plays again, while the repeat timer runs.
  [[nodiscard]] std::optional<int> PendingRepeatMs() const;

 private:
  void PlayWave();
  void PlayMidi();
  void StartRepeatTimer(std::uint64_t intervalMs);

  int repeatDelayMs_ = 0;
  // Timer 3 of the window that owns the player.
  QTimer repeatTimer_;
  std::string file_;
  SoundMode mode_ = SoundMode::kNone;
  std::unique_ptr<platform::MidiSequence> midi_;
};

}  // namespace nv
