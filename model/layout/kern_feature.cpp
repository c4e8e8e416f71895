// The "kern" feature made from the font's kerning, and the kerning read
// back from a binary "kern" feature.
#include "model/layout/kern_feature.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "model/base/bytestream.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/layout/aat_kern.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_subtables.h"

namespace {

// Rules counted before a glyph-pair subtable is split, and class-pair rules
// before a class-pair subtable is split at the next left class.
constexpr int32_t kGlyphRulesPerSubtable = 5000;
constexpr int32_t kClassRulesPerSubtable = 1250;

// Answers null when the glyph is missing, has no name or has an empty name; every writer below
// uses a null answer to skip a glyph that cannot appear in feature text.
const char* NameOf(const FONT& font, int32_t index) {
  const GLYPH* glyph = font.GetGlyph(index);
  if (glyph == nullptr || glyph->name == nullptr || glyph->name[0] == 0) return nullptr;
  return glyph->name;
}

// The class name as FONT::GetClassName takes it from the class text, passed through a 256-byte
// buffer; callers put it after "@" or use it to compare left classes in the class-pair pass.
std::string ClassNameOf(const char* text) {
  char name[256];
  FONT::GetClassName(name, sizeof name, text);
  return name;
}

// Only classes whose text starts with an underscore take part as kerning classes; null text never
// does.
bool IsKerningClass(const char* text) { return text != nullptr && text[0] == '_'; }

// Left goes in the high 16 bits and right in the low 16: left 3, right 5 gives 0x00030005. Only
// the low 16 bits of each index survive, so keys are distinct only for indices below 65536.
uint32_t PairKey(int32_t left, int32_t right) { return (uint32_t(left) << 16) | (uint32_t(right) & 0xFFFF); }

void AppendNumber(std::string& out, int32_t v) { out += std::to_string(v); }

// Counts a rule of n glyph pairs and opens a new subtable when the count
// passes the limit after a rule was written.
void CountRules(std::string& out, int32_t n, bool started, int32_t& c) {
  // c carries over from rule to rule and from pass to pass until it is reset, so it counts glyph
  // pairs since the last subtable break.
  c += n;
  // The rule that pushes the count past the limit opens the new subtable, and its own pairs are
  // not counted there: with c at 4999 and n 3, c becomes 5002, the break is written, c goes to 0
  // and the rule follows. While started is false, a pass never opens with a break.
  if (started && c > kGlyphRulesPerSubtable) {
    out += "   subtable;\n";
    c = 0;
  }
}

// One pass 2 or 3 line: a glyph against a class, or the class members left
// after the pairs written earlier were taken out.
void WriteClassLine(std::string& out, const FONT& font, const std::string& glyphName, const std::string& className,
                    const std::vector<int32_t>& kept, bool reduced, bool classFirst, int32_t v) {
  // A reduced class left with one member becomes a plain glyph pair. classFirst puts the class
  // side on the left, as in the left-class pass, or on the right, as in the right-class pass.
  if (reduced && kept.size() == 1) {
    out += "   pos ";
    out += classFirst ? NameOf(font, kept[0]) : glyphName;
    out += ' ';
    out += classFirst ? glyphName : NameOf(font, kept[0]);
  } else {
    std::string list;
    // Once some of its pairs were written, the class can no longer be named whole, so only the
    // kept members are listed in brackets. An untouched class is named with "@".
    if (reduced) {
      list = "[";
      for (size_t k = 0; k < kept.size(); k++) {
        if (k > 0) list += ' ';
        list += NameOf(font, kept[k]);
      }
      list += "]";
    } else {
      list = "@" + className;
    }
    // With "enum", the line expands into one glyph pair per listed member, in place of a class
    // rule.
    out += "   enum pos ";
    out += classFirst ? list : glyphName;
    out += ' ';
    out += classFirst ? glyphName : list;
  }
  out += ' ';
  AppendNumber(out, v);
  out += ";\n";
}

// The members of a class that are not yet written with the other glyph
// (W is updated with the kept ones); reduced when any was already written.
std::vector<int32_t> TakeMembers(const FONT& font, const char* text, int32_t other, bool classFirst,
                                 std::map<uint32_t, int32_t>& written, int32_t v, bool& reduced) {
  EXARRAY<int32_t> members;
  font.GetClassMembers(&members, text);
  std::vector<int32_t> kept;
  reduced = false;
  // A member whose pair with the other glyph is already in written is dropped and marks the result
  // reduced. A new member with a name is recorded in written, so later class lines skip it too. A
  // member without a name is dropped without marking reduced.
  for (int32_t k = 0; k < members.count; k++) {
    const int32_t m = members.data[k];
    // With classFirst the member is the left glyph: member 3 against right glyph 7 gives
    // PairKey(3, 7).
    const uint32_t key = classFirst ? PairKey(m, other) : PairKey(other, m);
    if (written.count(key) != 0) {
      reduced = true;
    } else if (NameOf(font, m) != nullptr) {
      written[key] = v;
      kept.push_back(m);
    }
  }
  return kept;
}

int32_t RoundHalfUp(double x) {
  // ceil(x - 0.5) rounds to the nearest integer, and exact halves go down: 2.6 gives 3, 2.5 gives
  // 2 and -2.5 gives -3. The result is clamped to the 16-bit signed range before conversion.
  const double r = std::ceil(x - 0.5);
  return int32_t(std::clamp(r, -32768.0, 32767.0));
}

double KernScale(const FONT& font) {
  const uint16_t from = font.ttinfo.head_units_per_em;
  // A zero on either side gives a scale of 1, so values are left unscaled. Otherwise, with a head
  // of 2048 units and a font upm of 1000, the scale is 0.48828125.
  if (from == 0 || font.info.upm == 0) return 1.0;
  return double(font.info.upm) / double(from);
}

int32_t MasterCount(const FONT& font) {
  // A font without a design space counts as one master. The result is always between 1 and
  // kMaxMasters.
  const int32_t masters = font.design_space != nullptr ? font.design_space->master_count : 1;
  return std::clamp(masters, 1, WEIGHTVECTOR::kMaxMasters);
}

// Sets the pair g1-g2 from a rule's value e, or from the AAT source.
void SetPair(FONT& font, int32_t g1, int32_t g2, int32_t e, double s, const AATKerningReader* source,
             const EXARRAY<int32_t>* tuples) {
  // Callers check that both glyphs exist first. Without a source, the rule's value e goes to
  // master 0. With a source, e is ignored. With tuples, each master l below the smaller of the
  // master count and the tuple count takes the AAT value at tuple l, scaled and rounded. Without
  // tuples, only master 0 is set, from tuple 0.
  GLYPH* glyph = font.GetGlyph(g1);
  if (source == nullptr) {
    glyph->SetKerningPair(g2, e, 0, 0, nullptr);
  } else if (tuples != nullptr) {
    const int32_t masters = std::min(MasterCount(font), tuples->count);
    for (int32_t l = 0; l < masters; l++)
      glyph->SetKerningPair(g2, RoundHalfUp(s * source->GetKerning(g1, g2, tuples->data[l])), l, 0, nullptr);
  } else {
    glyph->SetKerningPair(g2, RoundHalfUp(s * source->GetKerning(g1, g2, 0)), 0, 0, nullptr);
  }
}

// Calls take(rule) for every pair rule of the GPOS pair lookups of the
// feature at position.
template <class TAKE>
void ForEachKernRule(const OT_DATA& layout, int32_t position, TAKE take) {
  // An out-of-range position or a null feature gives no calls.
  if (position < 0 || position >= layout.features.count) return;
  const OT_FEATURE* feature = layout.features.data[position];
  if (feature == nullptr) return;
  for (int32_t i = 0; i < feature->lookups.count; i++) {
    const int32_t at = feature->lookups.data[i];
    if (at < 0 || at >= layout.lookups.count) continue;
    const OT_LOOKUP* lookup = layout.lookups.data[at];
    // Only lookups of kind 1 and type 2 are visited, and only their OT_LSP_PAIR subtables. Lookup
    // indices out of range and null rules are skipped.
    if (lookup == nullptr || lookup->kind != 1 || lookup->type != 2) continue;
    for (int32_t t = 0; t < lookup->subtables.count; t++) {
      const auto* pairs = dynamic_cast<const OT_LSP_PAIR*>(lookup->subtables.data[t]);
      if (pairs == nullptr) continue;
      for (int32_t r = 0; r < pairs->pairs.count; r++)
        if (pairs->pairs.data[r] != nullptr) take(*pairs->pairs.data[r]);
    }
  }
}

int32_t FindKernFeature(const OT_DATA& layout, int32_t from) {
  // Finds the first "kern" feature at or after from, or answers -1. Calling it again from k + 1
  // walks every "kern" feature in order.
  for (int32_t i = from; i < layout.features.count; i++)
    if (layout.features.data[i] != nullptr && std::memcmp(layout.features.data[i]->tag, "kern", 4) == 0) return i;
  return -1;
}

}  // namespace

