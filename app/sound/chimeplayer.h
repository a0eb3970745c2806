#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace nv {

// The desktop clock's chimes: the hour chime (a beginning, one strike per
// hour, an ending, joined from the pack "DSound.dll"), the quarter chimes,
// or a sound file of the user's. One per process.
//
// Each chime runs on a worker thread of its own, the program's only one: it
// reads the pack, builds the wave image, hands it to the sound device and
// sleeps while it plays, then frees the image and trims the heap. At most
// one worker exists; a new chime first stops the old one. A thread cannot be
// killed safely here, so stopping is cooperative: the worker sleeps on a
// condition variable that StopChime signals, and StopChime joins it.
// The sound device copies the image, so the sound that is already playing
// never depends on the worker's memory.
class ChimePlayer {
 public:
  ChimePlayer() = default;
  ~ChimePlayer();
  ChimePlayer(const ChimePlayer&) = delete;
  ChimePlayer& operator=(const ChimePlayer&) = delete;

  // The hour chime for hour `value` (0..23) when `hour`, else the quarter
  // chime for minute `value` (15, 30 or 45; other minutes stay silent).
  void PlayChime(bool hour, unsigned value);
  // A wave file chosen by the user instead of the built-in chimes.
  void PlayFile(const std::string& path);
  // Ends the worker, if any, and waits for it; it frees its image on the way.
  void StopChime();

  [[nodiscard]] bool WorkerRunning() const { return worker_.joinable(); }

 private:
  // What the user-interface thread and the worker share.
  struct Control {
    std::mutex mutex;
    std::condition_variable wake;
    bool cancelled = false;

    // Sleeps `ms` unless cancelled first; false when cancelled.
    bool SleepFor(std::uint64_t ms);
  };

  void Start(std::function<void(Control&)> work);

  std::thread worker_;
  std::shared_ptr<Control> control_;
};

}  // namespace nv
