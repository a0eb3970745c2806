#pragma once

#include <string>
#include <vector>

namespace nv {

// The sound files the user chose lately, newest first, as the sound dialogs
// offer them. Kept in the settings store, one full path per value:
//   [RecentSoundFiles]  File1 = newest ... File15 = oldest
// Files that are gone are dropped when the list is read, so the list never
// offers a sound that would only beep.
class RecentSoundFiles {
 public:
  static constexpr int kMaxFiles = 15;

  // Reads the list from the settings store.
  [[nodiscard]] static RecentSoundFiles Load();

  [[nodiscard]] const std::vector<std::string>& Paths() const { return paths_; }
  // Puts `path` first unless it is listed already; the oldest falls off
  // when the list is full. The place of `path` in the list.
  int Add(const std::string& path);
  // Writes the list back, removing the values of entries no longer there.
  void Save() const;

 private:
  std::vector<std::string> paths_;
};

}  // namespace nv
