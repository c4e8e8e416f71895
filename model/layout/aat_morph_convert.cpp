// AAT morph tables into GSUB lookups of the layout data: noncontextual
// subtables become single substitutions, ligature subtables ligature
// substitutions, and ligatures that keep leading glyphs as context a
// chained contextual lookup calling a ligature lookup.
#include "model/layout/aat_morph_convert.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "platform/core/string_table.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/aat_feature_map.h"
#include "model/layout/aat_morph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"

namespace {

// Identifier of the text that AATExplorationCut looks up with GetStringText and appends to a
// feature's note.
constexpr uint32_t kTextExplorationCut = 64300;

// Writes the 32-bit tag number most significant byte first, so 0x41424344 becomes the characters
// 'A', 'B', 'C', 'D'.
void TagFromNumber(char tag[4], uint32_t value) {
  tag[0] = char(value >> 24);
  tag[1] = char(value >> 16);
  tag[2] = char(value >> 8);
  tag[3] = char(value);
}

// A private tag: "X3" and two characters of 0-9 then A-Z, so that every tag
// made stays a valid feature tag ("X300" .. "X3ZZ", which then repeats).
void PrivateTag(char tag[4], int32_t n) {
  static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // n is clamped to 1295 (36 x 36 - 1), so every n from 1295 up gives "X3ZZ". For example, n = 37
  // gives digits[1] and digits[1], which is "X311".
  n = std::min(n, 36 * 36 - 1);
  tag[0] = 'X';
  tag[1] = '3';
  tag[2] = digits[n / 36];
  tag[3] = digits[n % 36];
}

// The lookup's unique name: a letter and at least three digits.
void NameLookup(OT_LOOKUP& lookup, char letter, int32_t number) {
  char name[16];
  // %03d pads to three digits but prints longer numbers in full: the letter 's' and number 7 give
  // "s007", and 1234 gives "s1234".
  std::snprintf(name, sizeof name, "%c%03d", letter, int(number));
  StrAssign(&lookup.text, name);
}

// Finds the script by tag or appends a new one, then gives it a default language system if it has
// none. The language tag is used only when that system is created; an existing default system
// keeps its own tag.
OT_LANGUAGE* DefaultLanguage(OT_DATA& layout, const char* scriptTag, const char* languageTag) {
  OT_SCRIPT* script = nullptr;
  int32_t position = -1;
  for (int32_t i = 0; i < layout.scripts.count && script == nullptr; i++)
    if (layout.scripts.data[i] != nullptr && MatchTag(layout.scripts.data[i]->tag, scriptTag)) {
      script = layout.scripts.data[i];
      position = i;
    }
  if (script == nullptr) {
    script = new OT_SCRIPT;
    MakeTag(script->tag, scriptTag);
    // Taken before Append, so it is the index the new script lands at, and it is stored as the
    // system's script_index.
    position = layout.scripts.count;
    layout.scripts.Append(&script, 1);
  }
  if (script->default_language == nullptr) {
    script->default_language = new OT_LANGUAGE;
    MakeTag(script->default_language->tag, languageTag);
    // -1 marks the new system as having no required feature.
    script->default_language->required_feature = -1;
    script->default_language->script_index = position;
  }
  return script->default_language;
}

// Appends a lookup of one subtable (owned by the lookup from now on).
OT_LOOKUP* AddLookup(OT_DATA& layout, uint16_t type, uint16_t flags, const char tag[4], OT_LOOKUP_SUBTABLE* subtable) {
  auto* lookup = new OT_LOOKUP;
  lookup->kind = 2;
  lookup->type = type;
  lookup->flags = flags;
  lookup->used = 1;
  std::memcpy(lookup->tag, tag, 4);
  static const char letters[] = "smaltx";
  // The name letter follows the type (1 gives 's', 4 gives 'l', 6 gives 'x', anything else 'U').
  // The number is the lookup's 1-based position once appended, so a type 4 lookup added after
  // three others is named "l004".
  NameLookup(*lookup, type >= 1 && type <= 6 ? letters[type - 1] : 'U', layout.lookups.count + 1);
  lookup->subtables.Append(&subtable, 1);
  layout.lookups.Append(&lookup, 1);
  return lookup;
}

// Appends a feature of tag calling lookup position, linked with the
// default language system of script.
OT_FEATURE* AddFeature(OT_DATA& layout, const char tag[4], int32_t lookup, const char* note, const char* script,
                       const char* language) {
  auto* feature = new OT_FEATURE;
  std::memcpy(feature->tag, tag, 4);
  feature->lookups.Append(&lookup, 1);
  feature->SetText(note);
  OT_LANGUAGE* system = DefaultLanguage(layout, script, language);
  // The feature's index before it is appended is what the language system lists. DropLast finds
  // and removes the feature by this value.
  const int32_t position = layout.features.count;
  system->features.Append(&position, 1);
  feature->languages.Append(&system, 1);
  layout.features.Append(&feature, 1);
  return feature;
}

// Removes the last feature (and its position from the language systems
// that list it) and the last n lookups.
void DropLast(OT_DATA& layout, int32_t lookups) {
  // Only the last feature is removed, so callers must drop a feature together with the lookups
  // added after it, in the order they were added. Entries are searched backwards so that Delete
  // does not shift an entry that has not been visited. With no features, only lookups are removed.
  if (layout.features.count > 0) {
    const int32_t position = layout.features.count - 1;
    OT_FEATURE* feature = layout.features.data[position];
    for (int32_t l = 0; l < feature->languages.count; l++) {
      OT_LANGUAGE* system = feature->languages.data[l];
      for (int32_t i = system->features.count - 1; i >= 0; i--)
        if (system->features.data[i] == position) system->features.Delete(i, 1, false);
    }
    delete feature;
    layout.features.Delete(position, 1, false);
  }
  for (int32_t i = 0; i < lookups && layout.lookups.count > 0; i++) {
    delete layout.lookups.data[layout.lookups.count - 1];
    layout.lookups.Delete(layout.lookups.count - 1, 1, false);
  }
}

// Index of the first feature with the tag, or -1.
int32_t FindFeatureTag(const OT_DATA& layout, const char* tag) {
  for (int32_t i = 0; i < layout.features.count; i++)
    if (layout.features.data[i] != nullptr && MatchTag(layout.features.data[i]->tag, tag)) return i;
  return -1;
}

void SwapFeatures(OT_DATA& layout, int32_t a, int32_t b) {
  // Exchanges only the two pointers in the feature array; nothing else is renumbered.
  std::swap(layout.features.data[a], layout.features.data[b]);
}

OT_COVERAGE* NewList(FONT* font, const uint16_t* glyphs, int32_t count) {
  auto* list = new OT_COVERAGE;
  for (int32_t i = 0; i < count; i++) list->AddGlyph(font, glyphs[i]);
  return list;
}

int32_t ComponentCount(const uint16_t* components) {
  // Counts at most 16 components, so a sequence with no 0 in its first 16 is cut there. {f, f, i,
  // 0} gives 3.
  int32_t n = 0;
  while (n < 16 && components[n] != 0) n++;
  return n;
}

bool AllAllowed(const uint16_t* components, int32_t n, uint16_t ligature, const AAT_CONVERSION& state) {
  // One refused component, or a refused ligature glyph, drops the whole ligature.
  for (int32_t i = 0; i < n; i++)
    if (!AATGlyphAllowed(components[i], state)) return false;
  return AATGlyphAllowed(ligature, state);
}

}  // namespace

