#include "platform/linux/linuxprogramfolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace nv::platform {
namespace {

namespace fs = std::filesystem;

// The folder below the per-user data folder.
constexpr const char* kDataFolderName = "Norvantis Pro";

// Installed programs live here; even when the user may write there (root),
// the library must not land beside system binaries.
constexpr const char* kSystemFolders[] = {"/usr/", "/bin/", "/sbin/", "/lib/", "/lib64/"};

std::string WithTrailingSlash(std::string path) {
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string RunningExecutable() {
  std::error_code error;
  const fs::path path = fs::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

bool IsSystemFolder(const std::string& folder) {
  for (const char* prefix : kSystemFolders) {
    if (folder.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// The executable's folder when it may hold the program's files.
std::string PortableFolder(const std::string& executablePath) {
  if (executablePath.empty() || executablePath.front() != '/') return {};
  const std::string folder = WithTrailingSlash(fs::path(executablePath).parent_path().string());
  if (IsSystemFolder(folder) || access(folder.c_str(), W_OK) != 0) return {};
  return folder;
}

std::string UserHome() {
  std::string home = Environment("HOME");
  if (!home.empty()) return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? std::string(entry->pw_dir) : std::string();
}

// $XDG_DATA_HOME/Norvantis Pro/, created when missing. The XDG base-directory
// rules say a relative XDG_DATA_HOME is to be ignored.
std::string UserDataFolder() {
  std::string base = Environment("XDG_DATA_HOME");
  if (base.empty() || base.front() != '/') {
    const std::string home = UserHome();
    if (home.empty()) return {};
    base = WithTrailingSlash(home) + ".local/share";
  }
  const fs::path folder = fs::path(base) / kDataFolderName;
  std::error_code error;
  fs::create_directories(folder, error);
  if (!fs::is_directory(folder, error)) return {};
  return WithTrailingSlash(folder.string());
}

std::string ChooseFolder(const std::string& executablePath) {
  const std::string home = Environment("NORVANTIS_HOME");
  if (!home.empty()) return WithTrailingSlash(home);
  const std::string portable = PortableFolder(executablePath);
  if (!portable.empty()) return portable;
  return UserDataFolder();
}

}  // namespace

LinuxProgramFolder::LinuxProgramFolder() : LinuxProgramFolder(RunningExecutable()) {}

LinuxProgramFolder::LinuxProgramFolder(const std::string& executablePath) : path_(ChooseFolder(executablePath)) {}

}  // namespace nv::platform
