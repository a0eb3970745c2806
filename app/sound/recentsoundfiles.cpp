/*
 * Keeps the recently chosen sound files as a list in memory, read from and written back to the
 * settings store section "RecentSoundFiles", where value FileN holds the Nth entry. Load drops
 * entries that no longer exist, are folders or repeat an earlier one. Add changes only the
 * in-memory list. Nothing reaches the store until Save runs.
 */
#include "app/sound/recentsoundfiles.h"

#include <algorithm>
#include <string>

#include "platform/api/services.h"

namespace nv {

namespace {

constexpr const char* kSection = "RecentSoundFiles";

std::string ValueName(int number) { return "File" + std::to_string(number); }

bool IsUsableFile(const std::string& path) {
  platform::FileSystem& files = *platform::Current().files;
  return !path.empty() && files.FileExists(path) && !files.FolderExists(path);
}

}  // namespace

RecentSoundFiles RecentSoundFiles::Load() {
  const platform::SettingsStore& store = *platform::Current().settings;
  RecentSoundFiles list;
  for (int number = 1; number <= kMaxFiles; ++number) {
    const std::string path = store.String(kSection, ValueName(number), std::string());
    // The linear search keeps the first occurrence: if File2 and File7 hold the same path, only
    // the File2 entry is kept, in its place.
    if (IsUsableFile(path) && std::find(list.paths_.begin(), list.paths_.end(), path) == list.paths_.end()) {
      list.paths_.push_back(path);
    }
  }
  return list;
}

int RecentSoundFiles::Add(const std::string& path) {
  const auto listed = std::find(paths_.begin(), paths_.end(), path);
  // A path already listed keeps its place and is not moved to the front; its index is returned so
  // the caller can select it.
  if (listed != paths_.end()) return static_cast<int>(listed - paths_.begin());
  paths_.insert(paths_.begin(), path);
  // With 15 entries, inserting a 16th at the front pushes the oldest to index 15, and the resize
  // drops it.
  if (paths_.size() > static_cast<std::size_t>(kMaxFiles)) paths_.resize(kMaxFiles);
  return 0;
}

void RecentSoundFiles::Save() const {
  platform::SettingsStore& store = *platform::Current().settings;
  for (int number = 1; number <= kMaxFiles; ++number) {
    const auto index = static_cast<std::size_t>(number - 1);
    if (index < paths_.size()) {
      store.SetString(kSection, ValueName(number), paths_[index]);
    } else {
      // Values past the end are removed, so a list that shrank from 15 to 12 entries leaves no old
      // File13 to File15 behind for the next Load.
      store.Remove(kSection, ValueName(number));
    }
  }
}

}  // namespace nv
