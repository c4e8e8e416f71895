// Glyph lists offered as classes while subtables are read.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <set>
#include <string>

#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_object.h"

// Lists of under two glyphs are never offered. use_count starts at 1 only for lists of more than 8
// glyphs, so step 5 of CollectClasses keeps those on their own; a smaller list is kept only if a
// merge raises its count. feature -1 means no feature has claimed the record yet.
void OT_DATA::AddClass(OT_COVERAGE* list, bool kerning) {
  if (list == nullptr || list->Count() < 2) return;
  OT_CLASS record;
  std::memset(&record, 0, sizeof record);
  record.coverage = list;
  record.use_count = list->Count() > 8 ? 1 : 0;
  record.feature = -1;
  const char* prefix = kerning ? "_kern" : "class";
  const size_t length = std::strlen(prefix);
  std::memcpy(record.name, prefix, length);
  *std::to_chars(record.name + length, record.name + sizeof record.name - 1, classes.count).ptr = 0;
  classes.Append(&record, 1);
}

// Linear search; the first exact match wins, and -1 is returned for a null name or no match.
int32_t OT_DATA::FindClass(const char* name) const {
  if (name == nullptr) return -1;
  for (int32_t i = 0; i < classes.count; i++)
    if (std::strcmp(classes.data[i].name, name) == 0) return i;
  return -1;
}

namespace {

// Names longer than the field are cut to its size minus one, then terminated.
void SetName(OT_CLASS& record, const std::string& name) {
  const size_t n = std::min<size_t>(name.size(), sizeof record.name - 1);
  std::memcpy(record.name, name.data(), n);
  record.name[n] = 0;
}

bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

std::string Numbered(const std::string& base, int32_t n) {
  char digits[16];
  return base + std::string(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
}

}  // namespace

void OT_DATA::CollectClasses() {
  // 1. By glyph count, then by name.
  std::stable_sort(classes.data, classes.data + classes.count, [](const OT_CLASS& a, const OT_CLASS& b) {
    if (a.coverage->Count() != b.coverage->Count()) return a.coverage->Count() < b.coverage->Count();
    return std::strcmp(a.name, b.name) < 0;
  });
  // 2. Equal lists merge into the first that qualifies.
  for (int32_t i = 1; i < classes.count;) {
    bool merged = false;
    for (int32_t j = 0; j < i && !merged; j++) {
      OT_CLASS& earlier = classes.data[j];
      // A kerning-named list ('_' prefix) of two or more glyphs qualifies, as does any list of
      // more than five glyphs.
      const bool qualifies = (earlier.coverage->Count() > 1 && earlier.name[0] == '_') || earlier.coverage->Count() > 5;
      if (!qualifies || !classes.data[i].coverage->Equals(*earlier.coverage)) continue;
      classes.data[i].coverage->class_index = j;
      earlier.use_count++;
      classes.Delete(i, 1, false);
      merged = true;
    }
    if (!merged) i++;
  }
  // 3. The names in use.
  std::set<std::string> used;
  for (int32_t i = 0; i < classes.count; i++) used.insert(classes.data[i].name);
  // 4. Kerning classes after their first glyph.
  for (int32_t i = 0; i < classes.count; i++) {
    OT_CLASS& record = classes.data[i];
    if (!StartsWith(record.name, "_kern") || record.coverage->Count() == 0) continue;
    const std::string glyph = record.coverage->At(0).name;
    if (glyph.empty()) continue;
    std::string name = "_" + glyph;
    // The check uses the name cut to the field's size, the way SetName will store it. For example,
    // if "_A" is taken, "_A1", then "_A2" are tried.
    for (int32_t n = 1; used.count(name.substr(0, sizeof record.name - 1)) != 0; n++) name = Numbered("_" + glyph, n);
    SetName(record, name);
    used.insert(record.name);
  }
  // 5. Decide.
  for (int32_t i = 0; i < classes.count; i++)
    if (classes.data[i].use_count > 0 && classes.data[i].coverage->class_index < 0) classes.data[i].coverage->class_index = i;
  // 6. The first feature that uses a class claims it.
  for (int32_t f = 0; f < features.count; f++) {
    const OT_FEATURE* feature = features.data[f];
    for (int32_t k = 0; k < feature->lookups.count; k++) {
      const int32_t l = feature->lookups.data[k];
      // A lookup index outside the lookup list is passed over, not an error.
      if (l < 0 || l >= lookups.count) continue;
      const OT_LOOKUP* lookup = lookups.data[l];
      for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->MarkClassesWithFeature(this, f);
    }
  }
  // 7. Classes named after their feature: tag1, tag2, ...
  for (int32_t i = 0; i < classes.count; i++) {
    OT_CLASS& record = classes.data[i];
    if (record.feature < 0 || record.feature >= features.count || !StartsWith(record.name, "class")) continue;
    std::string tag;
    for (int c = 0; c < 4 && features.data[record.feature]->tag[c] != 0; c++) tag += features.data[record.feature]->tag[c];
    if (tag.empty()) continue;
    std::string name;
    // The tag stops at its first zero byte. For a record claimed by "smcp", this tries "smcp1",
    // then "smcp2" while a name is taken.
    for (int32_t n = 1; name.empty() || used.count(name) != 0; n++) name = Numbered(tag, n);
    SetName(record, name);
    used.insert(record.name);
  }
}

// Gives "name: g1 g2 ..." with an apostrophe after the first glyph of a '_' class, for example
// "_A: A' Aacute". A record without a list gives an empty string.
std::string OT_CLASS::MakeFontClassText() const {
  std::string text;
  if (coverage == nullptr) return text;
  text = name;
  text += ": ";
  for (int32_t i = 0; i < coverage->Count(); i++) {
    if (i > 0) text += ' ';
    text += coverage->At(i).name;
    if (i == 0 && name[0] == '_') text += '\'';
  }
  return text;
}
