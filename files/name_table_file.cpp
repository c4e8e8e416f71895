/*
 * Loads, formats and saves the glyph-name table's file in the "mapping" data folders, and settles
 * the names-file option at start-up. Loading passes the reader's complaints to DataFileWarnings()
 * with the file path. Saving writes FormatNameTable's text through ReplaceDataFile.
 */
#include "files/name_table_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "files/data_files.h"
#include "model/options/options.h"

int32_t LoadNameTable(NAMETABLE& table, const char* fileName) {
  std::string path;
  if (!FindDataFile(path, "mapping", fileName)) return 0;
  NAMETABLE_READ_REPORT report;
  int32_t ok = table.ReadFile(path.c_str(), &report);
  // A whole-file error is prefixed with "path: " and each line issue with "path:line: ".
  if (!report.error.empty()) DataFileWarnings().push_back(path + ": " + report.error);
  for (const NAMETABLE_LINE_ISSUE& issue : report.issues)
    DataFileWarnings().push_back(path + ":" + std::to_string(issue.line) + ": " + issue.message);
  return ok;
}

std::string FormatNameTable(const NAMETABLE& table) {
  std::vector<int32_t> order;
  for (int32_t i = 0; i < table.entries.count; ++i)
    if (table.entries.data[i].name) order.push_back(i);
  // Sorting by code, then by name, makes the output independent of the table's entry order.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    const NAMETABLE_ENTRY& x = table.entries.data[a];
    const NAMETABLE_ENTRY& y = table.entries.data[b];
    if (x.code != y.code) return x.code < y.code;
    return std::strcmp(x.name, y.name) < 0;
  });
  std::string out = "%%QUORVIN NAMETABLE\r\n";
  char code[16];
  for (int32_t i : order) {
    const NAMETABLE_ENTRY& e = table.entries.data[i];
    // Precision 4 gives at least four hex digits: 0x41 becomes "0x0041 ", while a code above
    // 0xFFFF prints more.
    std::snprintf(code, sizeof code, "0x%.4X ", unsigned(e.code));
    out += code;
    if (e.flags & NAMETABLE_ALTERNATIVE) out += '!';
    out += e.name;
    out += "\r\n";
  }
  return out;
}

int32_t SaveNameTable(const NAMETABLE& table, const char* fileName) {
  return ReplaceDataFile(std::string(GlobalOptions().SharedPathUser) + "mapping/", fileName,
                         FormatNameTable(table));
}

bool SettleNamesFileName() {
  char* name = GlobalOptions().NamesFileName;
  std::string path;
  // The option is kept only when it is both safe and found; otherwise it is overwritten in place.
  if (IsSafeDataFileName(name) && FindDataFile(path, "mapping", name)) return false;
  std::strcpy(name, "STANDARD.NAM");
  return true;
}
