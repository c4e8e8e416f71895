// The glyph-name tables the Options dialog's Unicode page offers: files
// "mapping/*.nam" whose first line is the table header followed by a title.
#pragma once
#include <string>
#include <string_view>
#include <vector>

struct NAME_TABLE_ENTRY {
  std::string title;
  std::string file;
};

// The title of a table from its first line (at most 511 characters): the
// text after the header "%%QUORVIN NAMETABLE" and one separator, leading
// blanks removed; empty when the line is no table header or has no title.
std::string NameTableTitle(std::string_view line);

// "Standard Table" (the title given) first, then every table of each
// folder's "mapping/" in the order of the folders (each folder's files by
// name), each file name once (ignoring case). No limit on the count.
std::vector<NAME_TABLE_ENTRY> ListNameTables(const std::vector<std::string>& folders, const std::string& standardTitle);
