/*
 * Installs generated TrueType and OpenType files into the user's font folder, and adds and removes
 * test fonts that live only in this process. The profile and key set by SetFontInstallProfile are
 * shared by every function here, so they must be set before anything can be recorded. Installed
 * targets are kept as one newline-separated text value, which ReadInstalled and WriteInstalled
 * rewrite whole on each change. Test fonts are written to the "TTFiles" section before they are
 * added and tracked in an in-memory map until removed. CleanLeftTestFonts clears entries that a
 * previous run left behind.
 */
#include "ui/font_install.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "files/font_list.h"
#include "model/font/font.h"
#include "platform/core/file_helpers.h"
#include "platform/core/profile.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/gdi/app_fonts.h"
#include "ui/msg_dialogs.h"

namespace {

constexpr uint32_t kStringOk = 56006;
constexpr uint32_t kStringAlreadyInstalled = 64150;
constexpr uint32_t kStringForeignFile = 64151;
constexpr uint32_t kStringUntitled = 64152;

constexpr const char* kInstalledSection = "InstalledFonts";
constexpr const char* kInstalledValue = "Files";
constexpr const char* kTestSection = "TTFiles";

// Both are set only by SetFontInstallProfile. A null profile turns every read into an empty list
// and every write into nothing.
Profile* installProfile = nullptr;
std::string installKeyPath;

// The test fonts added and not yet removed: face name -> file.
std::map<std::string, std::string>& TestFonts() {
  // A function-local static, built on first use, that holds the faces AddTestFont added in this
  // run.
  static std::map<std::string, std::string> fonts;
  return fonts;
}

std::string Section(const char* name) {
  // For example, a key "App\\Q" gives "App\\Q\\InstalledFonts"; an empty key gives the bare
  // section name.
  return installKeyPath.empty() ? std::string(name) : installKeyPath + "\\" + name;
}

// The list of installed files: one path a line in one text value (paths
// differ in case where profile value names would not).
std::vector<std::string> ReadInstalled() {
  std::vector<std::string> files;
  std::string text;
  if (installProfile == nullptr || !installProfile->ReadText(Section(kInstalledSection), kInstalledValue, text))
    return files;
  // Empty lines are skipped, so a trailing newline adds no entry: "a\nb\n" yields {"a", "b"}.
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    if (end > at) files.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return files;
}

void WriteInstalled(const std::vector<std::string>& files) {
  if (installProfile == nullptr) return;
  std::string text;
  for (const std::string& file : files) text += file + "\n";
  // An empty list removes the value instead of storing empty text. Either way the profile is saved
  // at once.
  if (files.empty()) installProfile->DeleteValue(Section(kInstalledSection), kInstalledValue);
  else installProfile->WriteText(Section(kInstalledSection), kInstalledValue, text);
  installProfile->Save();
}

// This is an exact string match against the stored targets, with no case folding or path
// resolution.
bool IsOurs(const std::string& path) {
  const std::vector<std::string> files = ReadInstalled();
  return std::find(files.begin(), files.end(), path) != files.end();
}

std::string FileName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// If realpath fails, for example because the target does not exist yet, the path comes back
// unchanged and the comparison falls back to plain string equality.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// This creates every prefix that ends before a '/', plus the whole path, and ignores failures such
// as existing folders. For "/a/b" it tries "/a" and then "/a/b"; starting at 1 skips the root
// slash.
void MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at)
    if (at == folder.size() || folder[at] == '/') ::mkdir(folder.substr(0, at).c_str(), 0755);
}

void ShowMessage(const std::string& text, CWnd* parent) {
  CMsgDlg dialog(parent);
  dialog.m_text = text;
  dialog.m_okText = std::string(GetStringText(kStringOk));
  // Clearing the cancel text leaves the dialog with the OK button only.
  dialog.m_cancelText.clear();
  dialog.DoModal();
}

