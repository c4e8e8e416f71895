// Reading binary GSUB and GPOS tables into the layout data: lookups, then
// features (reordered by their lowest lookup), then scripts and language
// systems, GSUB merging into what GPOS made.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "model/base/strings.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"

namespace {

// The lookup's name letter for kind and type, 0 for none.
char LookupLetter(uint16_t kind, uint16_t type) {
  // Type n takes character n-1 of its kind's table, so type 1 gives the first letter; type 0 and
  // types past the table's end give 'U'.
  static const char gpos[] = "spcblmtxUU";
  static const char gsub[] = "smaltxUUU";
  if (type < 1) return 'U';
  // Kind 1 uses the GPOS table of ten letters and any other kind the GSUB table of nine; for
  // example GSUB type 7 reaches index 6 of "smaltxUUU" and gives 'U'.
  if (kind == 1) return type <= 10 ? gpos[type - 1] : 'U';
  return type <= 9 ? gsub[type - 1] : 'U';
}

// Four spaces mark a record without a tag; the readers give features "REQD" and scripts "DFLT" in
// its place.
bool IsBlankTag(const char tag[4]) { return std::memcmp(tag, "    ", 4) == 0; }

}  // namespace

// Answers null for a kind or type with no subtable class here (GPOS 5 and up, GSUB 7 and up); the
// lookup reader then skips that subtable.
OT_LOOKUP_SUBTABLE* OT_DATA::NewSubtable(uint16_t kind, uint16_t type) {
  if (kind == 1) {
    switch (type) {
      case 1: return new OT_LSP_SINGLE;
      case 2: return new OT_LSP_PAIR;
      case 3: return new OT_LSP_CURSIVE;
      case 4: return new OT_LSP_MARKTOBASE;
      default: return nullptr;
    }
  }
  if (kind == 2) {
    switch (type) {
      case 1: return new OT_LSS_SINGLE;
      case 2: return new OT_LSS_MULTIPLE;
      case 3: return new OT_LSS_ALTERNATE;
      case 4: return new OT_LSS_LIGATURE;
      case 5: return new OT_LSS_CONTEXT;
      case 6: return new OT_LSS_CHAINED_CONTEXT;
      default: return nullptr;
    }
  }
  return nullptr;
}

