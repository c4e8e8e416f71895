// Glyph names from Unicode values and Unicode values from glyph names,
// through the application's glyph-name table.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/text/nametable.h"

namespace {

// With a list, the unicode field holds the number of values, clamped to 0..64. Without one, it is
// the single value, and 0 means none.
int32_t UnicodeCount(const GLYPH& g) {
  if (g.unicodeList != nullptr) return std::clamp<int32_t>(g.unicode, 0, 64);
  return g.unicode != 0 ? 1 : 0;
}

// Selection is a bitset with 32 glyphs per word, and null selects every glyph. For example, glyph
// 37 is bit 5 of word 1.
bool Selected(const uint32_t* selection, int32_t i) {
  return selection == nullptr || (selection[i / 32] >> (i % 32)) & 1u;
}

// The values in use: a bit per value up to 0xFFFF, a sorted list above.
class USED_VALUES {
 public:
  USED_VALUES() : low_(65536, false) {}
  bool Has(int32_t v) const {
    // A negative value turns into a large unsigned number here, so it goes to the sorted list
    // rather than the bit table.
    if (uint32_t(v) <= 0xffff) return low_[size_t(v)];
    return std::binary_search(high_.begin(), high_.end(), v);
  }
  void Add(int32_t v) {
    if (uint32_t(v) <= 0xffff) {
      low_[size_t(v)] = true;
      return;
    }
    auto at = std::lower_bound(high_.begin(), high_.end(), v);
    // Duplicates are not inserted, which keeps the list sorted and unique for binary_search.
    if (at == high_.end() || *at != v) high_.insert(at, v);
  }

 private:
  std::vector<bool> low_;
  std::vector<int32_t> high_;
};

}  // namespace

// Without flag 4, selected glyphs lose their names and each one that no table name fits gets a
// numbered name. With flag 4, existing names stay; such glyphs are noted and renamed afterwards
// only where they clash with a name this run gave out. A glyph takes the table name of its first
// value whose name is still free.
void FONT::GenerateNames(int32_t flags, const uint32_t* selection) {
  InvalidateNameIndex();
  SetModified(1);
  const int32_t n = GlyphCount();
  if (!(flags & 4))
    for (int32_t i = 0; i < n; i++)
      if (glyphs->data[i] != nullptr && Selected(selection, i)) glyphs->data[i]->SetName(nullptr, 0);
  const NAMETABLE* table = CurrentNameTable();
  // Names change throughout the run: lookups scan, and a set of the names
  // in use answers the many "is it free" questions.
  const int32_t useIndex = use_name_index;
  // Turned off for the run and restored before either return.
  use_name_index = 0;
  std::unordered_map<std::string, int32_t> inUse;  // name -> glyphs holding it
  for (int32_t i = 0; i < n; i++)
    if (glyphs->data[i] != nullptr && glyphs->data[i]->name != nullptr) inUse[glyphs->data[i]->name]++;
  auto rename = [&](GLYPH* g, const char* to) {
    if (g->name != nullptr) {
      auto it = inUse.find(g->name);
      // The count drops and the entry is erased at zero, so count() answers only for names some
      // glyph still holds.
      if (it != inUse.end() && --it->second == 0) inUse.erase(it);
    }
    g->SetName(to, 0);
    inUse[to]++;
  };
  std::vector<std::string> given;
  std::vector<int32_t> noted;
  int32_t number = 0;
  char name[64];
  for (int32_t i = 0; i < n; i++) {
    GLYPH* g = glyphs->data[i];
    if (g == nullptr || !Selected(selection, i)) continue;
    bool named = false;
    for (int32_t u = 0; u < UnicodeCount(*g) && table != nullptr; u++) {
      const int32_t v = g->GetUnicode(u);
      if (v == 0xffff || v == -1) continue;
      table->UnicodeToName(name, sizeof name, v);
      // Names given earlier in this run count as taken.
      if (inUse.count(name)) continue;
      rename(g, name);
      given.emplace_back(name);
      named = true;
      break;
    }
    if (named) continue;
    if (flags & 4) {
      noted.push_back(i);
    } else {
      // number is passed back in on each call, so the numbered names keep counting across glyphs.
      number = MakeUniqueName(number, name, 0);
      rename(g, name);
    }
  }
  use_name_index = useIndex;
  if (!(flags & 4)) return;
  std::sort(given.begin(), given.end());
  for (int32_t i : noted) {
    GLYPH* g = glyphs->data[i];
    if (g->name == nullptr) continue;  // nothing to compare
    std::string current = g->name;
    // A kept name that clashes with a given one gets a ".NNN" suffix, continuing any three-digit
    // suffix it already has. For example, "a.002" tries "a.003", "a.004" and so on, while "a"
    // starts at "a.001". The stem is cut to 40 characters.
    if (std::binary_search(given.begin(), given.end(), current)) {
      std::string stem = current;
      int32_t count = 1;
      const size_t length = current.size();
      if (length >= 4 && current[length - 4] == '.' && std::isdigit(uint8_t(current[length - 3])) &&
          std::isdigit(uint8_t(current[length - 2])) && std::isdigit(uint8_t(current[length - 1]))) {
        stem = current.substr(0, length - 4);
        count = std::stoi(current.substr(length - 3)) + 1;
      }
      for (;; count++) {
        std::snprintf(name, sizeof name, "%.40s.%03d", stem.c_str(), count);
        if (!std::binary_search(given.begin(), given.end(), std::string(name))) break;
      }
      g->SetName(name, 0);
      current = name;
    }
    // The final name joins the sorted list, so later noted glyphs must avoid it too.
    given.insert(std::lower_bound(given.begin(), given.end(), current), current);
  }
  InvalidateNameIndex();
}

