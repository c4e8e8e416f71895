/*
 * Picks the program's data folder and the user's data folder. The program folder depends on
 * whether the executable, read through /proc/self/exe and resolved, lies under the build folder
 * fixed at compile time. The user folder comes from XDG_DATA_HOME, else HOME, else the password
 * entry, else /tmp.
 */
#include "platform/core/folders.h"

#include <climits>
#include <cstdlib>

#include <pwd.h>
#include <unistd.h>

// The three paths come from the build (platform/core/library.cmake).
#ifndef QUORVIN_BUILD_DIR
#error "QUORVIN_BUILD_DIR must be defined by the build"
#endif

namespace {

std::string WithSlash(std::string path) {
  // An empty path becomes "/".
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string Resolved(const std::string& path) {
  char buf[PATH_MAX];
  // When realpath fails, for a missing path for one, the path is compared as given.
  return ::realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string ExecutablePath() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string HomeFolder() {
  if (const char* h = std::getenv("HOME"); h && h[0] == '/') return h;
  if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/tmp";
}

}  // namespace

bool IsInBuildTree(const std::string& executablePath) {
  if (executablePath.empty()) return false;
  std::string build = WithSlash(Resolved(QUORVIN_BUILD_DIR));
  std::string exe = Resolved(executablePath);
  // The build path ends in '/', so /src/build2/app does not count as inside /src/build.
  return exe.compare(0, build.size(), build) == 0;
}

std::string ProgramDataFolder() {
  if (IsInBuildTree(ExecutablePath())) return WithSlash(QUORVIN_SOURCE_DATA_DIR);
  return WithSlash(QUORVIN_INSTALL_DATA_DIR);
}

std::string UserDataFolder() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') return WithSlash(x) + "quorvin/";
  return WithSlash(HomeFolder()) + ".local/share/quorvin/";
}
