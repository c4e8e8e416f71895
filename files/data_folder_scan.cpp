/*
 * Lists the files of one extension in a data sub-folder and its direct sub-folders. The result is
 * sorted by full path, so files from sub-folders interleave by name with top-level ones, for
 * example "dir/a", then "dir/sub/x", then "dir/z".
 */
#include "files/data_folder_scan.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

void AddFiles(const fs::path& dir, const char* extension, std::vector<std::string>& paths) {
  std::error_code ec;
  // An iteration error ends the listing quietly, and entries whose type cannot be read are
  // skipped.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (!it->is_regular_file(e2)) continue;
    std::string name = it->path().filename().string();
    size_t n = std::char_traits<char>::length(extension);
    // The name must be longer than the extension, so a file named only ".cpg" is not taken.
    if (name.size() > n && name.compare(name.size() - n, n, extension) == 0)
      paths.push_back(it->path().string());
  }
}

}  // namespace

bool ScanDataSubFolder(const std::string& folder, const char* subFolder, const char* extension,
                       std::vector<std::string>& paths) {
  paths.clear();
  fs::path dir = fs::path(folder) / subFolder;
  std::error_code ec;
  if (folder.empty() || !fs::is_directory(dir, ec)) return false;
  AddFiles(dir, extension, paths);
  std::vector<fs::path> subs;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code e2;
    if (it->is_directory(e2)) subs.push_back(it->path());
  }
  std::sort(subs.begin(), subs.end());
  for (const fs::path& s : subs) AddFiles(s, extension, paths);
  std::sort(paths.begin(), paths.end());
  return true;
}
