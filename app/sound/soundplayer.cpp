#include "app/sound/soundplayer.h"

#include <algorithm>
#include <climits>

#include "platform/api/services.h"

namespace nv {

namespace {

// A program without a sound device (a tool, a test without one) plays
// nothing.
platform::SoundDevice* Device() { return platform::Current().sound; }

}  // namespace

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
  repeatTimer_.setSingleShot(true);
  connect(&repeatTimer_, &QTimer::timeout, this, &SoundPlayer::Play);
}

SoundPlayer::~SoundPlayer() { Stop(); }

bool SoundPlayer::SetSound(const std::string& file, int repeatDelayMs) {
  Stop();
  const SoundMode mode = ChooseSoundMode(file);
  if (mode == SoundMode::kNone) return false;
  // A missing file plays the beep, and the beep has no file.
  std::string usedFile = mode == SoundMode::kBeep ? std::string() : file;
  if (mode == SoundMode::kMidi &&
      (Device() == nullptr || Device()->OpenMidi(usedFile, &midi_) != platform::kSoundOk)) {
    midi_.reset();
    return false;
  }
  file_ = std::move(usedFile);
  repeatDelayMs_ = std::max(0, repeatDelayMs);
  mode_ = mode;
  return true;
}

void SoundPlayer::Play() {
  repeatTimer_.stop();
  if (Device() == nullptr) return;
  switch (mode_) {
    case SoundMode::kBeep:
      Device()->Beep(platform::BeepKind::kSimple);
      if (repeatDelayMs_ > 0) StartRepeatTimer(static_cast<std::uint64_t>(repeatDelayMs_));
      break;
    case SoundMode::kWave: PlayWave(); break;
    case SoundMode::kMidi: PlayMidi(); break;
    case SoundMode::kNone: break;
  }
}

void SoundPlayer::PlayWave() {
  // A wave whose length cannot be read would repeat without pause or never;
  // it is not played at all.
  const std::uint64_t durationMs = WaveFileDurationMs(file_);
  if (durationMs == 0) return;
  Device()->PlayWaveFile(file_);
  if (repeatDelayMs_ > 0) StartRepeatTimer(durationMs + static_cast<std::uint64_t>(repeatDelayMs_));
}

void SoundPlayer::PlayMidi() {
  // Errors stay silent: a reminder must not raise a box about its tune.
  midi_->PlayFromStart([this] {
    if (repeatDelayMs_ > 0) StartRepeatTimer(static_cast<std::uint64_t>(repeatDelayMs_));
  });
}

void SoundPlayer::StartRepeatTimer(std::uint64_t intervalMs) {
  repeatTimer_.start(static_cast<int>(std::min<std::uint64_t>(intervalMs, INT_MAX)));
}

void SoundPlayer::Stop() {
  repeatTimer_.stop();
  midi_.reset();
  if (mode_ == SoundMode::kWave && Device() != nullptr) Device()->StopWaves();
  file_.clear();
  repeatDelayMs_ = 0;
  mode_ = SoundMode::kNone;
}

bool SoundPlayer::SetAndPlay(const std::string& file, int repeatDelayMs) {
  if (!SetSound(file, repeatDelayMs)) return false;
  Play();
  return true;
}

std::optional<int> SoundPlayer::PendingRepeatMs() const {
  if (!repeatTimer_.isActive()) return std::nullopt;
  return repeatTimer_.interval();
}

}  // namespace nv
