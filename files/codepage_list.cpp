/*
 * Keeps one process-wide list of code pages, read from the "codepage" folder of each data folder
 * and ordered for menus, plus one list of Unicode ranges. Loading reads every .cpg file and lets a
 * later file replace an earlier one of the same name. It then sorts the list with Compare and
 * caches the indexes of the Symbol and Mac Roman pages. The lookups index into the sorted list,
 * and InstallCodePageServices hands several of them to the TrueType import.
 */
#include "files/codepage_list.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "files/data_files.h"
#include "files/data_folder_scan.h"
#include "formats/truetype/tt_codepage_services.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/base/strings.h"

namespace {

// Owns each page it points to; symbol and macRoman are indexes into pages, -1 while absent.
struct CodePageList {
  std::vector<CODEPAGE*> pages;
  int32_t symbol = -1;
  int32_t macRoman = -1;
  ~CodePageList() {
    for (CODEPAGE* p : pages) delete p;
  }
};

CodePageList& List() {
  static CodePageList list;
  return list;
}

EXARRAY<UNICODE_RANGE>& Ranges() {
  static EXARRAY<UNICODE_RANGE> ranges;
  return ranges;
}

// Only ASCII A–Z is folded. The answer is true when both strings end together within n characters;
// a string that is shorter than the other fails at its terminator.
bool NoCaseEqualN(const char* a, const char* b, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
    if (!x) return true;
  }
  return true;
}

bool NoCaseEqual(const char* a, const char* b) { return NoCaseEqualN(a, b, SIZE_MAX); }

// Whether key occurs in text followed by a character that is not white
// space, or by the end of the text.
bool KeyEndsWord(const char* text, const char* key) {
  size_t n = std::strlen(key);
  for (const char* p = std::strstr(text, key); p; p = std::strstr(p + 1, key)) {
    char after = p[n];
    if (after == 0 || (after != ' ' && after != '\t' && after != '\r' && after != '\n')) return true;
  }
  return false;
}

// Menu order of two code pages: negative when a comes first.
int Compare(const CODEPAGE& a, const CODEPAGE& b) {
  // Pages with a group sort before those without. When both have groups that differ, the rules
  // below compare the groups instead of the names.
  bool ga = a.group[0] != 0, gb = b.group[0] != 0;
  if (ga != gb) return ga ? -1 : 1;
  const char* ta = a.name;
  const char* tb = b.name;
  if (ga && gb && !NoCaseEqual(a.group, b.group)) {
    ta = a.group;
    tb = b.group;
  }
  struct Rule {
    const char* prefix;
    const char* key;
  };
  // The rules are tried in order. A text starting with "ms windows" comes before one that does
  // not, and among two such texts one holding the key under KeyEndsWord comes first. The "macos"
  // rule works the same way, then "ms" follows. For "MacOS Roman" against "MS Windows 1250", the
  // first rule already puts the Windows page first.
  static const Rule rules[] = {{"ms windows", "1252"}, {"macos", "Roman"}, {"ms", nullptr}};
  for (const Rule& r : rules) {
    bool pa = StartsWithNoCase(ta, r.prefix), pb = StartsWithNoCase(tb, r.prefix);
    if (pa != pb) return pa ? -1 : 1;
    if (pa && r.key) {
      if (KeyEndsWord(ta, r.key)) return -1;
      if (KeyEndsWord(tb, r.key)) return 1;
      return std::strcmp(ta, tb);
    }
    // The keyless "ms" rule compares the texts as bytes whether or not they share the prefix; for
    // keyed rules where neither text has the prefix, the next rule is tried.
    if (pa || !r.key) return std::strcmp(ta, tb);
  }
  return std::strcmp(ta, tb);
}

// Insertion sort: stable and safe whatever the comparison does.
void SortList(std::vector<CODEPAGE*>& pages) {
  for (size_t i = 1; i < pages.size(); ++i) {
    CODEPAGE* p = pages[i];
    size_t j = i;
    while (j > 0 && Compare(*p, *pages[j - 1]) < 0) {
      pages[j] = pages[j - 1];
      --j;
    }
    pages[j] = p;
  }
}

// Windows code page numbers with names whose first 15 characters FindWindowsCodePage looks up.
const char* const kWindowsNames[][2] = {
    {"1252", "MS Windows 1252 Latin 1"}, {"1250", "MS Windows 1250 Eastern European"},
    {"1251", "MS Windows 1251 Cyrillic"}, {"1253", "MS Windows 1253 Greek"},
    {"1254", "MS Windows 1254 Turkish"}, {"1255", "MS Windows 1255 Hebrew"},
    {"1256", "MS Windows 1256 Arabic"}, {"1257", "MS Windows 1257 Baltic"},
    {"1258", "MS Windows/DOS 1258 Vietnamese"}, {"874", "MS Windows 874 Thai(OEM)"},
    {"950", "MS Windows 950 Chinese Traditional"}, {"936", "MS Windows 936 Chinese Simplified"},
    {"932", "MS Windows 932 Japanese"}, {"949", "MS Windows 949 Korean"},
};

}  // namespace

