#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nv::platform {

// The per-user settings store: named sections holding integer, string and
// binary values. Each value keeps its kind; asking for another kind than the
// one stored gives nothing.
class SettingsStore {
 public:
  virtual ~SettingsStore() = default;

  [[nodiscard]] virtual std::optional<std::int32_t> GetInt(
      const std::string& section, const std::string& name) const = 0;
  [[nodiscard]] virtual std::optional<std::string> GetString(
      const std::string& section, const std::string& name) const = 0;
  [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> GetBinary(
      const std::string& section, const std::string& name) const = 0;

  virtual void SetInt(const std::string& section, const std::string& name,
                      std::int32_t value) = 0;
  virtual void SetString(const std::string& section, const std::string& name,
                         const std::string& value) = 0;
  virtual void SetBinary(const std::string& section, const std::string& name,
                         const std::vector<std::uint8_t>& value) = 0;

  virtual void Remove(const std::string& section, const std::string& name) = 0;
  // Writes pending changes to permanent storage.
  virtual void Sync() = 0;

  [[nodiscard]] std::int32_t Int(const std::string& section, const std::string& name,
                                 std::int32_t fallback) const {
    return GetInt(section, name).value_or(fallback);
  }
  [[nodiscard]] std::string String(const std::string& section, const std::string& name,
                                   const std::string& fallback) const {
    return GetString(section, name).value_or(fallback);
  }
};

// The store's identity on every platform.
inline constexpr const char* kSettingsCompany = "Tessaly";
inline constexpr const char* kSettingsProfile = "Norvantis Pro";

}  // namespace nv::platform
