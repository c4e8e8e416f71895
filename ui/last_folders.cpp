/*
 * Keeps remembered folders and text histories in one profile section, "Directories", placed under
 * the application key once one is set. SetLastFolderProfile must come first: until it does, every
 * read returns empty and every write does nothing. SetLastFolder stores only the folder part of a
 * file's absolute path, which FullPath builds from the names alone. A history is stored as the
 * numbered values prefix0, prefix1 and so on, plus the current text under the prefix itself.
 * CDirDialog::Browse opens the platform folder picker and limits the choice to an optional root
 * folder.
 */
#include "ui/last_folders.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

#include "platform/core/file_helpers.h"
#include "platform/core/profile.h"
#include "platform/host/common_dialogs.h"

namespace {

// Null until SetLastFolderProfile runs; each public function below checks it before touching the
// profile.
Profile* folderProfile = nullptr;
std::string folderKeyPath;

// The profile writes sub-keys with backslashes, so an application key "App" gives
// "App\Directories".
std::string SectionPath() {
  return folderKeyPath.empty() ? std::string("Directories") : folderKeyPath + "\\Directories";
}

// Doubles the buffer for as long as getcwd reports ERANGE; any other error falls back to "/".
std::string CurrentFolder() {
  std::vector<char> buffer(4096);
  for (;;) {
    if (getcwd(buffer.data(), buffer.size())) return buffer.data();
    if (errno != ERANGE) return "/";
    buffer.resize(buffer.size() * 2);
  }
}

// The absolute form of a path with "." and ".." elements resolved by name
// (the file need not exist).
std::string FullPath(const std::string& path) {
  // A relative path is joined to the working folder. Empty parts and "." are skipped, and ".."
  // drops one part, with nothing dropped at the root: "/a/./b/../c/" gives "/a/c/", and "/../x"
  // gives "/x".
  std::string whole = !path.empty() && path[0] == '/' ? path : CurrentFolder() + "/" + path;
  std::vector<std::string_view> parts;
  std::string_view rest(whole);
  bool endsInSlash = !whole.empty() && whole.back() == '/';
  while (!rest.empty()) {
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (std::string_view part : parts) out.append("/").append(part);
  // An input ending in '/' keeps that slash, and a path that resolves to nothing becomes "/".
  if (out.empty() || endsInSlash) out += "/";
  return out;
}

std::string RightTrimmed(std::string text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  return text;
}

}  // namespace

void SetLastFolderProfile(Profile* profile, std::string applicationKey) {
  folderProfile = profile;
  folderKeyPath = std::move(applicationKey);
}

std::string GetLastFolder(const std::string& key) {
  std::string value;
  // An empty answer means no profile, an empty key or no stored value.
  if (!folderProfile || key.empty() || !folderProfile->ReadText(SectionPath(), key, value)) return {};
  return value;
}

void SetLastFolder(const std::string& filePath, const std::string& key) {
  if (!folderProfile || key.empty()) return;
  std::string folder;
  if (!filePath.empty()) {
    std::string full = FullPath(filePath);
    // Keeps everything up to and including the last '/', so "/x/docs/f.otf" stores "/x/docs/". An
    // empty filePath stores an empty folder.
    folder = full.substr(0, full.rfind('/') + 1);
  }
  folderProfile->WriteText(SectionPath(), key, folder);
}

TEXT_HISTORY GetTextHistory(const std::string& prefix, int32_t limit) {
  TEXT_HISTORY history;
  if (!folderProfile || prefix.empty()) return history;
  for (int32_t i = 0; i < limit; ++i) {
    std::string entry;
    // Reading stops at the first missing or empty numbered value, or after limit values.
    if (!folderProfile->ReadText(SectionPath(), prefix + std::to_string(i), entry) || entry.empty()) break;
    history.entries.push_back(std::move(entry));
  }
  // The current text comes from the value named by the prefix itself and stays empty if that value
  // is absent.
  folderProfile->ReadText(SectionPath(), prefix, history.current);
  return history;
}

void SetTextHistory(const std::string& prefix, const TEXT_HISTORY& history, int32_t limit) {
  if (!folderProfile || prefix.empty()) return;
  const std::string section = SectionPath();
  // An empty entry is skipped without using up a number, so the stored numbers stay contiguous;
  // GetTextHistory stops at the first gap.
  int32_t n = 0;
  for (const std::string& entry : history.entries) {
    if (n >= limit) break;
    if (!entry.empty()) folderProfile->WriteText(section, prefix + std::to_string(n++), entry);
  }
  // What a longer history wrote before ends at its first gap.
  for (int32_t i = n; i < 1000 && folderProfile->DeleteValue(section, prefix + std::to_string(i)); ++i) {
  }
  // An empty current text deletes its value rather than storing "".
  if (history.current.empty()) folderProfile->DeleteValue(section, prefix);
  else folderProfile->WriteText(section, prefix, history.current);
}

void AddHistoryText(std::vector<std::string>& entries, std::string text, int32_t limit) {
  // Text that is empty or all blanks leaves entries unchanged. Only spaces are trimmed, not tabs.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
  auto same = [&](const std::string& entry) {
    return entry.size() == text.size() &&
           std::equal(entry.begin(), entry.end(), text.begin(), [&](char a, char b) { return lower(a) == lower(b); });
  };
  // Earlier entries equal to the text, ignoring ASCII case, are removed, so {"/b", "/A"} plus " /a
  // " gives {"/a", "/b"}.
  entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
  entries.insert(entries.begin(), std::move(text));
  // The list is cut to limit entries, and to at least one even when limit is zero or negative.
  if (entries.size() > size_t(std::max(limit, 1))) entries.resize(size_t(std::max(limit, 1)));
}

// The base version accepts every folder and leaves the status text empty.
bool CDirDialog::CheckSelection(const std::string&, std::string* status) {
  if (status) status->clear();
  return true;
}

// The start folder is right-trimmed and loses one trailing '/', except when it is "/" alone.
BOOL CDirDialog::Browse(CWnd* owner) {
  std::string start = RightTrimmed(m_startFolder);
  if (start.size() > 1 && start.back() == '/') start.pop_back();
  std::string root;
  if (!m_root.empty()) {
    root = FullPath(RightTrimmed(m_root));
    // A root folder that does not exist ends the call with 0 before any picker opens.
    if (!DirectoryExists(root.c_str())) return 0;
    if (root.back() != '/') root += '/';
    if (start.empty()) start = root;
  }
  std::string caption = !m_caption.empty() ? m_caption : (!m_prompt.empty() ? m_prompt : "Open");
  // Checked live, as the selection changes: a folder outside the root or
  // refused by CheckSelection cannot be chosen.
  auto allowed = [this, &root](const std::string& folder, std::string* status) {
    status->clear();
    const std::string full = FullPath(folder);
    if (!root.empty()) {
      // The root always ends in '/', and a '/' is added to the candidate before comparing. Root
      // "/r/" therefore accepts "/r" and "/r/s" but not "/rx".
      const std::string inside = full.back() == '/' ? full : full + "/";
      if (inside.compare(0, root.size(), root) != 0) return false;
    }
    return CheckSelection(full, status);
  };
  std::string chosen;
  // A failed or cancelled picker returns 0 and leaves m_path unchanged. m_statusText is passed to
  // the picker only as a flag.
  if (!BrowseForFolder(owner, caption.c_str(), start.c_str(), &chosen, allowed, m_statusText != 0)) return 0;
  const std::string full = FullPath(chosen);
  // The stored path is absolute, whatever form the picker returned, and m_image is reset to 0.
  m_path = full;
  m_image = 0;
  return 1;
}