// Appends one lookup per LookupList record after the lookups of tables read before. On an
// exception, the lookup being read is freed by its unique_ptr, lookups already appended stay, and
// the exception's code is returned.
int32_t OT_DATA::ReadLookupList(uint32_t offset, FONT* font) {
  try {
    const uint16_t count = ReadUShort(offset);
    CheckCount(count, 2);
    for (uint32_t i = 0; i < count; i++) {
      // Lookup offsets count from the start of the LookupList; the reads below without an offset
      // continue in order: type, flags, subtable count.
      const uint32_t at = offset + ReadUShort(offset + 2 + 2 * i);
      auto lookup = std::make_unique<OT_LOOKUP>();
      lookup->kind = table_kind;
      lookup->type = ReadUShort(at);
      lookup->flags = ReadUShort();
      const uint16_t subtableCount = ReadUShort();
      CheckCount(subtableCount, 2);
      // readType keeps the type as read, because an extension subtable overwrites lookup->type
      // with the type it wraps, subtable after subtable.
      const uint16_t extension = table_kind == 1 ? 9 : 7;
      const uint16_t readType = lookup->type;
      for (uint32_t j = 0; j < subtableCount; j++) {
        uint32_t subtable = at + ReadUShort(at + 6 + 2 * j);
        if (readType == extension) {
          // An extension subtable holds its format, the wrapped type and a 32-bit offset counted
          // from the extension subtable itself.
          ReadUShort(subtable);  // format
          lookup->type = ReadUShort();
          subtable += ReadULong();
        }
        std::unique_ptr<OT_LOOKUP_SUBTABLE> made(NewSubtable(lookup->kind, lookup->type));
        // A skipped subtable leaves the lookup shorter, possibly empty, but the lookup still keeps
        // its place and its number.
        if (made == nullptr) continue;
        // Appended only after Read succeeds; release follows Append, so an exception in Read frees
        // the subtable and the list never holds half-read subtables.
        made->Read(*this, subtable, font);
        OT_LOOKUP_SUBTABLE* raw = made.get();
        lookup->subtables.Append(&raw, 1);
        made.release();
      }
      // Classes only of a lookup read whole: a failed one is dropped with
      // its subtables, and no record may point into them.
      for (int32_t j = 0; j < lookup->subtables.count; j++) lookup->subtables.data[j]->RegisterClasses(this);
      // A letter and at least three digits: names stay unique past the
      // 999th lookup; the tag keeps the first four characters for display.
      char name[16];
      name[0] = LookupLetter(lookup->kind, lookup->type);
      // Numbers continue across tables because lookups holds earlier tables' lookups: 7 gives
      // "s007", 42 gives "s042", 1234 gives "s1234" with tag "s123".
      const int32_t number = lookups.count + 1;
      char* end = name + 1;
      if (number < 100) *end++ = '0';
      if (number < 10) *end++ = '0';
      end = std::to_chars(end, name + sizeof name - 1, number).ptr;
      *end = 0;
      MakeTag(lookup->tag, name);
      StrAssign(&lookup->text, name);
      OT_LOOKUP* raw = lookup.get();
      lookups.Append(&raw, 1);
      lookup.release();
    }
    return 0;
  } catch (const OT_EXCEPTION& e) {
    return ErrorCode(e.code);
  } catch (...) {
    return -1;
  }
}

// Gathers (feature, lookup) pairs for both the earlier tables' features and the new ones, then
// rebuilds features ordered by each feature's lowest lookup. Features with no usable lookup are
// deleted, and feature_map is renumbered to match.
int32_t OT_DATA::ReadFeatureList(uint32_t offset) {
  struct PAIR {
    int32_t feature;
    int32_t lookup;
  };
  try {
    std::vector<PAIR> pairs;
    for (int32_t f = 0; f < features.count; f++)
      for (int32_t k = 0; k < features.data[f]->lookups.count; k++)
        pairs.push_back({f, features.data[f]->lookups.data[k]});
    const int32_t readBefore = feature_map.count;
    const uint16_t count = ReadUShort(offset);
    CheckCount(count, 6);
    // Entry n of the map: the position of the feature read as n, -1 while
    // it has none (a dropped feature keeps -1).
    for (uint32_t i = 0; i < count; i++) {
      const int32_t unset = -1;
      feature_map.Append(&unset, 1);
    }
    const int32_t firstNew = features.count;
    for (uint32_t i = 0; i < count; i++) {
      auto feature = std::make_unique<OT_FEATURE>();
      uint32_t position = offset + 2 + 6 * i;
      ReadTag(feature->tag, *this, position);
      if (IsBlankTag(feature->tag)) MakeTag(feature->tag, "REQD");
      const uint32_t at = offset + ReadUShort(position);
      ReadUShort(at);  // FeatureParams
      const uint16_t lookupCount = ReadUShort();
      CheckCount(lookupCount, 2);
      const int32_t position_ = features.count;
      for (uint32_t k = 0; k < lookupCount; k++) {
        const uint16_t l = ReadUShort();
        // Indices count within this table, so lookup_base shifts them: after 5 GPOS lookups, GSUB
        // index 2 becomes 7. Indices past the lookups read are dropped.
        if (int32_t(l) >= lookups.count - lookup_base) continue;
        const int32_t index = int32_t(l) + lookup_base;
        feature->lookups.Append(&index, 1);
        pairs.push_back({position_, index});
        lookups.data[index]->used = 1;
      }
      // This is the position before reordering; the loop over feature_map below turns it into the
      // final one.
      feature_map.data[readBefore + int32_t(i)] = position_;  // provisional
      OT_FEATURE* raw = feature.get();
      features.Append(&raw, 1);
      feature.release();
    }
    // The stable sort keeps the feature order of equal lookups, so features sharing a lowest
    // lookup keep their relative order. For example, A {3,5}, B {1} and C {} become B, A, and C is
    // dropped.
    std::stable_sort(pairs.begin(), pairs.end(), [](const PAIR& a, const PAIR& b) { return a.lookup < b.lookup; });
    std::vector<int32_t> newPosition(size_t(features.count), -1);
    EXARRAY<OT_FEATURE*> ordered;
    for (const PAIR& pair : pairs) {
      // A feature's first pair after the sort holds its lowest lookup, and that pair alone fixes
      // its new position.
      if (newPosition[size_t(pair.feature)] >= 0) continue;
      newPosition[size_t(pair.feature)] = ordered.count;
      ordered.Append(&features.data[pair.feature], 1);
    }
    // Features of earlier tables keep their map entries renumbered; the
    // new ones take their place or -1 when dropped.
    for (int32_t n = 0; n < feature_map.count; n++) {
      const int32_t old = feature_map.data[n];
      feature_map.data[n] = old >= 0 && old < features.count ? newPosition[size_t(old)] : -1;
    }
    // Only features that appear in no pair are deleted; ordered holds the pointers of the others,
    // which stay owned by the list.
    for (int32_t f = 0; f < features.count; f++)
      if (newPosition[size_t(f)] < 0) delete features.data[f];
    features.RemoveAll();
    features.Append(ordered.data, ordered.count);
    (void)firstNew;
    return 0;
  } catch (const OT_EXCEPTION& e) {
    return ErrorCode(e.code);
  }
}

