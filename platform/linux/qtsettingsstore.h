#pragma once

#include <QSettings>

#include <memory>
#include <string>

#include "platform/api/settingsstore.h"

namespace nv::platform {

// The settings store as an INI file through QSettings, by default
// $XDG_CONFIG_HOME/Tessaly/Norvantis Pro.conf; sections are INI groups.
//
// An INI file has no types, so every value is written as text with a tag
// that records its kind and read back only as that kind:
//   Snooze=int:10        a 32-bit signed integer, in decimal
//   Title=str:any text   a string (UTF-8), after the tag exactly as given
//   Font=hex:0a00ff...   binary bytes as lowercase hexadecimal
// A value without a tag (typed in by hand) reads as a string. Names are
// case-sensitive, and '/' in a section or name nests groups as QSettings does.
class QtSettingsStore : public SettingsStore {
 public:
  // The user's store for company "Tessaly" and profile "Norvantis Pro".
  QtSettingsStore();
  // A store in the given INI file (tests, tools).
  explicit QtSettingsStore(const std::string& iniPath);
  ~QtSettingsStore() override;

  [[nodiscard]] std::optional<std::int32_t> GetInt(const std::string& section,
                                                   const std::string& name) const override;
  [[nodiscard]] std::optional<std::string> GetString(const std::string& section,
                                                     const std::string& name) const override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> GetBinary(
      const std::string& section, const std::string& name) const override;

  void SetInt(const std::string& section, const std::string& name, std::int32_t value) override;
  void SetString(const std::string& section, const std::string& name,
                 const std::string& value) override;
  void SetBinary(const std::string& section, const std::string& name,
                 const std::vector<std::uint8_t>& value) override;

  void Remove(const std::string& section, const std::string& name) override;
  void Sync() override;

  // The file the store reads and writes.
  [[nodiscard]] std::string FilePath() const;

 private:
  // The tagged text of a value, or nothing when it is absent.
  [[nodiscard]] std::optional<QString> Raw(const std::string& section, const std::string& name) const;
  void Write(const std::string& section, const std::string& name, const QString& tagged);

  std::unique_ptr<QSettings> settings_;
};

}  // namespace nv::platform
