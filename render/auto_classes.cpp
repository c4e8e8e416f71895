#include "render/auto_classes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/font/ps_hinting.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "model/text/nametable.h"
#include "render/glyph_rasterizer.h"

namespace {

// Unicode blocks to script groups, scanned in order. Group 0 joins any
// group; -1 takes part in no class while scripts may not mix.
struct SCRIPT_ROW {
  int32_t first, last, group;
};
constexpr SCRIPT_ROW kScriptRows[] = {
    {0x0000, 0x007F, 1},       {0x0080, 0x00FF, 1},       {0x0100, 0x017F, 1},     {0x0180, 0x024F, 1},
    {0x0250, 0x02AF, 0},       {0x02B0, 0x02FF, 0},       {0x0300, 0x036F, 0},     {0x0370, 0x03FF, 7},
    {0x0400, 0x04FF, 9},       {0x0530, 0x058F, 10},      {0x0590, 0x05FF, 11},    {0x0600, 0x06FF, 13},
    {0x0900, 0x097F, 15},      {0x0980, 0x09FF, 16},      {0x0A00, 0x0A7F, 17},    {0x0A80, 0x0AFF, 18},
    {0x0B00, 0x0B7F, 19},      {0x0B80, 0x0BFF, 20},      {0x0C00, 0x0C7F, 21},    {0x0C80, 0x0CFF, 22},
    {0x0D00, 0x0D7F, 23},      {0x0E00, 0x0E7F, 24},      {0x0E80, 0x0EFF, 25},    {0x10A0, 0x10FF, 26},
    {0x1100, 0x11FF, -1},      {0x1E00, 0x1EFF, 1},       {0x1F00, 0x1FFF, 7},     {0x2000, 0x206F, 0},
    {0x2070, 0x209F, 0},       {0x20A0, 0x20CF, 0},       {0x20D0, 0x20FF, 0},     {0x2100, 0x214F, 0},
    {0x2150, 0x218F, -1},      {0x2190, 0x21FF, -1},      {0x2200, 0x22FF, -1},    {0x2300, 0x23FF, -1},
    {0x2400, 0x243F, -1},      {0x2440, 0x245F, -1},      {0x2460, 0x24FF, -1},    {0x2500, 0x257F, -1},
    {0x2580, 0x259F, -1},      {0x25A0, 0x25FF, -1},      {0x2600, 0x26FF, 0},     {0x2700, 0x27BF, -1},
    {0x3000, 0x303F, -1},      {0x3040, 0x309F, -1},      {0x30A0, 0x30FF, -1},    {0x3100, 0x312F, -1},
    {0x3130, 0x318F, -1},      {0x31A0, 0x31BF, -1},      {0x3200, 0x32FF, -1},    {0x3300, 0x33FF, -1},
    {0xAC00, 0xD7AF, -1},      {0xFFFF, 0xFFFF, -1},      {0x3400, 0x4DBF, -1},    {0x2E80, 0x2EFF, -1},
    {0x2F00, 0x2FDF, -1},      {0x2FF0, 0x2FFF, -1},      {0x3400, 0x4DBF, -1},    {0x20000, 0x2A6DF, -1},
    {0xE000, 0xF8FF, 1},       {0xF900, 0xFAFF, -1},      {0x2F800, 0x2FA1F, -1},  {0xFB00, 0xFB4F, -1},
    {0xFB50, 0xFDFF, 13},      {0xFE20, 0xFE2F, 64},      {0xFE30, 0xFE4F, -1},    {0xFE50, 0xFE6F, -1},
    {0xFE70, 0xFEFE, 13},      {0xFF00, 0xFFEF, -1},      {0xFEFF, 0xFEFF, 69},    {0x0F00, 0x0FFF, 70},
    {0x0700, 0x074F, 71},      {0x0780, 0x07BF, 72},      {0x0D80, 0x0DFF, 73},    {0x1000, 0x109F, 74},
    {0x1200, 0x137F, 75},      {0x13A0, 0x13FF, 76},      {0x1400, 0x167F, -1},    {0x1680, 0x169F, 78},
    {0x16A0, 0x16FF, 79},      {0x1780, 0x17FF, 80},      {0x1800, 0x18AF, 81},    {0x2800, 0x28FF, -1},
    {0xA000, 0xA4CF, -1},      {0x1700, 0x177F, 84},      {0xFE00, 0xFE0F, 91},    {0x10300, 0x1032F, 85},
    {0x10330, 0x1034F, 86},    {0x10400, 0x1044F, 87},    {0x1D000, 0x1D0FF, -1},  {0x1D400, 0x1D7FF, -1},
    {0xF0000, 0x10FFFD, -1},   {0xE0000, 0xE007F, -1},    {0xFFFE, 0xFFFF, -1},
};
static_assert(std::size(kScriptRows) == 95);

constexpr int32_t kAnyWidth = -10000;
constexpr int32_t kProfileCapacity = 512;
constexpr size_t kMetricsKeyMax = 511;

struct RECORD {
  std::string left, right;  // empty: none
  const GLYPH* glyph = nullptr;
  int32_t index = 0;
  int32_t width = kAnyWidth;
  int32_t group = 0;
  const char* Name() const { return glyph->name; }
};

int32_t ByteCompare(const std::string& a, const std::string& b) {
  return a.compare(b);  // std::string compares as unsigned bytes
}

// The run's script: the first non-zero group of its records; a record
// of group 0 or of that group may join.
bool GroupJoins(int32_t runGroup, int32_t group) { return group == 0 || runGroup == 0 || group == runGroup; }

// Lexicographic order of the sort keys: a strict weak order. Records of
// one side string lie together, ordered by script group (the common
// group 0 first) so that a group-0 glyph can join the run of the group
// that follows it; a run closes where the group changes.
struct SIDE_ORDER {
  bool leftSide;
  bool operator()(const RECORD* a, const RECORD* b) const {
    const std::string& sa = leftSide ? a->left : a->right;
    const std::string& sb = leftSide ? b->left : b->right;
    auto key = [](const RECORD* r, const std::string& s) {
      return std::make_tuple(r->group == -1 ? 0 : 1, s.empty() ? 0 : 1, r->width);
    };
    const auto ka = key(a, sa), kb = key(b, sb);
    if (ka != kb) return ka < kb;
    if (int32_t c = ByteCompare(sa, sb)) return c < 0;
    return NameLess(a, b);
  }
  static bool NameLess(const RECORD* a, const RECORD* b) {
    const size_t la = std::strlen(a->Name()), lb = std::strlen(b->Name());
    if (a->group != b->group) return a->group < b->group;
    if (la != lb) return la < lb;
    if (int32_t c = std::strcmp(a->Name(), b->Name())) return c < 0;
    return a->index < b->index;
  }
};

std::string MetricsKey(const RECORD& r) {
  std::string key = r.left + "  " + r.right;
  if (key.size() > kMetricsKeyMax) key.resize(kMetricsKeyMax);
  return key;
}

// The members of a run: the first name marked as the key, then the rest.
std::string MemberText(const std::vector<const RECORD*>& run) {
  std::string text = std::string(run[0]->Name()) + "'";
  for (size_t i = 1; i < run.size(); i++) text += std::string(" ") + run[i]->Name();
  return text;
}

// The text after a class text's colon, as FindClassByMembers compares it.
std::string MembersOf(const char* text) {
  const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
  if (colon == nullptr) return {};
  const char* p = colon + 1;
  while (*p == ' ' || *p == ':') p++;
  return p;
}

std::string NameOf(const char* text) {
  const char* colon = text != nullptr ? std::strchr(text, ':') : nullptr;
  return colon != nullptr ? std::string(text, size_t(colon - text)) : std::string();
}

// The code point a glyph's script is looked up by: its first Unicode value,
// else the name table's value of its name, of the name cut at a "." or "_"
// after its first character, or cut where "small" begins.
int32_t CodeOf(const GLYPH& g, const NAMETABLE* names) {
  const int32_t u = g.GetUnicode(0);
  if (u >= 0 && u != 0xFFFF) return u;
  if (names == nullptr || g.name == nullptr) return -1;
  std::string name(g.name, std::min<size_t>(std::strlen(g.name), 127));
  auto look = [&](const std::string& n) {
    const int32_t v = n.empty() ? -1 : names->NameToUnicode(n.c_str());
    return v == 0xFFFF ? -1 : v;
  };
  int32_t v = look(name);
  for (char cut : {'.', '_'}) {
    if (v >= 0) return v;
    const size_t at = name.find(cut, 1);
    if (at != std::string::npos) name.resize(at);
    v = look(name);
  }
  if (v >= 0) return v;
  const size_t small = name.find("small");
  if (small != std::string::npos) name.resize(small);
  return look(name);
}

class CLASS_MAKER {
 public:
  explicit CLASS_MAKER(FONT* font) : font_(font) {
    for (int32_t i = 0; i < font_->classes.count; i++) names_.insert(NameOf(font_->classes.data[i]));
  }