// Copies the source's bytes into the target through the safe save: the
// target is replaced only when every byte arrived. 0 or an errno.
int CopyFontFile(const std::string& source, const std::string& target) {
  const int in = OpenRegularFile(source.c_str(), O_RDONLY | O_CLOEXEC, 0);
  if (in < 0) return errno != 0 ? errno : EIO;
  // errno is cleared first so that a failure that sets no errno is not blamed on an older value.
  errno = 0;
  const int32_t saved = SaveFileSafely(target.c_str(), [in](int out) {
    char buffer[65536];
    for (;;) {
      const ssize_t got = ::read(in, buffer, sizeof buffer);
      if (got == 0) return true;
      if (got < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      // The write loop continues until the whole chunk is written, and it retries after EINTR.
      for (ssize_t done = 0; done < got;) {
        const ssize_t put = ::write(out, buffer + done, size_t(got - done));
        if (put < 0) {
          if (errno == EINTR) continue;
          return false;
        }
        done += put;
      }
    }
  });
  // errno is captured before close, which could overwrite it. A failed save with errno still 0 is
  // reported as EIO.
  const int error = errno;
  ::close(in);
  return saved == kSaveFileOk ? 0 : error != 0 ? error : EIO;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Whether the path names a test font's file directly inside the folder.
bool IsTestFontFile(const std::string& path, std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  if (folder.size() < 2 || path.size() != folder.size() + 11 || path.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = path.substr(folder.size());
  if (name.compare(0, 3, "qvs") != 0) return false;
  for (size_t i = 3; i < 7; ++i)
    if (!IsHexDigit(name[i])) return false;
  const std::string extension = name.substr(7);
  return extension == ".ttf" || extension == ".otf";
}

std::string FourDigits(uint32_t number) {
  char digits[8];
  // Only the low 16 bits are used: 0x12345 gives "2345", and 10 gives "000A".
  std::snprintf(digits, sizeof digits, "%04X", unsigned(number & 0xFFFF));
  return digits;
}

}  // namespace

void SetFontInstallProfile(Profile* profile, std::string applicationKey) {
  installProfile = profile;
  installKeyPath = std::move(applicationKey);
}

std::string InstallFaceName(const FONT& font) {
  const FONT_INFO& info = font.info;
  const char* name = info.full_name != nullptr && info.full_name[0] != 0     ? info.full_name
                     : info.menu_name != nullptr && info.menu_name[0] != 0   ? info.menu_name
                     : info.family_name != nullptr && info.family_name[0] != 0 ? info.family_name
                                                                               : nullptr;
  std::string face = name != nullptr ? std::string(name) : std::string(GetStringText(kStringUntitled));
  // The name is cut to 31 bytes.
  if (face.size() > 31) face.resize(31);
  return face;
}

int32_t InstallFonts(const FONT& font, const std::string& path, CWnd* parent) {
  const int32_t format = FONT_LIST::FormatFromExtension(path.c_str());
  // Only format codes 3 and 6 pass this check.
  if (format != 3 && format != 6) return -1;
  std::string family, style;
  if (!QueryFontFileNames(path, &family, &style)) return -1;
  const std::string folder = UserFontFolder();
  if (folder.empty()) return -1;
  const std::string target = folder + FileName(path);
  // When the file already sits at its target, the copy and the foreign-file check are both
  // skipped.
  const bool inPlace = Canonical(target) == Canonical(path);

  // A font of this family and style the system lists already is not
  // installed over; the file that holds it is named.
  const std::string holder = FindFontFile(family, style, path);
  if (!holder.empty()) {
    ShowMessage(FormatString(kStringAlreadyInstalled, {InstallFaceName(font), PathToScreenText(holder)}), parent);
    return -1;
  }
  // Another file of that name in the folder is the user's, not ours.
  struct stat info {};
  // lstat counts any entry at the target, including a symbolic link.
  if (!inPlace && ::lstat(target.c_str(), &info) == 0 && !IsOurs(target)) {
    ShowMessage(FormatString(kStringForeignFile, {PathToScreenText(target)}), parent);
    return -1;
  }
  if (!inPlace) {
    MakeFolders(folder.substr(0, folder.size() - 1));
    if (const int error = CopyFontFile(path, target); error != 0) return error;
  }
  // A reinstall over a listed target does not add the target to the list twice.
  if (!IsOurs(target)) {
    std::vector<std::string> files = ReadInstalled();
    files.push_back(target);
    WriteInstalled(files);
  }
  AddApplicationFont(target);
  RescanFontFolder(folder);
  return 0;
}

int32_t UninstallFont(const std::string& installedPath) {
  std::vector<std::string> files = ReadInstalled();
  auto found = std::find(files.begin(), files.end(), installedPath);
  if (found == files.end()) return -1;
  ::unlink(installedPath.c_str());
  files.erase(found);
  WriteInstalled(files);
  RemoveApplicationFont(installedPath);
  const size_t slash = installedPath.rfind('/');
  if (slash != std::string::npos) RescanFontFolder(installedPath.substr(0, slash + 1));
  return 0;
}

std::vector<std::string> InstalledByUs() { return ReadInstalled(); }

bool AddTestFont(const std::string& faceName, const std::string& path) {
  // Recorded before it is added: a run that ends now leaves a name for the
  // next start to clean up.
  if (installProfile != nullptr) {
    installProfile->WriteText(Section(kTestSection), faceName, path);
    installProfile->Save();
  }
  // If the add fails, the record written just above is taken back so that no stale name stays in
  // the profile.
  if (!AddApplicationFont(path)) {
    if (installProfile != nullptr) {
      installProfile->DeleteValue(Section(kTestSection), faceName);
      installProfile->Save();
    }
    return false;
  }
  TestFonts()[faceName] = path;
  return true;
}

void RemoveTestFont(const std::string& faceName) {
  auto found = TestFonts().find(faceName);
  if (found == TestFonts().end()) return;
  // The face is taken out of the process before its file is unlinked. Faces that this run did not
  // add are ignored.
  RemoveApplicationFont(found->second);
  ::unlink(found->second.c_str());
  TestFonts().erase(found);
  if (installProfile != nullptr) {
    installProfile->DeleteValue(Section(kTestSection), faceName);
    installProfile->Save();
  }
}

void RemoveAllTestFonts() {
  while (!TestFonts().empty()) RemoveTestFont(TestFonts().begin()->first);
}

int32_t CleanLeftTestFonts(const std::string& folder) {
  if (installProfile == nullptr) return 0;
  const std::string section = Section(kTestSection);
  // All names are read before any are deleted, so deleting values does not disturb the loop over
  // them.
  const std::vector<std::string> names = installProfile->ValueNames(section);
  int32_t removed = 0;
  for (const std::string& name : names) {
    std::string path;
    // Each value goes, whatever it holds; only a text naming a test font's
    // file is acted upon.
    if (installProfile->ReadText(section, name, path) && IsTestFontFile(path, folder) && ::unlink(path.c_str()) == 0)
      ++removed;
    installProfile->DeleteValue(section, name);
  }
  // The profile is saved only when the section held something.
  if (!names.empty()) installProfile->Save();
  return removed;
}

std::string TestFontPath(const std::string& folder, uint32_t number, const char* extension) {
  // The folder is joined as given, so it needs its trailing '/' for the file to land inside it and
  // match IsTestFontFile. For example, 0x1F with ".ttf" gives folder + "qvs001F.ttf".
  return folder + "qvs" + FourDigits(number) + extension;
}

std::string TestFontFaceName(uint32_t number) { return "QVSFNT" + FourDigits(number); }
