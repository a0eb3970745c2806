#pragma once

#include <cstdio>

#include "platform/api/messageboxes.h"

namespace nv::cli {

// Message boxes for a terminal: every message goes to the error stream as one
// line. A question cannot wait for an answer in a script, so it is answered
// at once: Yes (or OK) when the user gave --yes, otherwise No (or Cancel),
// which makes the operation that asked refuse. The line says which.
class TerminalMessageBoxes : public platform::MessageBoxes {
 public:
  TerminalMessageBoxes(std::FILE* err, bool assumeYes) : err_(err), assumeYes_(assumeYes) {}

  platform::MessageAnswer Show(const platform::MessageRequest& request) override;
  // No sound from a command-line tool; the message itself follows.
  void ErrorBeep() override {}

 private:
  std::FILE* err_;
  bool assumeYes_;
};

}  // namespace nv::cli
