// Expand Names File: the font's glyph names, each with its glyph index as
// its value, added to a copy of the program's glyph-name table, which is
// written into the user's mapping folder. The shared table the program
// came with is never written; an existing user copy is replaced only when
// the user agrees.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "files/name_table_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/text/nametable.h"
#include "platform/core/string_table.h"
#include "platform/host/message_box.h"
#include "views/font/font_frame.h"

namespace {

constexpr uint32_t kTextReplaceNames = 64623;
constexpr uint32_t kTextReplaceUserCopy = 64624;
constexpr uint32_t kTextNamesNotWritten = 64625;

// Formats one name-table line: "0x", the code as at least four uppercase hex digits, a space, "!"
// for an alternative name, then the name and CRLF. For example, code 65 with the alternative name
// "A" gives "0x0041 !A".
std::string Line(int32_t code, bool alternative, const char* name) {
  char head[16];
  std::snprintf(head, sizeof head, "0x%.4X ", unsigned(code));
  return std::string(head) + (alternative ? "!" : "") + name + "\r\n";
}

}  // namespace

// Builds the expanded table as text. code holds, for each table entry, a glyph index to write in
// place of the entry's own code, and -1 keeps the entry's code. A glyph name absent from the table
// becomes a new line carrying the glyph's index. With replace, every entry bearing a name the font
// has takes that glyph's index, and a later glyph with the same name wins.
std::string ExpandedNameTableText(const NAMETABLE& table, const FONT& font, bool replace) {
  std::vector<int32_t> code(size_t(table.entries.count), -1);
  std::vector<std::string> added;
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    if (g == nullptr || g->name == nullptr || g->name[0] == 0) continue;
    const int32_t at = table.FindName(g->name);
    if (at < 0) {
      added.push_back(Line(i, false, g->name));
    } else if (replace) {
      EXARRAY<int32_t> all;
      table.FindAllNames(g->name, &all);
      for (int32_t k = 0; k < all.count; ++k) code[size_t(all.data[k])] = i;
    }
  }
  // The header line comes before every entry line.
  std::string text = "%%QUORVIN NAMETABLE\r\n";
  for (int32_t e = 0; e < table.entries.count; ++e) {
    const NAMETABLE_ENTRY& entry = table.entries.data[e];
    // Entries without a name are left out, so their slots in code go unused.
    if (entry.name == nullptr) continue;
    text += Line(code[size_t(e)] >= 0 ? code[size_t(e)] : entry.code, (entry.flags & NAMETABLE_ALTERNATIVE) != 0,
                 entry.name);
  }
  // New names follow all existing entries, in glyph order. A name that several glyphs share and
  // the table lacks is added once for each of those glyphs.
  for (const std::string& line : added) text += line;
  return text;
}

void FCHART::ExpandNamesFile() {
  FONT* font = GetFont();
  const NAMETABLE* current = CurrentNameTable();
  if (font == nullptr || current == nullptr) return;
  // Yes rewrites the codes of names already listed, No only adds new names, and any other answer
  // ends the command.
  const int32_t answer = AfxMessageBox(kTextReplaceNames, MB_YESNOCANCEL | MB_ICONQUESTION);
  if (answer != IDYES && answer != IDNO) return;
  const std::string text = ExpandedNameTableText(*current, *font, answer == IDYES);
  NAMETABLE expanded;
  // The text is parsed back into a table, and a parse failure ends the command without a message.
  if (!expanded.ReadText(reinterpret_cast<const uint8_t*>(text.data()), text.size())) return;
  const std::string fileName = GlobalOptions().NamesFileName;
  const std::string path = std::string(GlobalOptions().SharedPathUser) + "mapping/" + fileName;
  struct stat info;
  // stat only tests whether a user copy already exists at this path. If one does, any answer but
  // Yes leaves it untouched.
  if (stat(path.c_str(), &info) == 0 &&
      AfxMessageBox(FormatString(kTextReplaceUserCopy, {path}).c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // The path that was checked is shown in the failure message.
  if (!SaveNameTable(expanded, fileName.c_str()))
    AfxMessageBox(FormatString(kTextNamesNotWritten, {path}).c_str(), MB_OK | MB_ICONSTOP);
}