bool AATGlyphAllowed(int32_t glyph, const AAT_CONVERSION& state) {
  // Without a font, or for an index with no glyph, the glyph is refused.
  const GLYPH* g = state.font != nullptr ? state.font->GetGlyph(glyph) : nullptr;
  if (g == nullptr || g->name == nullptr || g->name[0] == 0 || g->name[0] == '.') return false;
  if ((state.flags & kMorphRefuseJoinControls) != 0 && (g->FindUnicode(0x200C) >= 0 || g->FindUnicode(0x200D) >= 0))
    return false;
  return true;
}

int32_t AATSubtableStart(uint16_t type, uint16_t selector, uint32_t coverage, int32_t descending, void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  OT_DATA& layout = *state.layout;
  // The state of the previous subtable is cleared first, so the handlers find current null and do
  // nothing for a subtable that is passed over.
  state.current = nullptr;
  state.context_subtable = nullptr;
  state.partial = nullptr;
  state.subtable_type = coverage & 0xFF;
  // Only type 4 (noncontextual, made into a single substitution) and type 2 (ligature) are
  // converted; -1 makes the walk pass any other type over.
  if (state.subtable_type != 4 && state.subtable_type != 2) return -1;
  const int32_t row = AATFeatureIndex(type, selector);
  if (row < 0 && (state.flags & 0xFFFF) <= 15) return -1;
  char tag[4];
  if (row < 0) {
    // Private tags are numbered across the whole conversion: the first unnamed feature gets
    // "X300", the next "X301".
    PrivateTag(tag, state.unnamed_features++);
  } else {
    int32_t rows = 0;
    const AAT_FEATURE_ROW& r = AATFeatureRows(&rows)[row];
    TagFromNumber(tag, r.tag);
    if ((r.flags & kAatStylisticSet) != 0) {
      // ss01 to ss20; sets past the twentieth take private tags.
      if (state.set_counters[0] < 20) {
        state.set_counters[0]++;
        tag[2] = char('0' + state.set_counters[0] / 10);
        tag[3] = char('0' + state.set_counters[0] % 10);
      } else {
        PrivateTag(tag, state.unnamed_features++);
      }
    }
  }
  OT_LOOKUP_SUBTABLE* subtable = nullptr;
  if (state.subtable_type == 4) subtable = new OT_LSS_SINGLE;
  else subtable = new OT_LSS_LIGATURE;
  state.current = subtable;
  // Taken before AddLookup, so the feature calls the lookup about to be appended.
  const int32_t position = layout.lookups.count;
  // Lookup flag 1 (right-to-left in OpenType) is set when the subtable is processed descending.
  AddLookup(layout, state.subtable_type == 4 ? 1 : 4, descending ? 1 : 0, tag, subtable);
  char note[96];
  // This note is copied by a later contextual feature and extended by AATExplorationCut; snprintf
  // cuts it at 95 characters.
  std::snprintf(note, sizeof note, "from AAT '%s'; type %d, sel: %d, cvrg: %.8X", state.morx ? "morx" : "mort",
                int(type), int(selector), unsigned(coverage));
  AddFeature(layout, tag, position, note, "latn", "DFLT");
  return 0;
}

