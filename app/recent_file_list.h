// The File menu's list of recently used files: at most eight paths, newest
// first, kept in the profile ("Recent File List", "File1" to "File8") and
// shown as numbered items in place of the menu's "Recent File" item.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/menu.h"

class AppProfile;

// The commands of the numbered items: the first file's, then one per file.
constexpr UINT ID_FILE_MRU_FILE1 = 57616;

class CRecentFileList {
 public:
  // Reads the list from the profile; empty values are passed over.
  CRecentFileList(AppProfile& profile, int32_t size = 8, int32_t displayLength = 30);

  int32_t GetSize() const { return int32_t(paths_.size()); }
  int32_t GetMaxSize() const { return size_; }
  const std::string& GetPath(int32_t index) const { return paths_[size_t(index)]; }

  // Puts the path (made absolute and canonical) first; the same file further
  // down goes, and the oldest falls off past the limit. Writes the profile.
  void Add(const std::string& path);
  // Takes an entry out (nothing for an index outside the list); writes the
  // profile.
  void Remove(int32_t index);

  // The menu text of an entry without its number (screen text: the path's
  // UTF-8 converted): the file name alone for a file of the current folder;
  // else the path, shortened to the display length in characters by
  // leaving out leading folders ("/.../folder/name.vfb"), or the file name
  // alone when even that is too long. An ampersand is doubled.
  std::string GetDisplayName(int32_t index, const std::string& currentFolder) const;

  // Replaces the menu's numbered items (or its "Recent File" item) with one
  // item per entry, "&1 name" and so on; an empty list shows the "Recent
  // File" item again. A menu without either is left alone.
  void UpdateMenu(CMenu& menu, const std::string& currentFolder) const;

 private:
  void Write() const;

  AppProfile& profile_;
  int32_t size_;
  int32_t displayLength_;
  std::vector<std::string> paths_;
  mutable std::string placeholder_ = "Recent File";
  mutable bool placeholderRead_ = false;
};
