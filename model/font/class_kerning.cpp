// Class kerning expansion and compaction (see class_kerning.h).
#include "model/font/class_kerning.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "model/font/font.h"
#include "model/glyph/glyph.h"

namespace {

// A kerning class as expansion and compaction use it. left and right come from the class's flag
// record. key is the glyph found for the class's key name, and stays -1 when the text names no key
// or FindGlyph finds none. members is the list GetClassMembers gives.
struct KERN_CLASS {
  int32_t key = -1;
  bool left = false;
  bool right = false;
  std::vector<int32_t> members;  // key included
};

// The kerning classes with their key glyphs and members.
std::vector<KERN_CLASS> KerningClasses(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>* given) {
  // When no records are given, the font's own flag block is decoded into a local array, and
  // records then refers to whichever one is used. Records and classes are paired by index, so the
  // loop stops at the shorter. A class with neither side flag or with a null text adds nothing.
  EXARRAY<CLASS_KERNING_FLAGS> decoded;
  if (given == nullptr) font.GetClassFlags(&decoded);
  const EXARRAY<CLASS_KERNING_FLAGS>& records = given != nullptr ? *given : decoded;
  std::vector<KERN_CLASS> out;
  EXARRAY<int32_t> members;
  for (int32_t i = 0; i < records.count && i < font.classes.count; i++) {
    const CLASS_KERNING_FLAGS& r = records.data[i];
    if (!r.left && !r.right) continue;
    const char* text = font.classes.data[i];
    if (text == nullptr) continue;
    KERN_CLASS c;
    c.left = r.left != 0;
    c.right = r.right != 0;
    char name[128];
    if (FONT::GetClassKeyGlyph(name, sizeof name, text)) font.FindGlyph(name, &c.key);
    font.GetClassMembers(&members, text);
    c.members.assign(members.data, members.data + members.count);
    out.push_back(std::move(c));
  }
  return out;
}

// The master count is kept within 1..16 because every value row in this file is a fixed array of
// 16. A font without a design space counts as one master.
int32_t Masters(const FONT& font) {
  return font.design_space != nullptr ? std::clamp(font.design_space->master_count, 1, 16) : 1;
}

// The values of pair p of a glyph, one per master of the font.
void PairValues(const GLYPH& glyph, int32_t p, int32_t masters, int32_t* values) {
  // All 16 entries are zeroed first, so masters past the font's count or the row's stride read as
  // 0. A pair with no value row (no kernValues, or p past its count) reads as all zero. Example:
  // stride 2 with 4 masters gives {v0, v1, 0, 0, ...}.
  std::fill(values, values + 16, 0);
  if (glyph.kernValues == nullptr || p >= glyph.kernValues->count) return;
  const int32_t stride = glyph.kernValues->multiplicity;
  const int16_t* row = glyph.kernValues->data + int64_t(p) * stride;
  for (int32_t m = 0; m < masters && m < stride; m++) values[m] = row[m];
}

bool AllZero(const int32_t* values, int32_t masters) {
  for (int32_t m = 0; m < masters; m++)
    if (values[m] != 0) return false;
  return true;
}

// With a Unicode list, the glyph's unicode field is read as the number of values. Without one, a
// nonzero unicode counts as one value and zero as none.
int32_t UnicodeCount(const GLYPH& g) { return g.unicodeList != nullptr ? g.unicode : (g.unicode != 0 ? 1 : 0); }

}  // namespace