std::unique_ptr<OT_FEATURE_INFO> MakeKernFeature(FONT* font, EXARRAY<CLASS_KERNING_FLAGS>* flags, int32_t master,
                                                 const WEIGHTVECTOR* weights) {
  if (font == nullptr) return nullptr;
  font->kerning_modified = 0;
  const int32_t classCount = font->classes.count;
  // Each record is a local copy for one font class. Classes past the caller's flags, or all
  // classes when there are no flags, start from the default record.
  std::vector<CLASS_KERNING_FLAGS> records(size_t(classCount), CLASS_KERNING_FLAGS{0, 0, 0, -1, 0, 0});
  for (int32_t i = 0; flags != nullptr && i < classCount && i < flags->count; i++) records[size_t(i)] = flags->data[i];

  // Key glyphs; the key maps of kerning classes.
  std::map<int32_t, int32_t> leftKeys;
  // Both maps go from key glyph to class index. emplace keeps the first class when two classes
  // share a key glyph.
  std::map<int32_t, int32_t> rightKeys;
  for (int32_t i = 0; i < classCount; i++) {
    CLASS_KERNING_FLAGS& r = records[size_t(i)];
    const char* text = font->classes.data[i];
    r.keyGlyph = -1;
    if ((r.left || r.right) && text != nullptr) {
      char key[256];
      int32_t index = -1;
      // The key glyph is looked up by the name FONT::GetClassKeyGlyph takes from the class text. A
      // name that is not found leaves keyGlyph at -1.
      if (FONT::GetClassKeyGlyph(key, sizeof key, text) && font->FindGlyph(key, &index) && index >= 0)
        r.keyGlyph = index;
    }
    // Every class with a side set gets its key glyph. Only underscore classes enter the key maps,
    // and these maps keep key glyphs out of the glyph passes.
    if (IsKerningClass(text) && r.keyGlyph >= 0) {
      if (r.right) rightKeys.emplace(r.keyGlyph, i);
      if (r.left) leftKeys.emplace(r.keyGlyph, i);
    }
    // The key glyph is copied back, so the caller's flags carry it too.
    if (flags != nullptr && i < flags->count) flags->data[i].keyGlyph = r.keyGlyph;
  }
  // With master -1, the value is that of the instance the weights give; otherwise it is the value
  // of that master.
  auto pairValue = [&](const GLYPH* glyph, int32_t pair) { return glyph->GetKerningValue(pair, master, weights); };

  std::string out;
  out.reserve(16384);
  out += "feature kern {\n";
  // Holds every pair emitted by the glyph pass and by the two glyph-class passes. A later class
  // line never repeats a pair in it, so the earlier, more specific value is the one written.
  std::map<uint32_t, int32_t> written;
  int32_t c = 0;
  bool started = false;
  bool any = false;
  const int32_t glyphCount = font->GlyphCount();

  // Pass 1: glyph against glyph.
  for (int32_t j = 0; j < glyphCount; j++) {
    const GLYPH* glyph = font->GetGlyph(j);
    // A key glyph of a left kerning class is skipped here, because its pairs stand for its whole
    // class and are written by the class passes. Unnamed glyphs are skipped too.
    if (leftKeys.count(j) != 0 || NameOf(*font, j) == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      // A pair whose right glyph is the key of a right class belongs to the glyph-class or
      // class-pair pass.
      if (rightKeys.count(r) != 0) continue;
      const int32_t v = pairValue(glyph, p);
      if (v == 0 || NameOf(*font, r) == nullptr) continue;
      any = true;
      CountRules(out, 1, started, c);
      out += "   pos ";
      out += glyph->name;
      out += ' ';
      out += NameOf(*font, r);
      out += ' ';
      AppendNumber(out, v);
      out += ";\n";
      written[PairKey(j, r)] = v;
      started = true;
    }
  }

  // Pass 2: left class against glyph.
  any = false;
  started = false;
  for (int32_t i = 0; i < classCount; i++) {
    const CLASS_KERNING_FLAGS& r = records[size_t(i)];
    const char* text = font->classes.data[i];
    if (!r.left || r.keyGlyph < 0 || !IsKerningClass(text)) continue;
    // The key glyph's own pairs give the values for the whole class.
    const GLYPH* key = font->GetGlyph(r.keyGlyph);
    const std::string className = ClassNameOf(text);
    for (int32_t p = 0; key != nullptr && p < key->kernPairs.count; p++) {
      const int32_t right = key->kernPairs.data[p];
      // A right glyph that is the key of a right class makes a class pair, which the last pass
      // writes.
      if (rightKeys.count(right) != 0) continue;
      const int32_t v = pairValue(key, p);
      if (v == 0 || NameOf(*font, right) == nullptr) continue;
      // any is set before the members are checked, so the break after this pass is written even
      // when every member had already been taken.
      any = true;
      bool reduced = false;
      const std::vector<int32_t> kept = TakeMembers(*font, text, right, true, written, v, reduced);
      if (kept.empty()) continue;
      CountRules(out, int32_t(kept.size()), started, c);
      WriteClassLine(out, *font, NameOf(*font, right), className, kept, reduced, true, v);
      started = true;
    }
  }
  // Closes the left-class pass with a break, so the glyph-against-class rules that follow start a
  // subtable of their own.
  if (any) out += "   subtable;\n";

  // Pass 3: glyph against right class.
  any = false;
  started = false;
  for (int32_t j = 0; j < glyphCount; j++) {
    const GLYPH* glyph = font->GetGlyph(j);
    if (leftKeys.count(j) != 0 || NameOf(*font, j) == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t right = glyph->kernPairs.data[p];
      // Every right underscore class whose key glyph is this pair's right glyph gets its own line,
      // so classes that share a key glyph each get one.
      for (int32_t i = 0; i < classCount; i++) {
        const CLASS_KERNING_FLAGS& r = records[size_t(i)];
        const char* text = font->classes.data[i];
        if (!IsKerningClass(text) || !r.right || r.keyGlyph != right) continue;
        const int32_t v = pairValue(glyph, p);
        if (v == 0) continue;
        any = true;
        bool reduced = false;
        // classFirst false makes the class the right side, so the keys are PairKey(j, member).
        const std::vector<int32_t> kept = TakeMembers(*font, text, j, false, written, v, reduced);
        if (kept.empty()) continue;
        CountRules(out, int32_t(kept.size()), started, c);
        WriteClassLine(out, *font, glyph->name, ClassNameOf(text), kept, reduced, false, v);
        started = true;
      }
    }
  }
  if (any) out += "   subtable;\n";
  // The class-pair pass counts rules, not pairs, against its own limit.
  c = 0;

  // Pass 4: class against class; a subtable splits only where the left
  // class changes.
  for (int32_t j = 0; j < classCount; j++) {
    const CLASS_KERNING_FLAGS& left = records[size_t(j)];
    const char* leftText = font->classes.data[j];
    if (!left.left || left.keyGlyph < 0 || !IsKerningClass(leftText)) continue;
    const GLYPH* key = font->GetGlyph(left.keyGlyph);
    const std::string leftName = ClassNameOf(leftText);
    // previous starts empty for each left class, so only the first rule of a class can see a
    // change of left class.
    std::string previous;
    for (int32_t p = 0; key != nullptr && p < key->kernPairs.count; p++) {
      const int32_t right = key->kernPairs.data[p];
      for (int32_t i = 0; i < classCount; i++) {
        const CLASS_KERNING_FLAGS& r = records[size_t(i)];
        // On the right, any class with the right flag and this key glyph matches, with or without
        // the underscore.
        if (!r.right || r.keyGlyph != right || font->classes.data[i] == nullptr) continue;
        const int32_t v = pairValue(key, p);
        if (v == 0) continue;
        c++;
        // A break waits for the first rule of the next left class. If class A writes 1300 rules
        // from c = 0, no break comes inside A. The first rule of class B makes c 1301, and
        // previous ("A") differs from "B", so the break is written and c returns to 0.
        if (c > kClassRulesPerSubtable && previous != leftName) {
          out += "   subtable;\n";
          c = 0;
        }
        out += "   pos @";
        out += leftName;
        out += " @";
        out += ClassNameOf(font->classes.data[i]);
        out += ' ';
        AppendNumber(out, v);
        out += ";\n";
        previous = leftName;
      }
    }
  }
  out += "} kern;\n";
  // The feature takes the tag "kern" and the whole text, from "feature kern {" to "} kern;".
  return std::make_unique<OT_FEATURE_INFO>("kern", out.c_str());
}

