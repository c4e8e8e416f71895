/*
 * Lists the glyph-name tables of several folders. Each folder's "mapping/" subfolder is scanned
 * for files ending in ".nam" in any case, and the first line of each file is read. Files whose
 * line is a table header with a title are kept, with names sorted within a folder and folders
 * taken in the given order. The fixed standard entry comes first. Since its "STANDARD.NAM" is in
 * the list being checked, a folder file of that name in any case is never added, and neither is
 * any name already taken by an earlier folder.
 */
#include "dialogs/options/name_tables.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::string_view kNameTableHeader = "%%QUORVIN NAMETABLE";
constexpr size_t kFirstLineMost = 511;

// The first line of a file, at most 511 characters ("" when it does not open).
std::string FirstLine(const std::string& path) {
  std::string line;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    int c;
    while (line.size() < kFirstLineMost && (c = std::fgetc(f)) != EOF && c != '\n' && c != '\r') line.push_back(char(c));
    std::fclose(f);
  }
  return line;
}
}  // namespace

std::string NameTableTitle(std::string_view line) {
  line = line.substr(0, kFirstLineMost);
  if (line.size() <= kNameTableHeader.size() || line.substr(0, kNameTableHeader.size()) != kNameTableHeader) return {};
  // The single character right after the header is skipped whatever it is, then blanks are
  // trimmed: the header followed by "  Greek" gives "Greek". A line that is only the header fails
  // the size test and gives no title.
  std::string_view title = line.substr(kNameTableHeader.size() + 1);
  const size_t start = title.find_first_not_of(" \t");
  return start == std::string_view::npos ? std::string() : std::string(title.substr(start));
}

std::vector<NAME_TABLE_ENTRY> ListNameTables(const std::vector<std::string>& folders, const std::string& standardTitle) {
  std::vector<NAME_TABLE_ENTRY> tables{{standardTitle, "STANDARD.NAM"}};
  for (const std::string& folder : folders) {
    const std::string mapping = folder + "mapping/";
    DIR* dir = opendir(mapping.c_str());
    if (dir == nullptr) continue;
    std::vector<std::string> names;
    while (dirent* e = readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".nam") == 0) names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string title = NameTableTitle(FirstLine(mapping + name));
      if (title.empty()) continue;
      const bool listed = std::any_of(tables.begin(), tables.end(), [&](const NAME_TABLE_ENTRY& t) {
        return strcasecmp(t.file.c_str(), name.c_str()) == 0;
      });
      if (!listed) tables.push_back({title, name});
    }
  }
  return tables;
}
