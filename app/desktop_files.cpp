#include "app/desktop_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/file_helpers.h"

extern char** environ;

namespace {

constexpr const char* kMimeType = "application/x-quorvin-font";

std::string DataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share";
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Makes the folder and its parents (mode 0700 for the ones made here).
void MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at)
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0700);
}

// Writes text to path when it holds something else; true when written.
bool WriteWhenDifferent(const std::string& path, const std::string& text) {
  if (ReadWhole(path) == text) return false;
  MakeFolders(path.substr(0, path.rfind('/')));
  return SaveFileSafely(path.c_str(), text) == kSaveFileOk;
}

// Runs a program of the system's path with arguments, no shell, and waits.
void RunTool(const char* program, const std::string& argument) {
  std::vector<char*> argv{const_cast<char*>(program), const_cast<char*>(argument.c_str()), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  if (posix_spawnp(&child, program, &actions, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    ::waitpid(child, &status, 0);
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The type a globs2 file gives "*.vfb", empty when none.
std::string VfbTypeIn(const std::string& globs2) {
  std::istringstream in(ReadWhole(globs2));
  std::string line;
  while (std::getline(in, line)) {
    // weight:type:pattern[:flags]
    const size_t a = line.find(':');
    if (a == std::string::npos || line[0] == '#') continue;
    const size_t b = line.find(':', a + 1);
    if (b == std::string::npos) continue;
    std::string pattern = line.substr(b + 1);
    const size_t c = pattern.find(':');
    if (c != std::string::npos) pattern.resize(c);
    if (pattern == "*.vfb") return line.substr(a + 1, b - a - 1);
  }
  return std::string();
}

}  // namespace

std::string DesktopFileText(const std::string& executable) {
  // The Exec value quotes the path as the desktop entry rules ask: inside
  // double quotes '"', '`', '$' and '\' take a backslash, the string rule
  // then doubles every backslash, and '%' is written "%%".
  std::string quoted = "\"";
  for (char c : executable) {
    if (c == '\\') quoted += "\\\\\\\\";
    else if (c == '"' || c == '`' || c == '$') quoted += std::string("\\\\") + c;
    else if (c == '%') quoted += "%%";
    else quoted += c;
  }
  quoted += "\"";
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Quorvin\n"
         "GenericName=Font Editor\n"
         "Comment=Draw, space, kern and hint digital type\n"
         "Exec=" + quoted + " %F\n"
         "Terminal=false\n"
         "Categories=Graphics;\n"
         "MimeType=" + std::string(kMimeType) + ";\n";
}

std::string MimePackageText() {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
         "    <comment>Quorvin Font File</comment>\n"
         "    <glob pattern=\"*.vfb\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

std::string ForeignVfbType(const std::string& userDataHome) {
  std::vector<std::string> folders{userDataHome};
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs != nullptr && *dirs != 0 ? dirs : "/usr/local/share:/usr/share";
  std::istringstream in(list);
  std::string folder;
  while (std::getline(in, folder, ':'))
    if (!folder.empty()) folders.push_back(folder);
  for (const std::string& f : folders) {
    const std::string type = VfbTypeIn(f + "/mime/globs2");
    if (!type.empty()) return type == kMimeType ? std::string() : type;
  }
  return std::string();
}

DESKTOP_REGISTRATION RegisterFontFileTypes(const std::string& executable) {
  DESKTOP_REGISTRATION result;
  const std::string home = DataHome();
  if (home.empty() || home[0] != '/') return result;
  // A path the desktop file cannot hold (a line break) gets no entry.
  if (executable.find_first_of("\n\r") == std::string::npos)
    result.desktopWritten = WriteWhenDifferent(home + "/applications/quorvin.desktop", DesktopFileText(executable));
  result.mimeLeftAlone = !ForeignVfbType(home).empty();
  if (!result.mimeLeftAlone)
    result.mimeWritten = WriteWhenDifferent(home + "/mime/packages/quorvin.xml", MimePackageText());
  if (result.mimeWritten) RunTool("update-mime-database", home + "/mime");
  if (result.desktopWritten) RunTool("update-desktop-database", home + "/applications");
  return result;
}
