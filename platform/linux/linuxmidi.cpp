#include "platform/linux/linuxmidi.h"

#include <fluidsynth.h>

#include <QMetaObject>
#include <QObject>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <utility>
#include <vector>

namespace nv::platform {

namespace {

// General MIDI sound fonts of the distribution, best first: TimGM6mb is
// small (6 MB, loads in a blink) and sounds decent; the others are what
// other packages may have installed instead.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

// Outputs that reach the desktop's sound server or the sound card, in that
// order. FluidSynth's other drivers are never tried: JACK may start a sound
// server of its own, and the file driver writes into the working folder.
constexpr const char* kAudioDrivers[] = {"pipewire", "pulseaudio", "alsa"};

// FluidSynth's default gain (0.2) leaves General MIDI files far quieter
// than the wave sounds next to them.
constexpr double kSynthGain = 0.5;

// A reminder tune is a few kilobytes; anything this large is not one and is
// not read into memory.
constexpr std::uintmax_t kMaxMidiFileSize = 8u << 20;

constexpr std::size_t kRiffHeaderSize = 12;  // "RIFF", size, form type
constexpr std::size_t kChunkHeaderSize = 8;

std::uint32_t Le32(const char* at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(at[i]);
  return value;
}

// An RMI file is a Standard MIDI File wrapped in a RIFF form "RMID" whose
// "data" chunk holds it; FluidSynth reads only the bare file.
std::vector<char> UnwrapRmid(const std::vector<char>& riff) {
  for (std::size_t at = kRiffHeaderSize; at + kChunkHeaderSize <= riff.size();) {
    const std::uint32_t size = Le32(&riff[at + 4]);
    const std::size_t body = at + kChunkHeaderSize;
    if (size > riff.size() - body) break;
    if (std::memcmp(&riff[at], "data", 4) == 0) {
      return std::vector<char>(riff.begin() + static_cast<std::ptrdiff_t>(body),
                               riff.begin() + static_cast<std::ptrdiff_t>(body + size));
    }
    at = body + size + (size & 1u);
  }
  return {};
}

// The Standard MIDI File in `path`, unwrapped from an RMI form; empty when
// the file cannot be read or is neither.
std::vector<char> ReadStandardMidi(const std::string& path) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kMaxMidiFileSize) return {};
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= kRiffHeaderSize && std::memcmp(bytes.data(), "RIFF", 4) == 0 &&
      std::memcmp(&bytes[8], "RMID", 4) == 0) {
    bytes = UnwrapRmid(bytes);
  }
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "MThd", 4) != 0) return {};
  return bytes;
}

// FluidSynth writes its complaints (no sound server, no sound card) to the
// standard error stream; for the program a sound that cannot play is quiet.
void SilenceFluidSynthLog() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (int level : {FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
      fluid_set_log_function(level, nullptr, nullptr);
    }
  });
}

class FluidMidiSequence : public MidiSequence {
 public:
  FluidMidiSequence(std::vector<char> smf, fluid_settings_t* settings, fluid_synth_t* synth)
      : smf_(std::move(smf)), settings_(settings), synth_(synth) {}

  ~FluidMidiSequence() override {
    StopOutput();
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    // The audio thread is gone now; notifier_, destroyed next, drops any
    // completion call still queued.
  }

  int PlayFromStart(std::function<void()> onFinished) override {
    StopOutput();
    ++generation_;
    player_ = new_fluid_player(synth_);
    if (player_ == nullptr || fluid_player_add_mem(player_, smf_.data(), smf_.size()) != FLUID_OK ||
        fluid_player_play(player_) != FLUID_OK) {
      StopOutput();
      return kSoundFileUnreadable;
    }
    endReported_ = false;
    silenceReported_ = false;
    onFinished_ = std::move(onFinished);
    if (!OpenOutput()) {
      StopOutput();
      return kSoundNoOutput;
    }
    return kSoundOk;
  }

  void Stop() override { StopOutput(); }

 private:
  bool OpenOutput() {
    for (const char* driver : kAudioDrivers) {
      if (fluid_settings_setstr(settings_, "audio.driver", driver) != FLUID_OK) continue;
      driver_ = new_fluid_audio_driver2(settings_, &FluidMidiSequence::Render, this);
      if (driver_ != nullptr) return true;
    }
    return false;
  }