void WriteKernFeature(FONT* font, std::string& out) {
  // Nothing is appended when master 0 holds no pair, not even the LF.
  if (font == nullptr || font->CountKerningPairs(0) == 0) return;
  EXARRAY<CLASS_KERNING_FLAGS> flags;
  font->GetClassFlags(&flags);
  // Master -1 together with the font's own weight vector gives the values of the current instance.
  const std::unique_ptr<OT_FEATURE_INFO> feature = MakeKernFeature(font, &flags, -1, &font->info.weight_vector);
  if (feature == nullptr) return;
  if (feature->text != nullptr) out += feature->text;
  out += '\n';
}

void ReadKernLookups(int32_t position, FONT* font, OT_DATA* layout, const AATKerningReader* source,
                     const EXARRAY<int32_t>* tuples) {
  if (position < 0 || font == nullptr || layout == nullptr) return;
  // The scale is taken once and used for every rule value, and also for the AAT values in SetPair.
  const double s = KernScale(*font);
  // Takes the first glyph of each side. The rule is refused when a side is empty or the font lacks
  // either glyph.
  auto ends = [&](const OT_PAIR& rule, int32_t& g1, int32_t& g2) {
    if (rule.first.Count() == 0 || rule.second.Count() == 0) return false;
    g1 = rule.first.At(0).glyph_index;
    g2 = rule.second.At(0).glyph_index;
    return font->GetGlyph(g1) != nullptr && font->GetGlyph(g2) != nullptr;
  };
  // The value is the first glyph's advance change plus the second glyph's placement change, scaled
  // and rounded. For example, -50 and 0 at scale 0.48828125 gives -24.41, which rounds to -24.
  auto value = [&](const OT_PAIR& rule) { return RoundHalfUp(s * (int32_t(rule.value1.x_advance) + rule.value2.x_placement)); };
  // Glyph pairs first, then class pairs, which override them.
  ForEachKernRule(*layout, position, [&](const OT_PAIR& rule) {
    int32_t g1 = -1;
    int32_t g2 = -1;
    // Only rules with exactly one glyph on each side are taken here; ends rejects empty sides.
    if (rule.first.Count() > 1 || rule.second.Count() >= 2 || !ends(rule, g1, g2)) return;
    const int32_t e = value(rule);
    // Without a source, a zero rule is not stored. With a source, the value comes from the AAT
    // table whatever the rule holds.
    if (source == nullptr && e == 0) return;
    SetPair(*font, g1, g2, e, s, source, tuples);
  });
  ForEachKernRule(*layout, position, [&](const OT_PAIR& rule) {
    int32_t g1 = -1;
    int32_t g2 = -1;
    // Here only rules with more than one glyph on some side are taken, and only the pair of the
    // first glyph on each side is set.
    if ((rule.first.Count() == 1 && rule.second.Count() == 1) || !ends(rule, g1, g2)) return;
    const int32_t e = value(rule);
    if (source == nullptr && e == 0) return;
    SetPair(*font, g1, g2, e, s, source, tuples);
  });
}