void ExpandClassKerning(const FONT& font, std::vector<KERN_PAIR_RECORD>& out, uint32_t flags, int32_t maxCount,
                        const int32_t* unicodes, int32_t unicodeCount, const char* const* names, int32_t nameCount,
                        EXPAND_REPORT* report) {
  const int32_t masters = Masters(font);
  const std::vector<KERN_CLASS> classes = KerningClasses(font, nullptr);
  // Classes without a key glyph take no part. Several right classes may share one key, so the map
  // keeps a list per key. leftKeys lets the glyph-by-class pass skip left keys, because the other
  // two passes cover their pairs.
  std::unordered_map<int32_t, std::vector<size_t>> rightClassesOf;  // right key -> classes
  std::unordered_set<int32_t> leftKeys;
  for (size_t i = 0; i < classes.size(); i++) {
    if (classes[i].key < 0) continue;
    if (classes[i].right) rightClassesOf[classes[i].key].push_back(i);
    if (classes[i].left) leftKeys.insert(classes[i].key);
  }
  std::vector<KERN_PAIR_RECORD> records;
  records.reserve(10000);
  // A record's order is its place in records when it is added, so a later record always has the
  // larger order.
  auto add = [&](int32_t left, int32_t right, const int32_t* values) {
    KERN_PAIR_RECORD r;
    r.left = left;
    r.right = right;
    std::copy(values, values + 16, r.values);
    r.order = int32_t(records.size());
    records.push_back(r);
  };
  int32_t values[16];
  // Class by class pairs, then glyph by class, then class by glyph.
  for (const KERN_CLASS& l : classes) {
    const GLYPH* key = l.left ? font.GetGlyph(l.key) : nullptr;
    if (key == nullptr) continue;
    for (int32_t p = 0; p < key->kernPairs.count; p++) {
      const int32_t r = key->kernPairs.data[p];
      const auto it = rightClassesOf.find(r);
      if (it == rightClassesOf.end()) continue;
      PairValues(*key, p, masters, values);
      // A pair that is zero in every master stands for no kerning, so it spreads nothing to the
      // classes.
      if (AllZero(values, masters)) continue;
      // Every member of the left class is paired with every member of each right class keyed by r,
      // except the key pair itself. Example: left class {A, Agrave} keyed by A, right class {V, W}
      // keyed by V, and a pair A-V of -80 give A-W, Agrave-V and Agrave-W, each at -80.
      for (size_t c : it->second)
        for (int32_t m : l.members)
          for (int32_t n : classes[c].members)
            if (!(m == l.key && n == r)) add(m, n, values);
    }
  }
  // A glyph that is not a left key, including a member of a left class, spreads its pair with a
  // right key to the other members of each class of that key. Glyphs without a name are passed
  // over.
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr || glyph->name == nullptr || leftKeys.count(g) != 0) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      const auto it = rightClassesOf.find(r);
      if (it == rightClassesOf.end()) continue;
      PairValues(*glyph, p, masters, values);
      if (AllZero(values, masters)) continue;
      for (size_t c : it->second)
        for (int32_t n : classes[c].members)
          if (n != r) add(g, n, values);
    }
  }
  // A left key's pair with a glyph that keys no right class goes to every other member of the left
  // class. Pairs with a right key were already spread by the first pass.
  for (const KERN_CLASS& l : classes) {
    const GLYPH* key = l.left ? font.GetGlyph(l.key) : nullptr;
    if (key == nullptr) continue;
    for (int32_t p = 0; p < key->kernPairs.count; p++) {
      const int32_t r = key->kernPairs.data[p];
      if (rightClassesOf.count(r) != 0) continue;
      PairValues(*key, p, masters, values);
      if (AllZero(values, masters)) continue;
      for (int32_t m : l.members)
        if (m != l.key) add(m, r, values);
    }
  }
  auto byPair = [](const KERN_PAIR_RECORD& a, const KERN_PAIR_RECORD& b) {
    if (a.left != b.left) return a.left < b.left;
    return a.right < b.right;
  };
  // Records of one pair fall together, which lets lower_bound below find their run. Within a pair
  // they are ordered by first-master value, and ties keep generation order.
  std::stable_sort(records.begin(), records.end(), [&](const KERN_PAIR_RECORD& a, const KERN_PAIR_RECORD& b) {
    if (a.left != b.left || a.right != b.right) return byPair(a, b);
    return a.values[0] < b.values[0];
  });
  // The real pairs outrank every generated one.
  const size_t generated = records.size();
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      KERN_PAIR_RECORD probe{};
      probe.left = g;
      probe.right = glyph->kernPairs.data[p];
      PairValues(*glyph, p, masters, values);
      // The search covers only the sorted generated part, because real pairs appended by add come
      // after it and are not in order.
      auto at = std::lower_bound(records.begin(), records.begin() + long(generated), probe, byPair);
      // records.size() is at least generated, so this order beats every generated record's order,
      // and real pairs met later get larger ones still.
      const int32_t order = int32_t(records.size());
      if (at != records.begin() + long(generated) && at->left == g && at->right == probe.right) {
        // Every generated record of this pair takes the real values, so
        // that whichever survives carries them.
        for (auto run = at; run != records.begin() + long(generated) && run->left == g && run->right == probe.right;
             ++run) {
          std::copy(values, values + 16, run->values);
          run->order = order;
        }
      } else {
        // A real pair that no class produced is appended as it is, even when all of its values are
        // zero.
        add(g, probe.right, values);
      }
    }
  }
  // After this sort, the first record of each pair has the largest order. That is the real pair's
  // values when there is one, else the generated record added last, and only that record passes
  // the loop below.
  std::stable_sort(records.begin(), records.end(), [&](const KERN_PAIR_RECORD& a, const KERN_PAIR_RECORD& b) {
    if (a.left != b.left || a.right != b.right) return byPair(a, b);
    return a.order > b.order;
  });
  // Filters.
  const bool filter = (flags & 0x02) != 0;
  std::vector<int32_t> sortedUnicodes;
  // Without unicodes, sortedUnicodes stays empty and only a name can let a glyph pass. Without
  // flag 0x02, pass is never called.
  if (filter && unicodes != nullptr) {
    sortedUnicodes.assign(unicodes, unicodes + std::max(0, unicodeCount));
    std::sort(sortedUnicodes.begin(), sortedUnicodes.end());
  }
  // passes caches each glyph's verdict (-1 not asked, 0 fails, 1 passes), so each glyph is
  // searched at most once. Indices outside the font always fail.
  std::vector<int8_t> passes(size_t(font.GlyphCount()), -1);
  auto pass = [&](int32_t g) {
    if (g < 0 || g >= font.GlyphCount()) return false;
    int8_t& known = passes[size_t(g)];
    if (known < 0) {
      known = 0;
      const GLYPH* glyph = font.GetGlyph(g);
      if (glyph != nullptr) {
        for (int32_t i = 0; i < UnicodeCount(*glyph) && !known; i++)
          known = std::binary_search(sortedUnicodes.begin(), sortedUnicodes.end(), glyph->GetUnicode(i)) ? 1 : 0;
        // The name is tried only when no Unicode value matched. binary_search needs names sorted
        // by strcmp.
        if (!known && names != nullptr && glyph->name != nullptr)
          known = std::binary_search(names, names + std::max(0, nameCount), glyph->name,
                                     [](const char* a, const char* b) { return std::strcmp(a, b) < 0; })
                      ? 1
                      : 0;
      }
    }
    return known == 1;
  };
  std::vector<KERN_PAIR_RECORD> kept;
  for (size_t i = 0; i < records.size(); i++) {
    const KERN_PAIR_RECORD& r = records[i];
    if (i > 0 && records[i - 1].left == r.left && records[i - 1].right == r.right) continue;
    // A real pair of zero wins over every generated record of its pair and so removes it. Example:
    // a class pair A-V of -80 spreads Agrave-V at -80, but a real Agrave-V of 0 drops Agrave-V
    // from the output.
    if (AllZero(r.values, masters)) continue;
    if (filter && (!pass(r.left) || !pass(r.right))) continue;
    kept.push_back(r);
  }
  // A negative maxCount means no limit. The stable sort keeps (left, right) order among equal
  // magnitudes. Example: maxCount 2 with values -80, 30 and -50 keeps -80 and -50, and reports 1
  // dropped.
  if ((flags & 0x10) != 0 && maxCount >= 0 && int64_t(kept.size()) > maxCount) {
    std::stable_sort(kept.begin(), kept.end(), [](const KERN_PAIR_RECORD& a, const KERN_PAIR_RECORD& b) {
      return std::abs(int64_t(a.values[0])) > std::abs(int64_t(b.values[0]));
    });
    if (report != nullptr) report->dropped = int32_t(kept.size()) - maxCount;
    kept.resize(size_t(maxCount));
  }
  // out is appended to, not cleared.
  out.insert(out.end(), kept.begin(), kept.end());
}

