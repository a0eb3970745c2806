/*
 * Reports the program folder path given at construction, returned exactly as given, trailing slash
 * included.
 */
#pragma once

#include <string>
#include <utility>

#include "platform/api/programfolder.h"

namespace nv::testing {

class FixedProgramFolder : public platform::ProgramFolder {
 public:
  explicit FixedProgramFolder(std::string path) : path_(std::move(path)) {}
  [[nodiscard]] std::string Path() const override { return path_; }

 private:
  std::string path_;
};

}  // namespace nv::testing