void ReadKernFeature(FONT* font, OT_DATA* layout, const AATKerningReader* source, const EXARRAY<int32_t>* tuples) {
  if (font == nullptr || layout == nullptr) return;
  // Every feature tagged "kern" is read in turn, so when features cover the same pair, the later
  // one decides.
  for (int32_t k = FindKernFeature(*layout, 0); k >= 0; k = FindKernFeature(*layout, k + 1))
    ReadKernLookups(k, font, layout, source, tuples);
}

void SetKernClassFlags(FONT* font, OT_DATA* layout, bool keep) {
  if (font == nullptr || layout == nullptr) return;
  // Only the first "kern" feature is looked at.
  const int32_t k = FindKernFeature(*layout, 0);
  if (k < 0) return;
  const int32_t n = layout->classes.count;
  std::vector<bool> leftMark(size_t(n), false);
  std::vector<bool> rightMark(size_t(n), false);
  ForEachKernRule(*layout, k, [&](const OT_PAIR& rule) {
    const int32_t x = rule.first.class_index;
    const int32_t y = rule.second.class_index;
    // The left mark is assigned, not merely set, so the last rule that uses the class decides. A
    // rule with "_space" on the left, more than 100 glyphs on the left and at most 3 on the right
    // clears the mark.
    if (x >= 0 && x < n)
      leftMark[size_t(x)] = !(std::strcmp(layout->classes.data[x].name, "_space") == 0 && rule.second.Count() <= 3 &&
                              rule.first.Count() > 100);
    if (y >= 0 && y < n) rightMark[size_t(y)] = true;
  });
  auto stored = [&](int32_t i) {
    // A class is stored only when some rule marked it and its use count is above zero.
    return (leftMark[size_t(i)] || rightMark[size_t(i)]) && layout->classes.data[i].use_count > 0;
  };
  int32_t count = 0;
  // The count goes first in the block, so it is taken before any record is written.
  for (int32_t i = 0; i < n; i++) count += stored(i) ? 1 : 0;
  BYTESTREAM s;
  s.OpenWrite(2048);
  s.growable = 1;
  s.WriteInt(count);
  for (int32_t i = 0; i < n; i++) {
    if (!stored(i)) continue;
    s.WriteString(layout->classes.data[i].name);
    // Each record is the class name, then the flag word (0x400 for left, 0x800 for right), then a
    // zero.
    s.WriteInt((leftMark[size_t(i)] ? 0x400 : 0) | (rightMark[size_t(i)] ? 0x800 : 0));
    s.WriteInt(0);
  }
  // The block is always built. With keep false, or when the stream overran, the font's class flags
  // are left as they were.
  if (s.IsOverrun() || !keep) return;
  font->class_flags.Assign(s.GetStart(), s.GetLength());
}

