#include "app/sound/chimeplayer.h"

#include <chrono>
#include <utility>
#include <vector>

#include "core/soundpack.h"
#include "core/wavefile.h"
#include "platform/api/services.h"
#include "platform/linux/trimworkingset.h"

namespace nv {

namespace {

// A chime starts this long after the previous one was stopped, so the two
// never run into each other in the sound server. The worker waits, not the
// user-interface thread.
constexpr std::uint64_t kStartPauseMs = 100;
// The worker keeps the chime's image a second past its end: the margin the
// sound system has always been given to finish with it.
constexpr std::uint64_t kAfterChimeMs = 1000;

// The chime's wave image, built from the pack; empty when the pack or one
// of its fragments is missing. The pack is released before this returns.
std::vector<std::uint8_t> BuildChime(bool hour, unsigned value) {
  SoundPack pack;
  if (!pack.OpenChimePack()) return {};
  return hour ? BuildHourChime(pack, value) : BuildQuarterChime(pack, value);
}

}  // namespace

ChimePlayer::~ChimePlayer() { StopChime(); }

bool ChimePlayer::Control::SleepFor(std::uint64_t ms) {
  std::unique_lock lock(mutex);
  return !wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return cancelled; });
}

void ChimePlayer::PlayChime(bool hour, unsigned value) {
  platform::SoundDevice* device = platform::Current().sound;
  Start([device, hour, value](Control& control) {
    if (device == nullptr || !control.SleepFor(kStartPauseMs)) return;
    std::vector<std::uint8_t> image = BuildChime(hour, value);
    if (image.empty()) return;
    device->PlayWaveImage(image);
    const bool playedOut = control.SleepFor(WaveImageDurationMs(image) + kAfterChimeMs);
    image = {};
    // A cancelled worker is followed at once by the next chime, which
    // trims after itself.
    if (playedOut) platform::TrimWorkingSet();
  });
}

void ChimePlayer::PlayFile(const std::string& path) {
  platform::SoundDevice* device = platform::Current().sound;
  Start([device, path](Control& control) {
    if (device != nullptr && control.SleepFor(kStartPauseMs)) device->PlayWaveFile(path);
  });
}

void ChimePlayer::StopChime() {
  if (!worker_.joinable()) return;
  {
    std::lock_guard lock(control_->mutex);
    control_->cancelled = true;
  }
  control_->wake.notify_all();
  worker_.join();
  control_.reset();
}

void ChimePlayer::Start(std::function<void(Control&)> work) {
  StopChime();
  control_ = std::make_shared<Control>();
  worker_ = std::thread([control = control_, work = std::move(work)] { work(*control); });
}

}  // namespace nv
