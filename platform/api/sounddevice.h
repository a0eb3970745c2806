#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace nv::platform {

// Errors of the sound device. Callers treat every one the same way (the
// sound does not play, silently); the codes say why, for logs and tests.
enum SoundError : int {
  kSoundOk = 0,
  kSoundFileUnreadable = 1,  // missing, unreadable or not a file the player understands
  kSoundNoSoundFont = 2,     // no General MIDI sound font is installed
  kSoundNoOutput = 3,        // no audio output could be opened
  kSoundNotOpen = 4,         // the sequence failed earlier and cannot play
};

// The short sounds of the desktop's sound theme.
enum class BeepKind {
  kSimple,       // the plain beep of a reminder without a sound file
  kExclamation,  // a warning: a refused input, a failed command
  kError,
};

// One MIDI file opened for playing. Closing it (destroying the object) stops
// it and guarantees that its completion call will not come any more.
class MidiSequence {
 public:
  virtual ~MidiSequence() = default;

  // Plays from the beginning. `onFinished` runs on the user-interface thread
  // once the sequence has played to its end by itself; never after Stop or
  // after the object is gone.
  virtual int PlayFromStart(std::function<void()> onFinished) = 0;
  virtual void Stop() = 0;
};

// Sound output for reminders, dialogs and chimes.
//
// Waves behave as one voice per process: starting a wave replaces the wave
// that is playing, and StopWaves silences it. Playing never blocks on the
// audio system; when there is no audio output, sounds are dropped silently.
class SoundDevice {
 public:
  virtual ~SoundDevice() = default;

  // Starts playing a wave file and returns at once. Callable from any thread.
  virtual void PlayWaveFile(const std::string& path) = 0;
  // Starts playing a complete wave file held in memory and returns at once;
  // the device keeps its own copy, so the caller may free `image` right
  // away. Callable from any thread.
  virtual void PlayWaveImage(std::span<const std::uint8_t> image) = 0;
  virtual void StopWaves() = 0;

  virtual void Beep(BeepKind kind) = 0;

  // Opens a MIDI file; on kSoundOk `*sequence` is ready to play.
  virtual int OpenMidi(const std::string& path, std::unique_ptr<MidiSequence>* sequence) = 0;
};

}  // namespace nv::platform