  // Deleting the driver joins its audio thread, so after it nothing renders
  // and the player may go.
  void StopOutput() {
    if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
    driver_ = nullptr;
    if (player_ != nullptr) {
      fluid_player_stop(player_);
      delete_fluid_player(player_);
    }
    player_ = nullptr;
    fluid_synth_all_sounds_off(synth_, -1);
    onFinished_ = nullptr;
  }

  // On the audio thread.
  static int Render(void* data, int len, int nfx, float* fx[], int nout, float* out[]) {
    auto* self = static_cast<FluidMidiSequence*>(data);
    int result = FLUID_FAILED;
    if (nfx == 0 && nout >= 2) {
      // Drivers other than JACK give no effect buffers: mix reverb and
      // chorus into the dry ones.
      float* mixed[4] = {out[0], out[1], out[0], out[1]};
      result = fluid_synth_process(self->synth_, len, 4, mixed, nout, out);
    } else {
      result = fluid_synth_process(self->synth_, len, nfx, fx, nout, out);
    }
    self->NoticeTheEnd();
    return result;
  }

  // On the audio thread. The sequence has ended when the player passes the
  // last event; the player itself reports "done" only once every voice has
  // died away, seconds later with long release times. The end is reported
  // at once, so a repetition waits only its pause; the output stays open
  // until the voices are silent and goes then.
  void NoticeTheEnd() {
    const int status = fluid_player_get_status(player_);
    const int totalTicks = fluid_player_get_total_ticks(player_);
    const bool eventsOver = status == FLUID_PLAYER_DONE ||
                            (totalTicks > 0 && fluid_player_get_current_tick(player_) >= totalTicks);
    if (eventsOver && !endReported_.exchange(true)) {
      Post([this](int generation) { Finished(generation); });
    }
    if (status == FLUID_PLAYER_DONE && !silenceReported_.exchange(true)) {
      Post([this](int generation) { RungOut(generation); });
    }
  }

  // Queues `call` for the user-interface thread with the current play's
  // number: a report from an earlier play, still queued when the file was
  // started again, is stale and ignored.
  template <typename Call>
  void Post(Call call) {
    const int generation = generation_;
    QMetaObject::invokeMethod(
        &notifier_, [call, generation] { call(generation); }, Qt::QueuedConnection);
  }

  // On the user-interface thread.
  void Finished(int generation) {
    if (generation != generation_) return;
    std::function<void()> done = std::exchange(onFinished_, nullptr);
    if (done) done();
  }

  void RungOut(int generation) {
    if (generation == generation_) StopOutput();
  }

  std::vector<char> smf_;
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
  fluid_player_t* player_ = nullptr;
  fluid_audio_driver_t* driver_ = nullptr;
  std::function<void()> onFinished_;
  std::atomic<bool> endReported_{false};
  std::atomic<bool> silenceReported_{false};
  std::atomic<int> generation_{0};
  // Receives the completion calls on the thread that opened the file.
  QObject notifier_;
};

}  // namespace

std::string GeneralMidiSoundFont() {
  for (const char* font : kSoundFonts) {
    std::error_code error;
    if (std::filesystem::is_regular_file(font, error)) return font;
  }
  return {};
}

int OpenFluidMidi(const std::string& path, std::unique_ptr<MidiSequence>* sequence) {
  SilenceFluidSynthLog();
  std::vector<char> smf = ReadStandardMidi(path);
  if (smf.empty()) return kSoundFileUnreadable;
  const std::string font = GeneralMidiSoundFont();
  if (font.empty()) return kSoundNoSoundFont;

  fluid_settings_t* settings = new_fluid_settings();
  if (settings == nullptr) return kSoundNoOutput;
  fluid_settings_setnum(settings, "synth.gain", kSynthGain);
  fluid_synth_t* synth = new_fluid_synth(settings);
  if (synth == nullptr) {
    delete_fluid_settings(settings);
    return kSoundNoOutput;
  }
  if (fluid_synth_sfload(synth, font.c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    return kSoundNoSoundFont;
  }
  *sequence = std::make_unique<FluidMidiSequence>(std::move(smf), settings, synth);
  return kSoundOk;
}

}  // namespace nv::platform