  // A new class "prefix + first glyph's name", numbered when the name is
  // taken (1, 2, ... as far as needed: every name stays unique). Answers
  // its index.
  int32_t Add(char prefix, const std::vector<const RECORD*>& run, const std::string& members) {
    const std::string base = std::string(1, prefix) + run[0]->Name();
    std::string name = base;
    for (int32_t n = 1; names_.count(name) != 0; n++) name = base + std::to_string(n);
    names_.insert(name);
    char* text = StrDup((name + ": " + members).c_str());
    font_->classes.Append(&text, 1);
    return font_->classes.count - 1;
  }

  void Remove(int32_t index) {
    names_.erase(NameOf(font_->classes.data[index]));
    StrFree(&font_->classes.data[index]);
    font_->classes.Delete(index, 1);
  }

 private:
  FONT* font_;
  std::unordered_set<std::string> names_;
};

// Hands each run of two or more records to make(run); a record joins while
// same(start, record) holds and its group suits the run's.
template <class SAME, class MAKE>
void ForEachRun(const std::vector<const RECORD*>& sorted, bool (*usable)(const RECORD&, bool), bool leftSide,
                SAME same, MAKE make) {
  std::vector<const RECORD*> run;
  int32_t runGroup = 0;
  auto close = [&] {
    if (run.size() >= 2) make(run);
    run.clear();
  };
  for (const RECORD* r : sorted) {
    if (!run.empty() && same(*run[0], *r) && GroupJoins(runGroup, r->group)) {
      run.push_back(r);
      if (runGroup == 0) runGroup = r->group;
      continue;
    }
    close();
    if (usable(*r, leftSide) && r->group >= 0) {
      run.push_back(r);
      runGroup = r->group;
    }
  }
  close();
}

bool HasSide(const RECORD& r, bool leftSide) { return !(leftSide ? r.left : r.right).empty(); }
bool HasBoth(const RECORD& r, bool) { return !r.left.empty() && !r.right.empty(); }

void KerningPass(FONT* font, const std::vector<RECORD>& records, const AUTO_CLASS_OPTIONS& options,
                 CLASS_MAKER& maker, int32_t& added) {
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  const int32_t before = font->classes.count;
  CLASS_KERNING_FLAGS zero{};
  zero.keyGlyph = -1;
  std::unordered_map<std::string, int32_t> byMembers;
  for (int32_t i = 0; i < font->classes.count; i++)
    if (font->classes.data[i] != nullptr && font->classes.data[i][0] == '_')
      byMembers.emplace(MembersOf(font->classes.data[i]), i);
  std::vector<const RECORD*> sorted;
  for (const RECORD& r : records) sorted.push_back(&r);
  for (bool leftSide : {true, false}) {
    std::sort(sorted.begin(), sorted.end(), SIDE_ORDER{leftSide});
    auto same = [&](const RECORD& a, const RECORD& b) {
      if (options.identicalWidthsOnly && a.width != b.width) return false;
      return (leftSide ? a.left : a.right) == (leftSide ? b.left : b.right);
    };
    ForEachRun(sorted, HasSide, leftSide, same, [&](const std::vector<const RECORD*>& run) {
      const std::string members = MemberText(run);
      if (!leftSide) {
        auto found = byMembers.find(members);
        if (found != byMembers.end()) {
          flags.data[found->second].left = 1;
          return;
        }
        if (options.bothSidesOnly) return;
      }
      const int32_t index = maker.Add('_', run, members);
      flags.Append(&zero, 1);
      (leftSide ? flags.data[index].right : flags.data[index].left) = 1;
      byMembers.emplace(members, index);
    });
  }
  if (options.bothSidesOnly) {
    for (int32_t i = font->classes.count - 1; i >= before; i--) {
      if (flags.data[i].left && flags.data[i].right) continue;
      maker.Remove(i);
      flags.Delete(i, 1);
    }
  }
  added += font->classes.count - before;
  font->SetClassFlags(flags);
}

void MetricsPass(FONT* font, const std::vector<RECORD>& records, CLASS_MAKER& maker, int32_t& added) {
  EXARRAY<CLASS_METRICS_FLAGS> flags;
  font->GetClassMetricsFlags(&flags);
  const int32_t before = font->classes.count;
  CLASS_METRICS_FLAGS zero{};
  zero.keyGlyph = -1;
  std::unordered_set<std::string> existing;
  for (int32_t i = 0; i < font->classes.count; i++)
    if (font->classes.data[i] != nullptr && font->classes.data[i][0] == '.')
      existing.insert(MembersOf(font->classes.data[i]));
  std::vector<std::string> keys(records.size());
  for (size_t i = 0; i < records.size(); i++) keys[i] = MetricsKey(records[i]);
  auto keyOf = [&](const RECORD* r) -> const std::string& { return keys[size_t(r - records.data())]; };
  std::vector<const RECORD*> sorted;
  for (const RECORD& r : records) sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(), [&](const RECORD* a, const RECORD* b) {
    const auto ka = std::make_tuple(a->group == -1 ? 0 : 1, HasBoth(*a, true) ? 1 : 0);
    const auto kb = std::make_tuple(b->group == -1 ? 0 : 1, HasBoth(*b, true) ? 1 : 0);
    if (ka != kb) return ka < kb;
    if (int32_t c = ByteCompare(keyOf(a), keyOf(b))) return c < 0;
    return SIDE_ORDER::NameLess(a, b);
  });
  auto same = [&](const RECORD& a, const RECORD& b) { return keyOf(&a) == keyOf(&b); };
  ForEachRun(sorted, HasBoth, true, same, [&](const std::vector<const RECORD*>& run) {
    const std::string members = MemberText(run);
    if (existing.count(members) != 0) return;
    const int32_t index = maker.Add('.', run, members);
    existing.insert(members);
    flags.Append(&zero, 1);
    CLASS_METRICS_FLAGS& f = flags.data[index];
    f.lsb = 1;
    bool equalWidths = true;
    for (size_t i = 1; i < run.size(); i++)
      equalWidths = equalWidths && run[i]->glyph->advance[0].x == run[i - 1]->glyph->advance[0].x;
    (equalWidths ? f.width : f.rsb) = 1;
  });
  added += font->classes.count - before;
  font->SetClassMetricsFlags(flags);
}

}  // namespace