int32_t LoadCodePages(const char* folder) {
  std::vector<std::string> paths;
  // With no folder, or no "codepage" sub-folder, the list is left untouched.
  if (!folder || !ScanDataSubFolder(folder, "codepage", ".cpg", paths)) return 0;
  CodePageList& list = List();
  for (const std::string& path : paths) {
    CODEPAGE* page = new CODEPAGE();
    if (!page->ReadFile(path.c_str(), &DataFileWarnings())) {
      delete page;
      continue;
    }
    bool replaced = false;
    for (CODEPAGE*& p : list.pages) {
      // A page with the same name, ignoring case, is freed and replaced in its slot, so a name
      // repeated across files leaves one page.
      if (NoCaseEqual(p->name, page->name)) {
        delete p;
        p = page;
        replaced = true;
        break;
      }
    }
    if (!replaced) list.pages.push_back(page);
  }
  SortList(list.pages);
  // The cached indexes are looked up after sorting, since sorting moves pages; each stays -1 when
  // no page has that exact name.
  list.symbol = FindCodePage("MS Windows Symbol", 0);
  list.macRoman = FindCodePage("MacOS Roman", 0);
  return 1;
}

void ClearCodePages() {
  CodePageList& list = List();
  for (CODEPAGE* p : list.pages) delete p;
  list.pages.clear();
  list.symbol = list.macRoman = -1;
}

void LoadCodePagesFromDataFolders() {
  // Each folder's pages replace same-named ones, so the folder read last wins.
  ClearCodePages();
  for (const std::string& folder : DataFolders()) LoadCodePages(folder.c_str());
}

int32_t GetCodePageCount() { return int32_t(List().pages.size()); }

const CODEPAGE* GetCodePage(int32_t index) {
  if (index < 0 || index >= GetCodePageCount()) return nullptr;
  return List().pages[size_t(index)];
}

const char* GetCodePageLabel(int32_t index) {
  const CODEPAGE* p = GetCodePage(index);
  return p ? p->group : nullptr;
}

const char* GetCodePageName(int32_t index) {
  const CODEPAGE* p = GetCodePage(index);
  return p ? p->name : nullptr;
}

const int32_t* GetCodePageTable(int32_t index, int32_t lead) {
  const CODEPAGE* p = GetCodePage(index);
  return p ? p->GetTable(lead) : nullptr;
}

int32_t FindCodePage(const char* name, int32_t prefix) {
  if (!name) return -1;
  const CodePageList& list = List();
  for (size_t i = 0; i < list.pages.size(); ++i) {
    const char* n = list.pages[i]->name;
    // With prefix set, only the first 15 characters must match, or fewer when both names end
    // sooner.
    if (prefix ? NoCaseEqualN(n, name, 15) : NoCaseEqual(n, name)) return int32_t(i);
  }
  return -1;
}

int32_t FindWindowsCodePage(int32_t number) {
  // The number is compared as decimal text with the table's first column; a number missing from
  // the table gives -1 without searching.
  std::string key = std::to_string(number);
  for (const auto& entry : kWindowsNames)
    if (key == entry[0]) return FindCodePage(entry[1], 1);
  return -1;
}

void InstallCodePageServices() {
  // Static, so the pointer handed to SetCodePageServices stays valid for the rest of the run.
  static const TT_CODEPAGE_SERVICES services = {FindWindowsCodePage, GetCodePage, GetRangeBitCodePage,
                                                SymbolCodePageIndex, MacRomanCodePageIndex};
  SetCodePageServices(&services);
}

int32_t SymbolCodePageIndex() { return List().symbol; }
int32_t MacRomanCodePageIndex() { return List().macRoman; }

const int32_t* GetRangeBitCodePage(int32_t number) {
  const int32_t* builtIn = BuiltInRangeTable(number);
  if (!builtIn) return nullptr;
  const char* name = BuiltInRangeTableName(number);
  if (name) {
    int32_t i = FindCodePage(name, 0);
    if (i >= 0) {
      CODEPAGE* page = List().pages[size_t(i)];
      // On every call the loaded page's item 0 is overwritten with the built-in's item 0, and then
      // that page's own table is returned.
      page->table[0] = builtIn[0];
      return page->table;
    }
  }
  return builtIn;
}

int32_t FontCoversRangeBit(int32_t number, const std::vector<int32_t>& fontUnicodes, double percent) {
  return CoversRangeTable(GetRangeBitCodePage(number), fontUnicodes, percent);
}

int32_t FontCoversRangeBit(int32_t number, const FONT* font, double percent) {
  if (font == nullptr || font->glyphs == nullptr) return 0;
  std::vector<int32_t> values;
  for (int32_t i = 0; i < font->glyphs->count; ++i) {
    const GLYPH* g = font->glyphs->data[i];
    if (g == nullptr) continue;
    // Single form: the value, 0 for none; list form: unicode is the count.
    int32_t count = g->unicodeList != nullptr ? std::clamp<int32_t>(g->unicode, 0, 64) : (g->unicode != 0 ? 1 : 0);
    for (int32_t k = 0; k < count; ++k) values.push_back(g->GetUnicode(k));
  }
  return FontCoversRangeBit(number, values, percent);
}

int32_t LoadUnicodeRanges(const char* path) {
  // The list is emptied first, so a file that cannot be read leaves no ranges.
  Ranges().RemoveAll();
  DATA_LINES lines;
  if (!ReadDataLines(path, CODEPAGE_MAX_LINE, lines, &DataFileWarnings())) return 0;
  return ParseUnicodeRanges(lines, Ranges(), &DataFileWarnings());
}

int32_t LoadUnicodeRangesFromDataFolders() {
  std::string path;
  if (!FindDataFile(path, "data", GlobalOptions().RangesFileName)) {
    Ranges().RemoveAll();
    return 0;
  }
  return LoadUnicodeRanges(path.c_str());
}

const EXARRAY<UNICODE_RANGE>& UnicodeRanges() { return Ranges(); }