void AATPairToSingle(uint16_t glyph, uint16_t substitute, void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  auto* single = state.subtable_type == 4 ? dynamic_cast<OT_LSS_SINGLE*>(state.current) : nullptr;
  // input and output grow together, so the n-th input glyph maps to the n-th output glyph. Pairs
  // from any other subtable type, or with a refused glyph, are dropped.
  if (single == nullptr || !AATGlyphAllowed(glyph, state) || !AATGlyphAllowed(substitute, state)) return;
  single->input.AddGlyph(state.font, glyph);
  single->output.AddGlyph(state.font, substitute);
}

void AATLigature(const uint16_t* components, uint16_t ligature, void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  auto* subtable = state.subtable_type != 4 ? dynamic_cast<OT_LSS_LIGATURE*>(state.current) : nullptr;
  const int32_t n = ComponentCount(components);
  if (subtable == nullptr || n == 0 || !AllAllowed(components, n, ligature, state)) return;
  // Each ligature adds one component list, so index i of components matches index i of ligatures.
  OT_COVERAGE* list = NewList(state.font, components, n);
  subtable->components.Append(&list, 1);
  subtable->ligatures.AddGlyph(state.font, ligature);
}

void AATPartialLigature(const uint16_t* components, const uint8_t* marks, uint16_t ligature, void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  OT_DATA& layout = *state.layout;
  const int32_t n = ComponentCount(components);
  // On the first partial ligature of a subtable, two lookups are appended after the subtable's own
  // ligature lookup. The first is a chained contextual lookup, with a feature copying that
  // lookup's tag, flags and note. The second is a ligature lookup tagged "----" with no feature,
  // which the chained rules call. This relies on the subtable's lookup and feature being the last
  // ones added.
  if (state.current == nullptr || n == 0 || !AllAllowed(components, n, ligature, state)) return;
  if (state.context_subtable == nullptr) {
    if (layout.lookups.count == 0 || layout.features.count == 0) return;
    const OT_LOOKUP* last = layout.lookups.data[layout.lookups.count - 1];
    const OT_FEATURE* lastFeature = layout.features.data[layout.features.count - 1];
    char tag[4];
    std::memcpy(tag, last->tag, 4);
    auto* chained = new OT_LSS_CHAINED_CONTEXT;
    state.context_subtable = chained;
    const int32_t position = layout.lookups.count;
    const uint16_t flags = last->flags;
    const std::string note = lastFeature->comment != nullptr ? lastFeature->comment : "";
    AddLookup(layout, 6, flags, tag, chained);
    AddFeature(layout, tag, position, note.empty() ? nullptr : note.c_str(), "latn", "DFLT");
    auto* partial = new OT_LSS_LIGATURE;
    state.partial = partial;
    char dashes[4] = {'-', '-', '-', '-'};
    AddLookup(layout, 4, flags, dashes, partial);
  }
  auto* partial = static_cast<OT_LSS_LIGATURE*>(state.partial);
  auto* chained = static_cast<OT_LSS_CHAINED_CONTEXT*>(state.context_subtable);
  // The consumed components are the first run of marked components: first is its start and end is
  // one past it. Marked components after a gap are ignored, and with none marked nothing is added.
  // With components {a, b, c, d} and marks {0, 1, 1, 0}, first = 1 and end = 3, so "b c" becomes
  // the ligature.
  int32_t first = 0;
  while (first < n && marks[first] == 0) first++;
  int32_t end = first;
  while (end < n && marks[end] != 0) end++;
  if (first == end) return;
  OT_COVERAGE* sequence = NewList(state.font, components + first, end - first);
  partial->components.Append(&sequence, 1);
  partial->ligatures.AddGlyph(state.font, ligature);
  // Context lists only for components that exist: an empty list would match
  // no glyph, and the rule would never act where the state machine does.
  OT_CONTEXT* rule = chained->AddRule();
  // Backtrack lists the glyph nearest the input first, as OpenType requires, hence the reverse
  // walk. In the example this gives backtrack [a], input [b][c] and lookahead [d].
  for (int32_t i = first - 1; i >= 0; i--) {
    OT_COVERAGE* list = NewList(state.font, components + i, 1);
    rule->backtrack.Append(&list, 1);
  }
  for (int32_t i = first; i < end; i++) {
    OT_COVERAGE* list = NewList(state.font, components + i, 1);
    rule->input.Append(&list, 1);
  }
  int32_t after = end;
  // Lookahead takes the unmarked components after the run and stops at the next marked one.
  while (after < n && marks[after] == 0) {
    OT_COVERAGE* list = NewList(state.font, components + after, 1);
    rule->lookahead.Append(&list, 1);
    after++;
  }
  // Sequence index 0 applies the call at the first input glyph. The lookup called is the last one,
  // which is the "----" lookup, since nothing is appended after it while the subtable is walked.
  const OT_CONTEXT::RECORD record{0, uint16_t(layout.lookups.count - 1)};
  rule->records.Append(&record, 1);
  rule->lookup_base = 0;
}