int32_t GenerateAutoClasses(FONT* font, const AUTO_CLASS_OPTIONS& options) {
  if (font == nullptr || (!options.makeKerningClasses && !options.makeMetricsClasses)) return 0;
  const WEIGHTVECTOR& weights = font->info.weight_vector;
  PS_HINTING hinting;
  font->hinting_sets.Interpolate(hinting, weights);
  const int32_t upper = options.upperLimit == 1   ? hinting.ascender
                        : options.upperLimit == 2 ? hinting.x_height
                                                  : hinting.cap_height;
  const int32_t lower = options.lowerLimit == 1 ? hinting.descender : 0;
  const int32_t smallUpper = std::min(upper, hinting.x_height);

  // The union of the glyphs' boxes at the design vector.
  VIEWPORT blend(-1, &weights, 0, nullptr, 0, 0);
  SHORTRECT all;
  all.SetEmpty();
  std::vector<RECORD> records;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    const GLYPH* g = font->GetGlyph(i);
    if (g == nullptr) continue;
    SHORTRECT box;
    g->GetViewBounds(&blend, box, font->glyphs, 0.0, 0x0001);
    if (!box.IsEmpty()) {
      all.left = std::min(all.left, box.left);
      all.right = std::max(all.right, box.right);
    }
  }
  // Steps of at least one row and one pixel: a small em divides to 0.
  const int32_t verticalStep = std::max((std::max(upper - lower, int32_t(font->info.upm)) + 1) / 60, 1);
  const int32_t horizontalStep = all.IsEmpty() ? 1 : std::max((int32_t(all.right) - all.left + 1) / 50, 1);

  const NAMETABLE* names = CurrentNameTable();
  GLYPH_RASTERIZER raster;
  char left[kProfileCapacity], right[kProfileCapacity];
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    if (g == nullptr || g->name == nullptr || g->name[0] == 0) continue;
    RECORD r;
    r.glyph = g;
    r.index = i;
    if (options.identicalWidthsOnly) {
      SHORTPOINT advance;
      r.width = g->GetAdvance(advance, -1, &weights).x;
    }
    if (!options.scriptsMayMix) {
      const int32_t code = CodeOf(*g, names);
      r.group = -1;
      for (const SCRIPT_ROW& row : kScriptRows) {
        if (row.first == 0xFFFF || code < row.first || code > row.last) continue;
        r.group = row.group;
        break;
      }
    }
    const bool small = options.adjustSmallCapsAndLowercase && (g->IsSmallCap() || g->IsLowercase());
    raster.SetGlyph(g);
    raster.GetProfileStrings(-1, &weights, left, kProfileCapacity, right, kProfileCapacity, verticalStep,
                             horizontalStep, font->glyphs, small ? smallUpper : upper, lower);
    r.left = left;
    r.right = right;
    records.push_back(std::move(r));
  }

  int32_t added = 0;
  CLASS_MAKER maker(font);
  if (options.makeKerningClasses) KerningPass(font, records, options, maker, added);
  if (options.makeMetricsClasses) MetricsPass(font, records, maker, added);

  std::stable_sort(font->classes.data, font->classes.data + font->classes.count, [](const char* a, const char* b) {
    return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") < 0;
  });
  font->UpdateGlyphClasses();
  return added;
}