void CompressClassKerning(FONT& font, uint32_t flags) {
  const int32_t masters = Masters(font);
  const std::vector<KERN_CLASS> classes = KerningClasses(font, nullptr);
  const bool equalOnly = (flags & 0x01) != 0;
  // Without flag 0x01, same accepts any two value rows, so a member's pair is removed whenever a
  // key pair covers it, whatever its values.
  auto same = [&](const int32_t* a, const int32_t* b) {
    if (!equalOnly) return true;
    for (int32_t m = 0; m < masters; m++)
      if (a[m] != b[m]) return false;
    return true;
  };
  int32_t keyValues[16], memberValues[16];
  // Left classes: a member's pair with the key's right glyph goes.
  for (const KERN_CLASS& c : classes) {
    GLYPH* key = c.left ? font.GetGlyph(c.key) : nullptr;
    if (key == nullptr || key->kernPairs.count == 0) continue;
    for (int32_t p = 0; p < key->kernPairs.count; p++) {
      const int32_t r = key->kernPairs.data[p];
      PairValues(*key, p, masters, keyValues);
      for (int32_t m : c.members) {
        // The key itself is skipped, because its pairs are the ones that stand for the class.
        GLYPH* member = m != c.key ? font.GetGlyph(m) : nullptr;
        if (member == nullptr) continue;
        const int32_t at = member->FindKerningPair(r);
        if (at < 0) continue;
        PairValues(*member, at, masters, memberValues);
        if (!same(keyValues, memberValues)) continue;
        // The pair and its value row are deleted at the same index, which keeps the two arrays
        // parallel. A member left with no pairs has its kerning cleared.
        member->kernPairs.Delete(at, 1);
        member->kernValues->Delete(at, 1);
        if (member->kernPairs.count == 0) member->ClearKerning();
      }
    }
  }
  // Right classes, through an index of the pairs by right glyph.
  struct ENTRY {
    int32_t left;
    int32_t values[16];
  };
  // byRight[r] lists every left glyph kerning with glyph r, together with its values. It is built
  // after the left-class removals, so those pairs are already gone. Pairs whose right glyph is
  // outside the font are not indexed and do not come back in the rebuild below.
  std::vector<std::vector<ENTRY>> byRight(size_t(font.GlyphCount()));
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    const GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    for (int32_t p = 0; p < glyph->kernPairs.count; p++) {
      const int32_t r = glyph->kernPairs.data[p];
      if (r < 0 || r >= font.GlyphCount()) continue;
      ENTRY e;
      e.left = g;
      PairValues(*glyph, p, masters, e.values);
      byRight[size_t(r)].push_back(e);
    }
  }
  for (const KERN_CLASS& c : classes) {
    if (!c.right || c.key < 0 || byRight[size_t(c.key)].empty()) continue;
    // For each left glyph L that kerns with the right key, each other member's list is searched
    // for its first entry with left L. That entry is erased when its values match the key's, and
    // the search stops there either way.
    for (const ENTRY& keyEntry : byRight[size_t(c.key)]) {
      for (int32_t m : c.members) {
        if (m == c.key || m < 0 || m >= font.GlyphCount()) continue;
        std::vector<ENTRY>& list = byRight[size_t(m)];
        for (size_t i = 0; i < list.size(); i++) {
          if (list[i].left != keyEntry.left) continue;
          if (same(keyEntry.values, list[i].values)) list.erase(list.begin() + long(i));
          break;
        }
      }
    }
  }
  // Every glyph's pairs are cleared and the glyph is marked changed; byRight now holds every pair
  // that survives.
  for (int32_t g = 0; g < font.GlyphCount(); g++) {
    GLYPH* glyph = font.GetGlyph(g);
    if (glyph == nullptr) continue;
    glyph->ClearKerning();
    glyph->SetModified(1);
  }
  // Pairs are appended in right-glyph order, so each glyph's list ends up ordered by right glyph.
  for (int32_t r = 0; r < font.GlyphCount(); r++) {
    for (const ENTRY& e : byRight[size_t(r)]) {
      GLYPH* glyph = font.GetGlyph(e.left);
      if (glyph == nullptr) continue;
      // Value rows take the glyph's own master count (1..16) as their width, and a missing array
      // or one of another width is replaced by a new one. Values are narrowed to int16_t, and
      // masters past the font's count stay 0.
      const int32_t k = std::clamp(glyph->masterCount, 1, 16);
      if (glyph->kernValues == nullptr || glyph->kernValues->multiplicity != k) {
        glyph->ClearKerning();
        glyph->kernValues = std::make_unique<EXARRAY<int16_t>>(k);
      }
      int16_t row[16] = {};
      for (int32_t m = 0; m < k && m < masters; m++) row[m] = int16_t(e.values[m]);
      glyph->kernPairs.Append(&r, 1);
      glyph->kernValues->Append(row, 1);
    }
  }
}

