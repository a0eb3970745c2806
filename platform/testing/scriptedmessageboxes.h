#pragma once

#include <deque>
#include <vector>

#include "platform/api/messageboxes.h"

namespace nv::testing {

// Answers message boxes from a script and records every box shown. With the
// script empty it answers the box's first button (OK or Yes).
class ScriptedMessageBoxes : public platform::MessageBoxes {
 public:
  void Answer(platform::MessageAnswer answer) { script_.push_back(answer); }

  platform::MessageAnswer Show(const platform::MessageRequest& request) override {
    shown_.push_back(request);
    if (!script_.empty()) {
      auto answer = script_.front();
      script_.pop_front();
      return answer;
    }
    switch (request.buttons) {
      case platform::MessageButtons::kYesNo:
      case platform::MessageButtons::kYesNoCancel:
        return platform::MessageAnswer::kYes;
      default:
        return platform::MessageAnswer::kOk;
    }
  }
  void ErrorBeep() override { ++beeps_; }

  [[nodiscard]] const std::vector<platform::MessageRequest>& Shown() const { return shown_; }
  [[nodiscard]] int Beeps() const { return beeps_; }
  [[nodiscard]] std::string LastText() const { return shown_.empty() ? std::string() : shown_.back().text; }
  void Clear() { shown_.clear(); beeps_ = 0; script_.clear(); }

 private:
  std::deque<platform::MessageAnswer> script_;
  std::vector<platform::MessageRequest> shown_;
  int beeps_ = 0;
};

}  // namespace nv::testing