// Without flag 1, selected glyphs lose their values first. Values then come from table entries
// matched by glyph name, then from ParseUniName for glyphs still without any. With flag 2, glyphs
// left bare get private-use values.
void FONT::GenerateUnicode(int32_t flags, const uint32_t* selection) {
  const NAMETABLE* table = CurrentNameTable();
  if (table == nullptr) return;
  const int32_t n = GlyphCount();
  if (!(flags & 1)) {
    if (selection == nullptr) ClearAllUnicodes();
    else
      for (int32_t i = 0; i < n; i++)
        if (glyphs->data[i] != nullptr && Selected(selection, i)) glyphs->data[i]->ClearUnicodes();
  }
  SetModified(1);
  BuildNameIndex();
  USED_VALUES used;
  std::vector<bool> touched(size_t(n), false);
  // Even with flag 1, a glyph that the table or its name matches loses its earlier values when
  // first reached, so it ends up with only the values assigned here.
  auto touch = [&](int32_t i) {
    if (touched[size_t(i)]) return;
    touched[size_t(i)] = true;
    glyphs->data[i]->ClearUnicodes();
  };
  // Values held by unselected glyphs are reserved, so selected glyphs cannot take them.
  if (selection != nullptr)
    for (int32_t i = 0; i < n; i++) {
      const GLYPH* g = glyphs->data[i];
      if (g == nullptr || Selected(selection, i)) continue;
      for (int32_t u = 0; u < UnicodeCount(*g); u++) used.Add(g->GetUnicode(u));
    }
  for (int32_t e = 0; e < table->entries.count; e++) {
    const NAMETABLE_ENTRY& entry = table->entries.data[e];
    int32_t i = -1;
    if (!FindGlyph(entry.name, &i) || !Selected(selection, i)) continue;
    touch(i);
    const int32_t v = entry.code;
    // Each value goes to at most one glyph: the first entry in table order wins. A glyph can still
    // collect several values from several entries.
    if (v == -1 || v == 0xffff || v == 0 || used.Has(v)) continue;
    glyphs->data[i]->AddUnicode(v);
    used.Add(v);
  }
  for (int32_t i = 0; i < n; i++) {
    GLYPH* g = glyphs->data[i];
    if (g == nullptr || !Selected(selection, i) || UnicodeCount(*g) > 0 || g->name == nullptr) continue;
    const int32_t v = ParseUniName(g->name);
    if (v == -1 || v == 0xffff || v == 0) continue;
    touch(i);
    if (used.Has(v)) continue;
    g->AddUnicode(v);
    used.Add(v);
  }
  if (!(flags & 2)) return;
  // Private-use values for glyphs left without any. The search skips every
  // value some glyph carries now, not only those in the Unicode map, which
  // this run does not update.
  int32_t next = 0xE000;
  // This pass covers every glyph, selected or not, and skips .notdef. It hands out at most 4096
  // values, from 0xE000 up to 0xEFFF.
  for (int32_t i = 0; i < n && next < 0xF000; i++) {
    GLYPH* g = glyphs->data[i];
    if (g == nullptr || UnicodeCount(*g) > 0 || (g->name != nullptr && std::strcmp(g->name, ".notdef") == 0))
      continue;
    while (next < 0xF000 && (used.Has(next) || FindUnicode(next, nullptr))) next++;
    if (next >= 0xF000) break;
    g->AddUnicode(next);
    used.Add(next);
  }
}
