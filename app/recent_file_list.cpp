/*
 * Keeps a newest-first list of file paths mirrored into the profile, one key per slot, and turns
 * it into numbered menu items. The constructor loads the keys once. Add and Remove edit the vector
 * and then call Write, which rewrites every slot, so after either call the profile matches the
 * list. UpdateMenu builds each item's text through GetDisplayName.
 */
#include "app/recent_file_list.h"

#include <climits>
#include <cstdlib>

#include "app/app_profile.h"
#include "platform/core/text.h"

namespace {

constexpr const char* kSection = "Recent File List";

// Slots are numbered from one in the profile: index 0 is "File1" and index 7 is "File8".
std::string Key(int32_t index) { return "File" + std::to_string(index + 1); }

// The absolute, canonical form when the file exists, else the path as given.
std::string Canonical(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

std::string DoubleAmpersands(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    // Menu text treats a single ampersand as a mnemonic marker, so each one is doubled to show
    // literally.
    if (c == '&') out += '&';
  }
  return out;
}

// Leaves out leading folders until the path fits: "/.../b/name" from
// "/a/b/name"; the file name alone when "/.../name" does not fit either.
std::string Abbreviate(const std::string& path, size_t length) {
  if (path.size() <= length) return path;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (slash == std::string::npos || slash == 0) return name;
  const std::string root = path.front() == '/' ? "/" : "";
  const std::string dots = root + "...";
  if (dots.size() + 1 + name.size() > length) return name;
  // The shortest tail of whole folders, starting at a slash, that fits.
  size_t from = root.size();
  // Example with length 12: "/aa/bb/cc/name" is 14 long, so from moves 1, 3, 6, where 4 + 8 = 12
  // fits, giving "/.../cc/name".
  while (from != std::string::npos && dots.size() + (path.size() - from) > length)
    from = path.find('/', from + 1);
  return dots + (from == std::string::npos ? "/" + name : path.substr(from));
}

}  // namespace

CRecentFileList::CRecentFileList(AppProfile& profile, int32_t size, int32_t displayLength)
    : profile_(profile), size_(size), displayLength_(displayLength) {
  for (int32_t i = 0; i < size_; ++i) {
    std::string path = profile_.GetProfileString(kSection, Key(i), "");
    // Empty slots are skipped, so the list closes up: an empty File1 with File2 set loads that
    // path at index 0, and the next Write stores it as File1.
    if (!path.empty()) paths_.push_back(std::move(path));
  }
}

void CRecentFileList::Add(const std::string& path) {
  if (path.empty()) return;
  const std::string added = Canonical(path);
  for (size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == added || Canonical(paths_[i]) == added) {
      paths_.erase(paths_.begin() + std::ptrdiff_t(i));
      break;
    }
  paths_.insert(paths_.begin(), added);
  if (int32_t(paths_.size()) > size_) paths_.resize(size_t(size_));
  Write();
}

void CRecentFileList::Remove(int32_t index) {
  if (index < 0 || index >= GetSize()) return;
  paths_.erase(paths_.begin() + index);
  Write();
}

void CRecentFileList::Write() const {
  // Every slot up to the limit is visited, and slots past the current count are deleted, so
  // entries dropped by Remove or Add do not come back on the next load.
  for (int32_t i = 0; i < size_; ++i) {
    if (i < GetSize()) profile_.WriteProfileString(kSection, Key(i), paths_[size_t(i)]);
    else profile_.DeleteProfileValue(kSection, Key(i));
  }
}

std::string CRecentFileList::GetDisplayName(int32_t index, const std::string& currentFolder) const {
  if (index < 0 || index >= GetSize()) return std::string();
  const std::string& path = paths_[size_t(index)];
  const size_t slash = path.rfind('/');
  std::string folder = currentFolder;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  // The path's UTF-8 becomes screen text before it is shortened, so that
  // the display length counts characters.
  std::string shown;
  // The bare name is shown only when the part of the path before its last slash equals the trimmed
  // folder: "/fonts/a.vfb" with folder "/fonts/" gives "a.vfb".
  if (slash != std::string::npos && !folder.empty() && path.compare(0, slash, folder) == 0 &&
      (slash == folder.size() || (folder == "/" && slash == 0)))
    shown = PathToScreenText(path.substr(slash + 1));
  else
    shown = Abbreviate(PathToScreenText(path), size_t(displayLength_));
  return DoubleAmpersands(shown);
}

void CRecentFileList::UpdateMenu(CMenu& menu, const std::string& currentFolder) const {
  const UINT last = ID_FILE_MRU_FILE1 + UINT(size_) - 1;
  int32_t position = -1;
  for (int32_t i = 0; i < menu.GetMenuItemCount(); ++i) {
    const UINT id = menu.GetMenuItemID(i);
    // Every item whose command falls in the numbered range is removed, including the placeholder,
    // which carries the first file's command.
    if (id < ID_FILE_MRU_FILE1 || id > last) continue;
    if (position < 0) {
      position = i;
      // The menu's own text for the empty list, as the resource has it.
      if (!placeholderRead_) placeholder_ = menu.GetMenuString(UINT(i), MF_BYPOSITION);
      placeholderRead_ = true;
    }
    menu.DeleteMenu(UINT(i), MF_BYPOSITION);
    // Deleting by position shifts the later items down, so the same position is examined again.
    --i;
  }
  if (position < 0) return;
  if (paths_.empty()) {
    menu.InsertMenu(UINT(position), MF_BYPOSITION, ID_FILE_MRU_FILE1, placeholder_.c_str());
    return;
  }
  // Items go in at the first removed position in list order, each with its index's command and a
  // numbered mnemonic.
  for (int32_t i = 0; i < GetSize(); ++i) {
    const std::string text = "&" + std::to_string(i + 1) + " " + GetDisplayName(i, currentFolder);
    menu.InsertMenu(UINT(position + i), MF_BYPOSITION, ID_FILE_MRU_FILE1 + UINT(i), text.c_str());
  }
}
