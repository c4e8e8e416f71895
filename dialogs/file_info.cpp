/*
 * Reads a folder's entries with opendir and readdir, describes each with lstat in a CFileInfo, and
 * keeps them in items in the order one sort code asks for, placing each by binary search.
 * ScanFolder inserts subfolders as it meets them and recurses into them. It then matches the
 * folder's files against each ';'-separated pattern in turn. The stop flag is polled between
 * entries and the counter grows by one per item added, so a caller can cancel the scan or follow
 * its progress.
 */
#include "dialogs/file_info.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// A null flag never stops the scan.
bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(std::memory_order_relaxed); }

// For example, "  *.ttf \r" gives "*.ttf"; a string of only blanks gives an empty one.
std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

// The names of a folder in the file system's order, "." and ".." left out;
// empty when the folder cannot be read.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  // The unique_ptr closes the folder on every return; when opendir fails it holds null and the
  // closer is not called.
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  return names;
}

void Count(std::atomic<int32_t>* counter) {
  if (counter != nullptr) counter->fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

bool MatchFilePattern(const std::string& pattern, const std::string& name) {
  // These two match every name, including names without a dot, which fnmatch would not match for
  // "*.*". Other patterns go to fnmatch with no flags, so matching is case-sensitive.
  if (pattern == "*.*" || pattern == "*") return true;
  return ::fnmatch(pattern.c_str(), name.c_str(), 0) == 0;
}

// folder must end in '/' because the name is appended directly. lstat describes a link itself, so
// a link to a folder counts as a normal file. Read-only means no write bit is set for anyone, and
// folders get size 0. creationTime comes from st_ctime.
bool CFileInfo::FromFile(const std::string& folder, const std::string& name, int32_t user) {
  struct stat st{};
  const std::string full = folder + name;
  if (::lstat(full.c_str(), &st) != 0) return false;
  path = full;
  attributes = S_ISDIR(st.st_mode) ? kFileAttributeFolder : kFileAttributeNormal;
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kFileAttributeReadOnly;
  size = S_ISDIR(st.st_mode) ? 0 : uint64_t(st.st_size);
  creationTime = int64_t(st.st_ctime);
  lastAccessTime = int64_t(st.st_atime);
  lastWriteTime = int64_t(st.st_mtime);
  userValue = user;
  return true;
}

// Keeps the trailing slash; a path without a slash gives an empty folder.
std::string CFileInfo::GetFolder() const {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only the last extension goes: "/a/b.tar.gz" gives "b.tar", and ".hidden" gives "".
std::string CFileInfo::GetTitle() const {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Includes the dot, as in ".gz". A dot that lies only in a folder name, as in "/a.b/c", gives an
// empty extension.
std::string CFileInfo::GetExtension() const {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return path.substr(dot);
}

// Consulted for each file that matches a pattern; the base accepts all.
bool CFileInfoArray::Accept(const std::string& /*path*/) { return true; }

// Assumes items are already sorted by the same code. partition_point finds the first element not
// ordered before the new one, so equal keys go in front: with sizes 10, 20, 20, 30, a new 20 under
// kFileSortSizeUp lands at index 1. Unknown codes append. Answers the insertion index.
int32_t CFileInfoArray::Insert(const CFileInfo& info, int32_t sortCode) {
  std::vector<CFileInfo>::iterator at;
  switch (sortCode) {
    case kFileSortSizeUp:  // first size >= new
      at = std::partition_point(items.begin(), items.end(), [&](const CFileInfo& e) { return e.size < info.size; });
      break;
    case kFileSortSizeDown:  // first size <= new
      at = std::partition_point(items.begin(), items.end(), [&](const CFileInfo& e) { return e.size > info.size; });
      break;
    case kFileSortPathUp:  // byte order, case-sensitive
      at = std::partition_point(items.begin(), items.end(), [&](const CFileInfo& e) { return e.path < info.path; });
      break;
    case kFileSortPathDown:
      at = std::partition_point(items.begin(), items.end(), [&](const CFileInfo& e) { return e.path > info.path; });
      break;
    default:
      at = items.end();
      break;
  }
  return int32_t(items.insert(at, info) - items.begin());
}

int32_t CFileInfoArray::ScanFolder(const std::string& folder, const std::string& patterns, bool recurse,
                                   int32_t sortCode, bool includeFolders, const std::atomic<bool>* stop,
                                   std::atomic<int32_t>* counter, SCAN_FOLDER_TEXT* currentFolder) {
  // Counts items added here and in every subfolder.
  int32_t added = 0;
  const std::vector<std::string> names = FolderNames(folder);
  std::vector<CFileInfo> files;  // the folder's entries that are no folders
  for (const std::string& name : names) {
    CFileInfo info;
    if (info.FromFile(folder, name, 0)) {
      if (info.IsFolder()) {
        if (includeFolders) {
          Insert(info, sortCode);
          ++added;
          Count(counter);
        }
        if (recurse)
          added += ScanFolder(folder + name + "/", patterns, recurse, sortCode, includeFolders, stop, counter,
                              currentFolder);
      } else {
        files.push_back(std::move(info));
      }
    }
    // On stop, answers what was added so far.
    if (Stopped(stop)) return added;
  }
  // currentFolder is set only after the subfolders, when this folder's own files are about to be
  // matched.
  if (currentFolder != nullptr) currentFolder->Set(folder);
  size_t start = 0;
  // The <= lets the piece after the last ';' be read. For example, "*.otf; *.ttf" gives "*.otf"
  // then "*.ttf", and empty pieces such as those from ";;" are skipped. An empty patterns string
  // yields one empty piece and matches nothing.
  while (start <= patterns.size() && !Stopped(stop)) {
    size_t end = patterns.find(';', start);
    if (end == std::string::npos) end = patterns.size();
    const std::string pattern = Trimmed(patterns.substr(start, end - start));
    start = end + 1;
    if (pattern.empty()) continue;
    for (const CFileInfo& file : files) {
      // The name alone: the path minus the folder it was built from.
      const std::string name = file.path.substr(folder.size());
      if (MatchFilePattern(pattern, name) && Accept(file.path)) {
        Insert(file, sortCode);
        ++added;
        Count(counter);
      }
      if (Stopped(stop)) return added;
    }
  }
  return added;
}