std::vector<uint8_t> GetGlyphClassRoles(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>* records) {
  // Records that are given are used even when the font's stored flag block is empty.
  if (font.classes.count == 0 || (records == nullptr && font.class_flags.empty())) return {};
  std::vector<uint8_t> roles(size_t(font.GlyphCount()), 0);
  for (const KERN_CLASS& c : KerningClasses(font, records)) {
    // A class whose key is missing or outside the font marks none of its members either.
    if (c.key < 0 || c.key >= font.GlyphCount()) continue;
    if (c.left) roles[size_t(c.key)] |= 0x04;
    if (c.right) roles[size_t(c.key)] |= 0x08;
    // Only the key gets the key bits. A glyph in several classes collects the bits of all of them.
    for (int32_t m : c.members) {
      if (m == c.key || m < 0 || m >= font.GlyphCount()) continue;
      if (c.left) roles[size_t(m)] |= 0x01;
      if (c.right) roles[size_t(m)] |= 0x02;
    }
  }
  return roles;
}

namespace {

// The first glyph met in two classes that take part, in class and member
// order; takes(class, key glyph) picks the classes of the side.
template <class TAKES>
CLASS_OVERLAP FindOverlap(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>& records, TAKES takes) {
  CLASS_OVERLAP found;
  // Per glyph: 1 + the class that listed it last, 0 for none.
  std::vector<int32_t> seen(size_t(std::max(font.GlyphCount(), 0)), 0);
  EXARRAY<int32_t> members;
  // Only classes that have a flag record are examined.
  const int32_t n = std::min(records.count, font.classes.count);
  for (int32_t i = 0; i < n; i++) {
    const char* text = font.classes.data[i];
    if (text == nullptr) continue;
    // GetClassMembers returns the key's place within members, and that place must lie inside the
    // list.
    const int32_t key = font.GetClassMembers(&members, text);
    if (key < 0 || key >= members.count) continue;
    const int32_t keyGlyph = members.data[key];
    // The GetGlyph check comes before takes, so takes may use the key's glyph.
    if (font.GetGlyph(keyGlyph) == nullptr || !takes(i, keyGlyph)) continue;
    for (int32_t m = 0; m < members.count; m++) {
      const int32_t g = members.data[m];
      if (g < 0 || size_t(g) >= seen.size()) continue;
      // seen is set only by classes that take part, so sharing a glyph with a class that does not
      // take part is no overlap. Example: classes 2 and 5 both listing B give earlier 2, later 5;
      // class 3 listing B twice gives earlier 3 and later 3.
      if (seen[size_t(g)] > 0) {
        found.earlier = seen[size_t(g)] - 1;
        found.later = i;
        found.glyph = g;
        return found;
      }
      seen[size_t(g)] = i + 1;
    }
  }
  return found;
}

}  // namespace

CLASS_OVERLAP FindFirstSideOverlap(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>& records) {
  return FindOverlap(font, records, [&](int32_t c, int32_t key) {
    // GetGlyph(key) is non-null here, because FindOverlap checks it before calling takes.
    return records.data[c].left != 0 && font.GetGlyph(key)->kernPairs.count > 0;
  });
}

CLASS_OVERLAP FindSecondSideOverlap(const FONT& font, const EXARRAY<CLASS_KERNING_FLAGS>& records) {
  // Which glyphs are the right glyph of some pair, found once.
  std::vector<uint8_t> isRight(size_t(std::max(font.GlyphCount(), 0)), 0);
  // One walk over all pairs fills isRight, so each class's test is a table look-up. Right glyphs
  // outside the font are not marked.
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* g = font.GetGlyph(i);
    if (g == nullptr) continue;
    for (int32_t r = 0; r < g->kernPairs.count; r++) {
      const int32_t right = g->kernPairs.data[r];
      if (right >= 0 && size_t(right) < isRight.size()) isRight[size_t(right)] = 1;
    }
  }
  return FindOverlap(font, records,
                     [&](int32_t c, int32_t key) { return records.data[c].right != 0 && isRight[size_t(key)] != 0; });
}