// Fills one language system from a LangSys table; a language read again for the second table keeps
// its features and links and gains the new ones.
void OT_DATA::ReadLangSys(OT_LANGUAGE* language, uint32_t offset) {
  ReadUShort(offset);  // LookupOrder
  const uint16_t required = ReadUShort();
  language->required_feature = -1;
  // References to dropped features (map entries of -1) are passed over.
  const auto resolve = [&](uint16_t index) -> int32_t {
    const int32_t n = int32_t(index) + feature_base;
    // An index past the map fails the whole script list. A dropped feature, whose entry is -1, is
    // just passed over.
    if (n >= feature_map.count) Fail(kOtErrFeatureIndex, kReasonOtFeatureIndex);
    const int32_t position = feature_map.data[n];
    return position >= 0 && position < features.count ? position : -1;
  };
  const auto link = [&](int32_t position) {
    EXARRAY<OT_LANGUAGE*>& users = features.data[position]->languages;
    for (int32_t i = 0; i < users.count; i++)
      if (users.data[i] == language) return;
    users.Append(&language, 1);
  };
  // 0xFFFF means no required feature; required_feature stays -1 as reset above.
  if (required != 0xFFFF) {
    const int32_t position = resolve(required);
    if (position >= 0) {
      language->required_feature = position;
      link(position);
    }
  }
  const uint16_t count = ReadUShort();
  CheckCount(count, 2);
  for (uint32_t i = 0; i < count; i++) {
    const int32_t position = resolve(ReadUShort());
    if (position < 0) continue;
    bool present = false;
    // A feature listed twice, or already added by the other table, is stored once.
    for (int32_t k = 0; k < language->features.count && !present; k++) present = language->features.data[k] == position;
    if (!present) language->features.Append(&position, 1);
    link(position);
  }
  // Features from GSUB may arrive after positions already added from GPOS, so the list is sorted
  // to stay ascending.
  std::sort(language->features.data, language->features.data + language->features.count);
}