void WritePlainKernFeature(FONT* font, std::string& out, int32_t expectedPairs) {
  if (font == nullptr || expectedPairs == 0) return;
  struct PAIR {
    int32_t left;
    int32_t right;
    int32_t value;
  };
  std::vector<PAIR> pairs;
  // Collects every non-zero master-0 pair between two named glyphs.
  for (int32_t j = 0; j < font->GlyphCount(); j++) {
    const GLYPH* glyph = font->GetGlyph(j);
    if (glyph == nullptr || NameOf(*font, j) == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      const int32_t v = glyph->GetKerningValue(p, 0, nullptr);
      if (v != 0 && NameOf(*font, r) != nullptr) pairs.push_back({j, r, v});
    }
  }
  // Sorted by left glyph, then right glyph, then value, so the pairs of one left glyph sit
  // together. Entries with the same glyphs keep both lines.
  std::sort(pairs.begin(), pairs.end(), [](const PAIR& a, const PAIR& b) {
    if (a.left != b.left) return a.left < b.left;
    if (a.right != b.right) return a.right < b.right;
    return a.value < b.value;
  });
  // A languagesystem line is added only when out starts empty.
  if (out.empty()) out += "languagesystem latn dflt;\n";
  out += "feature kern {\n";
  constexpr int32_t kLookupBytes = 64000;
  int32_t lookup = -1;
  // The size starts past the limit, so the first pair always opens lookup 0.
  int32_t size = kLookupBytes + 1;
  int32_t lastLeft = -1;
  for (const PAIR& pair : pairs) {
    // The estimate is 4 bytes per pair, plus 6 more when the left glyph changes.
    const int32_t grow = 4 + (pair.left != lastLeft ? 6 : 0);
    // When the next pair would pass the limit, the open lookup is closed and a new one begins at
    // 42 bytes, and the pair that opened it is not added. Lookups after the first are marked
    // useExtension.
    if (size + grow > kLookupBytes) {
      if (lookup >= 0) out += "} kern" + std::to_string(lookup) + ";\n";
      lookup++;
      out += "lookup kern" + std::to_string(lookup) + (lookup == 0 ? " {\n" : " useExtension {\n");
      size = 32 + 10;
      lastLeft = pair.left;
    } else {
      size += grow;
      lastLeft = pair.left;
    }
    out += "pos ";
    out += NameOf(*font, pair.left);
    out += ' ';
    out += NameOf(*font, pair.right);
    out += ' ';
    AppendNumber(out, pair.value);
    out += ";\n";
  }
  // With no pairs, no lookup was opened, and the feature block stays empty.
  if (lookup >= 0) out += "} kern" + std::to_string(lookup) + ";\n";
  out += "} kern;\n";
}
