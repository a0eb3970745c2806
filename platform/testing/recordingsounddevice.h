#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/sounddevice.h"

namespace nv::testing {

// A sound device that plays nothing and writes down every request, in order,
// as short lines ("wave /s/a.wav", "image 1234", "stop waves", "beep simple",
// "midi open /s/a.mid", "midi play /s/a.mid", "midi stop /s/a.mid",
// "midi close /s/a.mid"). A test finishes a playing MIDI sequence by hand
// with FinishMidi. Safe to call from the chime player's worker thread.
class RecordingSoundDevice : public platform::SoundDevice {
 public:
  void PlayWaveFile(const std::string& path) override { Record("wave " + path); }

  void PlayWaveImage(std::span<const std::uint8_t> image) override {
    std::lock_guard lock(mutex_);
    log_.push_back("image " + std::to_string(image.size()));
    images_.emplace_back(image.begin(), image.end());
    changed_.notify_all();
  }

  void StopWaves() override { Record("stop waves"); }

  void Beep(platform::BeepKind kind) override {
    switch (kind) {
      case platform::BeepKind::kSimple: Record("beep simple"); break;
      case platform::BeepKind::kExclamation: Record("beep exclamation"); break;
      case platform::BeepKind::kError: Record("beep error"); break;
    }
  }

  int OpenMidi(const std::string& path,
               std::unique_ptr<platform::MidiSequence>* sequence) override {
    Record("midi open " + path);
    if (midiOpenError_ != platform::kSoundOk) return midiOpenError_;
    *sequence = std::make_unique<Sequence>(*this, path);
    return platform::kSoundOk;
  }

  // Every later OpenMidi fails with `error` (kSoundOk opens again).
  void FailMidiOpen(int error) { midiOpenError_ = error; }

  // The open sequence that is playing ends by itself, as the synthesiser
  // would report at the end of the file. False when none is playing.
  bool FinishMidi() {
    for (Sequence* sequence : open_) {
      if (sequence->onFinished) {
        std::function<void()> done = std::exchange(sequence->onFinished, nullptr);
        done();
        return true;
      }
    }
    return false;
  }

  [[nodiscard]] std::vector<std::string> Log() const {
    std::lock_guard lock(mutex_);
    return log_;
  }
  // The lines with the given start ("wave", "beep", "midi play" ...).
  [[nodiscard]] std::vector<std::string> LogOf(const std::string& prefix) const {
    std::vector<std::string> lines;
    for (const std::string& line : Log()) {
      if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    }
    return lines;
  }
  [[nodiscard]] std::vector<std::vector<std::uint8_t>> Images() const {
    std::lock_guard lock(mutex_);
    return images_;
  }
  // Waits until `count` wave images have arrived (from a worker thread) or
  // `limit` has passed; true when they are there.
  bool WaitForImages(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return images_.size() >= count; });
  }
  // Waits until the log holds `count` lines or `limit` has passed.
  bool WaitForLog(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return log_.size() >= count; });
  }
  [[nodiscard]] std::size_t OpenSequences() const { return open_.size(); }
  void Clear() {
    std::lock_guard lock(mutex_);
    log_.clear();
    images_.clear();
  }

 private:
  struct Sequence : platform::MidiSequence {
    Sequence(RecordingSoundDevice& device, std::string path)
        : device(device), path(std::move(path)) {
      device.open_.push_back(this);
    }
    ~Sequence() override {
      std::erase(device.open_, this);
      device.Record("midi close " + path);
    }
    int PlayFromStart(std::function<void()> finished) override {
      device.Record("midi play " + path);
      onFinished = std::move(finished);
      return platform::kSoundOk;
    }
    void Stop() override {
      device.Record("midi stop " + path);
      onFinished = nullptr;
    }

    RecordingSoundDevice& device;
    std::string path;
    std::function<void()> onFinished;
  };

  void Record(std::string line) {
    std::lock_guard lock(mutex_);
    log_.push_back(std::move(line));
    changed_.notify_all();
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> log_;
  std::vector<std::vector<std::uint8_t>> images_;
  std::vector<Sequence*> open_;
  int midiOpenError_ = platform::kSoundOk;
};

}  // namespace nv::testing