void AATSubtableEnd(void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  OT_DATA& layout = *state.layout;
  if (state.current == nullptr) return;
  if (state.context_subtable == nullptr) {
    bool empty = true;
    // Without contextual lookups, a lookup that received nothing is removed with its feature; both
    // are the last added.
    if (auto* single = dynamic_cast<OT_LSS_SINGLE*>(state.current)) empty = single->output.Count() == 0;
    else if (auto* ligature = dynamic_cast<OT_LSS_LIGATURE*>(state.current)) empty = ligature->ligatures.Count() == 0;
    if (empty) DropLast(layout, 1);
  } else if (static_cast<OT_LSS_CHAINED_CONTEXT*>(state.context_subtable)->rules.count == 0) {
    // The ligature lookup and its feature go too: every ligature was partial.
    DropLast(layout, 2);
  }
  // Cleared so that handlers called after the end, until the next start, change nothing.
  state.current = nullptr;
  state.context_subtable = nullptr;
  state.partial = nullptr;
}

void AATExplorationCut(void* context) {
  auto& state = *static_cast<AAT_CONVERSION*>(context);
  // Any cut makes ConvertMorph answer 1. The text is appended to the last feature added, which is
  // the contextual feature once partial ligatures were found.
  state.cut_subtables++;
  OT_DATA& layout = *state.layout;
  if (layout.features.count == 0) return;
  OT_FEATURE* feature = layout.features.data[layout.features.count - 1];
  std::string note = feature->comment != nullptr ? feature->comment : "";
  note += "; ";
  note += GetStringText(kTextExplorationCut);
  feature->SetText(note.c_str());
}

