#pragma once

#include <cstdio>
#include <string>

namespace nv::cli {

// What every command works with: where the library is, how questions are
// answered and where output goes. The moment to evaluate at is the installed
// clock (DateTime::Now), which --now fixes.
struct CliContext {
  std::string programFolder;  // with its trailing separator
  std::string libraryPath;
  bool assumeYes = false;
  std::FILE* out = stdout;
  std::FILE* err = stderr;
};

// Prints "norvantis-cli: " and the message on the error stream; returns
// kExitFailed.
int Fail(const CliContext& context, const std::string& message);
// The same for a storage error code, with its message ("The library is
// corrupted.") or, for codes the program keeps silent, words of our own;
// `where` ("record 17") leads the message when not empty.
int FailStorage(const CliContext& context, int code, const std::string& where = {});

}  // namespace nv::cli
