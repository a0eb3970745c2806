#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/hotkeys.h"

namespace nv::testing {

// Global hot keys without a desktop: keeps the registrations in a table,
// refuses the words a test says other programs hold, and lets the test press
// a registered key. Writes down every call ("register 125 0x0241",
// "unregister 125") so a test can check what reached the system.
class FakeHotKeys : public platform::HotKeys {
 public:
  void SetHandler(Handler handler) override { handler_ = std::move(handler); }

  [[nodiscard]] bool Register(int id, platform::HotKeyWord word) override {
    Record("register", id, word);
    if (!available_ || heldElsewhere_.count(word) != 0) return false;
    for (const auto& [otherId, otherWord] : registered_) {
      if (otherId != id && otherWord == word) return false;
    }
    registered_[id] = word;
    return true;
  }

  void Unregister(int id) override {
    Record("unregister", id, 0);
    registered_.erase(id);
  }

  // Another program holds `word`: registering it fails.
  void HoldElsewhere(platform::HotKeyWord word) { heldElsewhere_.insert(word); }
  // The other program let go of `word`.
  void Release(platform::HotKeyWord word) { heldElsewhere_.erase(word); }
  // With false the desktop offers no global keys at all (a Wayland session).
  void SetAvailable(bool available) { available_ = available; }

  // The user presses the keys of `word`: the handler hears the identifier
  // they are registered under. False when no identifier has them.
  bool Press(platform::HotKeyWord word) {
    for (const auto& [id, registeredWord] : registered_) {
      if (registeredWord == word) {
        if (handler_) handler_(id);
        return true;
      }
    }
    return false;
  }

  // The word registered under `id`, 0 when none.
  [[nodiscard]] platform::HotKeyWord RegisteredWord(int id) const {
    const auto found = registered_.find(id);
    return found == registered_.end() ? 0 : found->second;
  }
  [[nodiscard]] std::size_t RegisteredCount() const { return registered_.size(); }
  [[nodiscard]] const std::vector<std::string>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }

 private:
  void Record(const char* what, int id, platform::HotKeyWord word) {
    char line[48];
    if (word != 0) {
      std::snprintf(line, sizeof line, "%s %d 0x%04x", what, id, static_cast<unsigned>(word));
    } else {
      std::snprintf(line, sizeof line, "%s %d", what, id);
    }
    log_.emplace_back(line);
  }

  std::map<int, platform::HotKeyWord> registered_;
  std::set<platform::HotKeyWord> heldElsewhere_;
  std::vector<std::string> log_;
  Handler handler_;
  bool available_ = true;
};

}  // namespace nv::testing
