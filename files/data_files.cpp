/*
 * Locates data files by trying the four data folders in option order, refusing any file or
 * sub-folder name that could step out of a folder. Through those paths it loads tables and the
 * layout keyword list, and it saves tables with SaveFileSafely. Warnings from every loader gather
 * in one process-wide vector. FindProgramFile looks only in the two program folders.
 */
#include "files/data_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <unistd.h>
#include <fcntl.h>

#include "model/layout/layout_keywords.h"
#include "model/options/options.h"
#include "platform/core/file_helpers.h"

std::vector<std::string>& DataFileWarnings() {
  static std::vector<std::string> warnings;
  return warnings;
}

bool IsSafeDataFileName(const char* name) {
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  // Any ".." anywhere in the name is refused, not only as a whole name, so "a..b" fails too.
  if (std::strstr(name, "..")) return false;
  for (const char* p = name; *p; ++p)
    if (*p == '/' || static_cast<unsigned char>(*p) < 32) return false;
  return true;
}

std::vector<std::string> DataFolders() {
  const OPTIONS& o = GlobalOptions();
  return {o.SharedPathUser, o.ApplicationPathUser, o.SharedPathPC, o.ApplicationPathPC};
}

namespace {

int32_t FindIn(const std::vector<std::string>& folders, std::string& out, const char* subFolder,
               const char* fileName) {
  out.clear();
  if (!IsSafeDataFileName(subFolder) || !IsSafeDataFileName(fileName)) {
    DataFileWarnings().push_back(std::string("refused data file name \"") + (fileName ? fileName : "") + "\"");
    return 0;
  }
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    // Folders end in '/', so the path is folder, sub-folder, "/" and name; on a miss out keeps the
    // last candidate tried.
    out = folder + subFolder + "/" + fileName;
    if (FileExists(out.c_str())) return 1;
  }
  return 0;
}

}  // namespace

int32_t FindDataFile(std::string& out, const char* subFolder, const char* fileName) {
  return FindIn(DataFolders(), out, subFolder, fileName);
}

int32_t FindProgramFile(std::string& out, const char* subFolder, const char* fileName) {
  const OPTIONS& o = GlobalOptions();
  return FindIn({o.SharedPathPC, o.ApplicationPathPC}, out, subFolder, fileName);
}

namespace {

template <class Table>
int32_t LoadTable(Table& table, const char* fileName) {
  std::string path;
  if (!FindDataFile(path, "data", fileName)) return 0;
  DATA_LINES lines;
  // DATA_TABLE_MAX_LINE bounds the line length given to ReadDataLines; a file that is not read
  // leaves the table as it was.
  if (!ReadDataLines(path.c_str(), DATA_TABLE_MAX_LINE, lines, &DataFileWarnings())) return 0;
  return table.Parse(lines, &DataFileWarnings());
}

}  // namespace

int32_t LoadNeighborsFile(NEIGHBORS_TABLE& table, const char* fileName) { return LoadTable(table, fileName); }
int32_t LoadGroupsFile(GLYPH_GROUPS& groups, const char* fileName) { return LoadTable(groups, fileName); }
int32_t LoadAliasesFile(ALIAS_TABLE& table, const char* fileName) { return LoadTable(table, fileName); }

int32_t LoadLayoutKeywordsFile() {
  std::string path;
  if (!FindDataFile(path, "data", "tags.txt")) return 0;
  const int fd = OpenRegularFile(path.c_str(), O_RDONLY, 0);
  if (fd < 0) {
    DataFileWarnings().push_back(path + ":0: cannot be read");
    return 0;
  }
  // The table is a few hundred records; a larger file is read in part.
  constexpr size_t kLimit = 1u << 20;
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A read interrupted by a signal is retried; zero or an error ends the loop, keeping what was
    // read so far.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(buffer, size_t(n));
    if (text.size() >= kLimit) {
      // Text past 1 MiB is cut, so the parser sees at most kLimit bytes.
      text.resize(kLimit);
      break;
    }
  }
  ::close(fd);
  // The old keywords are removed only after the file was opened, so a missing or unopenable file
  // keeps the old table.
  LayoutKeywords().RemoveAll();
  LAYOUT_TEXT_SOURCE source(text.data(), text.size());
  InitLayoutKeywords(source);
  return 1;
}

int32_t ReplaceDataFile(const std::string& folder, const char* fileName, const std::string& text) {
  if (!IsSafeDataFileName(fileName) || folder.empty()) return 0;
  std::error_code ec;
  // Errors of create_directories land in ec and are not checked; the save's result alone decides
  // success.
  std::filesystem::create_directories(folder, ec);
  const std::string path = folder + fileName;
  return SaveFileSafely(path.c_str(), text) == kSaveFileOk ? 1 : 0;
}

int32_t SaveNeighborsFile(const NEIGHBORS_TABLE& table, const char* fileName) {
  // The file always goes to the user's application folder, which is the second folder FindDataFile
  // searches.
  return ReplaceDataFile(std::string(GlobalOptions().ApplicationPathUser) + "data/", fileName, table.Format());
}
