/*
 * Keeps settings in a map keyed by section and name, and each value is tagged as an integer, a
 * string or binary data. A setter replaces any earlier value under the same key, whatever its
 * kind. A getter returns a value only when the stored kind matches the kind it asks for. Sync
 * stores nothing and only counts its calls.
 */
#pragma once

#include <map>
#include <utility>
#include <variant>

#include "platform/api/settingsstore.h"

namespace nv::testing {

// A settings store in memory; values keep their kind as in the real one.
class MemorySettings : public platform::SettingsStore {
 public:
  using Value = std::variant<std::int32_t, std::string, std::vector<std::uint8_t>>;

  [[nodiscard]] std::optional<std::int32_t> GetInt(const std::string& section,
                                                   const std::string& name) const override {
    return Get<std::int32_t>(section, name);
  }
  [[nodiscard]] std::optional<std::string> GetString(const std::string& section,
                                                     const std::string& name) const override {
    return Get<std::string>(section, name);
  }
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> GetBinary(
      const std::string& section, const std::string& name) const override {
    return Get<std::vector<std::uint8_t>>(section, name);
  }
  void SetInt(const std::string& section, const std::string& name, std::int32_t value) override {
    values_[{section, name}] = value;
  }
  void SetString(const std::string& section, const std::string& name,
                 const std::string& value) override {
    values_[{section, name}] = value;
  }
  void SetBinary(const std::string& section, const std::string& name,
                 const std::vector<std::uint8_t>& value) override {
    values_[{section, name}] = value;
  }
  void Remove(const std::string& section, const std::string& name) override {
    values_.erase({section, name});
  }
  // The count lets a test check how often the code asked for the settings to be flushed.
  void Sync() override { ++syncs_; }

  [[nodiscard]] int SyncCount() const { return syncs_; }
  [[nodiscard]] bool Contains(const std::string& section, const std::string& name) const {
    return values_.count({section, name}) != 0;
  }

 private:
  template <typename T>
  std::optional<T> Get(const std::string& section, const std::string& name) const {
    auto it = values_.find({section, name});
    // A missing key and a key of another kind both give nullopt, e.g. after SetString("s", "n",
    // "5"), GetInt("s", "n") is empty rather than 5.
    if (it == values_.end() || !std::holds_alternative<T>(it->second)) return std::nullopt;
    return std::get<T>(it->second);
  }

  std::map<std::pair<std::string, std::string>, Value> values_;
  int syncs_ = 0;
};

}  // namespace nv::testing
