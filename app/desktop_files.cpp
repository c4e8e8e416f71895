#include "app/desktop_files.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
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

// Caps on what is read: the program's own files are small; a MIME glob
// list of a whole system stays far below its cap.
constexpr size_t kOwnFileLimit = 64 * 1024;
constexpr size_t kGlobsLimit = 16 * 1024 * 1024;

// The marker lines that make a file the program's own: it rewrites such a
// file when it differs, and leaves any other alone.
constexpr const char* kDesktopMarker =
    "# Written by Quorvin, which keeps it up to date while this line is here. Delete the line to keep your own "
    "changes.\n";
constexpr const char* kMimeMarker =
    "<!-- Written by Quorvin, which keeps it up to date while this line is here. Delete the line to keep your own "
    "changes. -->\n";

// The whole of a regular file of at most limit bytes; false for anything
// else (a FIFO or device is refused without waiting, a longer file is not
// read). followLinks false refuses a symbolic link as well.
bool ReadRegularFile(const std::string& path, size_t limit, bool followLinks, std::string* text) {
  int fd = OpenRegularFile(path.c_str(), O_RDONLY | (followLinks ? 0 : O_NOFOLLOW), 0);
  if (fd < 0) return false;
  struct stat info{};
  bool ok = ::fstat(fd, &info) == 0 && info.st_size >= 0 && size_t(info.st_size) <= limit;
  text->clear();
  if (ok) {
    // One byte past the limit tells a file that grew meanwhile.
    text->resize(limit + 1);
    size_t got = 0;
    while (got < text->size()) {
      const ssize_t n = ::read(fd, text->data() + got, text->size() - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      got += size_t(n);
    }
    ok = ok && got <= limit;
    text->resize(ok ? got : 0);
  }
  ::close(fd);
  return ok;
}

// Makes the folder and its parents (mode 0700 for the ones made here).
void MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at)
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0700);
}

// Whether the file's text is the program's own: it carries the marker line,
// or it is exactly what an earlier version wrote (the text without it).
bool IsOurs(const std::string& text, const std::string& marker, const std::string& unmarked) {
  return text.find(marker) != std::string::npos || text == unmarked;
}

// Writes text to path when nothing is there, or when the program's own file
// is there and holds something else; true when written. A link (which would
// lead out of the folder), a FIFO, a device, a folder, a file without the
// marker line or one too long to be ours is left alone.
bool WriteOwnFile(const std::string& path, const std::string& text, const std::string& marker,
                  const std::string& unmarked) {
  struct stat info{};
  if (::lstat(path.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return false;
    std::string current;
    if (!ReadRegularFile(path, kOwnFileLimit, false, &current)) return false;
    if (current == text || !IsOurs(current, marker, unmarked)) return false;
  } else if (errno != ENOENT) {
    return false;
  }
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
  std::string text;
  if (!ReadRegularFile(globs2, kGlobsLimit, true, &text)) return std::string();
  std::istringstream in(text);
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

namespace {

std::string UnmarkedDesktopFileText(const std::string& executable) {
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

std::string MimePackageTextAfter(const std::string& declaration) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + declaration +
         "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
         "  <mime-type type=\"" + std::string(kMimeType) + "\">\n"
         "    <comment>Quorvin Font File</comment>\n"
         "    <glob pattern=\"*.vfb\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

}  // namespace

std::string DesktopFileText(const std::string& executable) {
  return kDesktopMarker + UnmarkedDesktopFileText(executable);
}

std::string MimePackageText() { return MimePackageTextAfter(kMimeMarker); }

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
    result.desktopWritten = WriteOwnFile(home + "/applications/quorvin.desktop", DesktopFileText(executable),
                                         kDesktopMarker, UnmarkedDesktopFileText(executable));
  result.mimeLeftAlone = !ForeignVfbType(home).empty();
  if (!result.mimeLeftAlone)
    result.mimeWritten =
        WriteOwnFile(home + "/mime/packages/quorvin.xml", MimePackageText(), kMimeMarker, MimePackageTextAfter(""));
  if (result.mimeWritten) RunTool("update-mime-database", home + "/mime");
  if (result.desktopWritten) RunTool("update-desktop-database", home + "/applications");
  return result;
}