// Scripts and languages are matched by tag with those already read, so GPOS and GSUB language
// systems for one tag merge into the same objects.
int32_t OT_DATA::ReadScriptList(uint32_t offset) {
  try {
    const uint16_t count = ReadUShort(offset);
    CheckCount(count, 6);
    for (uint32_t i = 0; i < count; i++) {
      char tag[4];
      uint32_t position = offset + 2 + 6 * i;
      ReadTag(tag, *this, position);
      if (IsBlankTag(tag)) MakeTag(tag, "DFLT");
      const uint32_t at = offset + ReadUShort(position);
      int32_t s = -1;
      for (int32_t k = 0; k < scripts.count && s < 0; k++)
        if (std::memcmp(scripts.data[k]->tag, tag, 4) == 0) s = k;
      if (s < 0) {
        auto script = std::make_unique<OT_SCRIPT>();
        std::memcpy(script->tag, tag, 4);
        OT_SCRIPT* raw = script.get();
        scripts.Append(&raw, 1);
        script.release();
        s = scripts.count - 1;
      }
      OT_SCRIPT* script = scripts.data[s];
      // An offset of 0 means the script has no default language system.
      const uint16_t defaultOffset = ReadUShort(at);
      if (defaultOffset != 0) {
        if (script->default_language == nullptr) {
          script->default_language = new OT_LANGUAGE;
          MakeTag(script->default_language->tag, "dflt");
          script->default_language->script_index = s;
        }
        ReadLangSys(script->default_language, at + defaultOffset);
      }
      const uint16_t languageCount = ReadUShort(at + 2);
      CheckCount(languageCount, 6);
      for (uint32_t k = 0; k < languageCount; k++) {
        char languageTag[4];
        uint32_t record = at + 4 + 6 * k;
        ReadTag(languageTag, *this, record);
        const uint16_t languageOffset = ReadUShort(record);
        OT_LANGUAGE* language = nullptr;
        for (int32_t m = 0; m < script->languages.count && language == nullptr; m++)
          if (std::memcmp(script->languages.data[m]->tag, languageTag, 4) == 0) language = script->languages.data[m];
        if (language == nullptr) {
          auto made = std::make_unique<OT_LANGUAGE>();
          std::memcpy(made->tag, languageTag, 4);
          made->script_index = s;
          language = made.get();
          script->languages.Append(&language, 1);
          made.release();
        }
        // Language system offsets count from the start of the script table.
        ReadLangSys(language, at + languageOffset);
      }
    }
    return 0;
  } catch (const OT_EXCEPTION& e) {
    return ErrorCode(e.code);
  }
}

int32_t OT_DATA::ReadTable(uint16_t kind, const uint8_t* bytes, uint32_t length, FONT* font, uint32_t tag,
                           int64_t fileOffset) {
  // The bases record where this table's features and lookups begin. Lookups are read first, then
  // features, then scripts, because features resolve lookup indices and scripts resolve feature
  // indices through feature_map.
  SetData(bytes, length, tag, fileOffset);
  table_kind = kind;
  feature_base = feature_map.count;
  lookup_base = lookups.count;
  int32_t code = 0;
  uint16_t scriptList = 0;
  uint16_t featureList = 0;
  uint16_t lookupList = 0;
  try {
    // Offsets of the ScriptList, FeatureList and LookupList, each counted from the start of the
    // table.
    scriptList = ReadUShort(4);
    featureList = ReadUShort(6);
    lookupList = ReadUShort(8);
  } catch (const OT_EXCEPTION& e) {
    code = ErrorCode(e.code);
  }
  // The first failing step ends the read, and its code is returned.
  if (code == 0) code = ReadLookupList(lookupList, font);
  if (code == 0) code = ReadFeatureList(featureList);
  if (code == 0) code = ReadScriptList(scriptList);
  // The bytes are the caller's only during the call; the fault stays.
  read_fault = Fault();
  // The reader drops the caller's bytes, so no pointer to them is kept past the call.
  SetData(static_cast<const uint8_t*>(nullptr), 0, tag, fileOffset);
  return code;
}