int32_t OT_DATA::ConvertMorph(FONT* font, const uint8_t* bytes, uint32_t length, int32_t morx, uint32_t flags,
                              int64_t budget) {
  // With low flag bits equal to 1, only a 'mort' table is imported, through ImportOwnMort; a
  // 'morx' table adds nothing. Both answer 0.
  if ((flags & 0xFFFF) == 1) {
    if (!morx) {
      SetData(bytes, length);
      ImportOwnMort(font);
    }
    return 0;
  }
  // Fonts that already have feature texts are left as they are.
  if (feature_texts.count > 0) return 0;
  AAT_CONVERSION state;
  state.layout = this;
  state.font = font;
  state.flags = flags;
  state.morx = morx != 0;
  CMORPH table(font, morx != 0);
  table.budget = budget;
  // A table that fails to read answers -1 before any lookup is added.
  if (table.Read(bytes, length, morx != 0, flags) != 0) return -1;
  // Set after Read, so the dump handlers put in place by CMORPH's constructor are replaced before
  // Process walks the table.
  table.handlers.pair = AATPairToSingle;
  table.handlers.ligature = AATLigature;
  table.handlers.partial = AATPartialLigature;
  table.handlers.start = AATSubtableStart;
  table.handlers.end = AATSubtableEnd;
  table.handlers.cut = AATExplorationCut;
  table.handlers.context = &state;
  table.Process();

  // "rlig" before the other ligature features, "liga" before "dlig".
  const int32_t liga = FindFeatureTag(*this, "liga");
  const int32_t rlig = FindFeatureTag(*this, "rlig");
  const int32_t dlig = FindFeatureTag(*this, "dlig");
  if (rlig >= 0) {
    int32_t smallest = rlig;
    if (liga >= 0) smallest = std::min(smallest, liga);
    if (dlig >= 0) smallest = std::min(smallest, dlig);
    if (smallest < rlig) SwapFeatures(*this, smallest, rlig);
  }
  const int32_t liga2 = FindFeatureTag(*this, "liga");
  const int32_t dlig2 = FindFeatureTag(*this, "dlig");
  if (liga2 >= 0 && dlig2 >= 0 && dlig2 < liga2) SwapFeatures(*this, liga2, dlig2);

  // The lookups in use offer their glyph lists as classes.
  std::vector<bool> marked(size_t(lookups.count), false);
  for (int32_t f = 0; f < features.count; f++)
    for (int32_t k = 0; k < features.data[f]->lookups.count; k++) {
      const int32_t l = features.data[f]->lookups.data[k];
      if (l < 0 || l >= lookups.count) continue;
      marked[size_t(l)] = true;
      const OT_LOOKUP* lookup = lookups.data[l];
      if (lookup->type != 5 && lookup->type != 6) continue;
      for (int32_t s = 0; s < lookup->subtables.count; s++) {
        const auto* chained = dynamic_cast<const OT_LSS_CHAINED_CONTEXT*>(lookup->subtables.data[s]);
        for (int32_t r = 0; chained != nullptr && r < chained->rules.count; r++)
          for (int32_t i = 0; i < chained->rules.data[r]->records.count; i++) {
            const int32_t called = chained->rules.data[r]->records.data[i].lookup_index;
            if (called < lookups.count) marked[size_t(called)] = true;
          }
      }
    }
  for (int32_t l = 0; l < lookups.count; l++)
    if (marked[size_t(l)])
      for (int32_t s = 0; s < lookups.data[l]->subtables.count; s++) lookups.data[l]->subtables.data[s]->RegisterClasses(this);
  return state.cut_subtables > 0 ? 1 : 0;
}

void OT_DATA::ImportOwnMort(FONT* font) {
  static const uint8_t kStart[12] = {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1};
  static const uint8_t kForm[8] = {0x80, 0x04, 0, 0, 0, 1, 0, 6};
  // Only data longer than 64 bytes that matches the fixed bytes at its start and at offset 58 is
  // taken. It must also have a unit size of 4 and at least two units.
  if (size <= 64 || data == nullptr) return;
  if (std::memcmp(data, kStart, sizeof kStart) != 0 || std::memcmp(data + 58, kForm, sizeof kForm) != 0) return;
  const uint16_t unitSize = uint16_t(data[66] << 8 | data[67]);
  const uint16_t units = uint16_t(data[68] << 8 | data[69]);
  if (unitSize != 4 || units < 2) return;
  // If Seek or CheckCount throws OT_EXCEPTION, which happens when the units - 1 four-byte entries
  // from offset 76 are not all there, nothing is added.
  try {
    Seek(76);
    CheckCount(units - 1, 4);
  } catch (const OT_EXCEPTION&) {
    return;
  }
  auto* single = new OT_LSS_SINGLE;
  char tag[4] = {'M', 'O', 'R', 'T'};
  const int32_t position = lookups.count;
  AddLookup(*this, 1, 0, tag, single);
  AddFeature(*this, tag, position, nullptr, "DFLT", "dflt");
  // Each entry is a glyph and then its substitute; ReadUShort without an argument continues after
  // the previous read. The last unit is not read.
  for (uint32_t i = 0; i + 1 < units; i++) {
    const uint16_t glyph = ReadUShort(76 + 4 * i);
    const uint16_t substitute = ReadUShort();
    single->input.AddGlyph(font, glyph);
    single->output.AddGlyph(font, substitute);
  }
}
