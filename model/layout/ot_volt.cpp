// The layout data as a VOLT project text: glyph definitions, the font's
// classes and the context lists as groups, scripts with their language
// systems and GSUB features, the substitution lookups and the fixed project
// settings. Every line ends with a lone carriage return; positioning is not
// written.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"

namespace {

constexpr uint16_t kKindScript = 1;
constexpr uint16_t kKindLanguage = 2;
constexpr uint16_t kKindFeature = 3;

void Quoted(std::string& out, const char* text) {
  out += '"';
  if (text != nullptr) out += text;
  out += '"';
}

void QuotedTag(std::string& out, const char tag[4]) {
  out += '"';
  for (int32_t i = 0; i < 4 && tag[i] != 0; i++) out += tag[i];
  out += '"';
}

// The display name of a tag: the names lookup's, else the tag itself.
void TagName(std::string& out, const char tag[4], uint16_t kind, OT_TAG_NAMER names) {
  char name[256];
  if (names != nullptr && names(tag, kind, name, int32_t(sizeof name))) {
    Quoted(out, name);
    return;
  }
  QuotedTag(out, tag);
}

void AppendNumber(std::string& out, int64_t value) { out += std::to_string(value); }

// The three-digit number VOLT group and lookup names carry.
std::string ThreeDigits(int32_t n) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%.3d", int(n));
  return digits;
}

std::string Folded(const std::string& name) {
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return folded;
}

bool IsGsub(const OT_LOOKUP* lookup) { return lookup != nullptr && lookup->kind == 2; }

void WriteGlyphs(std::string& out, const FONT& font) {
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.GetGlyph(i);
    if (glyph == nullptr) continue;
    out += "DEF_GLYPH ";
    Quoted(out, glyph->name);
    out += " ID ";
    AppendNumber(out, i);
    const int32_t unicode = glyph->GetUnicode(0);
    if (unicode != 0xFFFF) {
      out += " UNICODE ";
      AppendNumber(out, unicode);
    }
    if (glyph->anchors != nullptr) {
      switch (glyph->anchors->glyphClass) {
        case 1: out += " TYPE BASE"; break;
        case 2:
          out += " TYPE LIGATURE COMPONENTS ";
          AppendNumber(out, int64_t(glyph->anchors->carets.count) + 1);
          break;
        case 3: out += " TYPE MARK"; break;
        case 4: out += " TYPE COMPONENT"; break;
        default: break;
      }
    }
    out += " END_GLYPH\r";
  }
}

// The font's classes as groups, each named after its class and made unique
// without regard to case by a three-digit counter. The name and the counter
// are joined as texts: a class name is never a format.
void WriteFontGroups(std::string& out, const FONT& font) {
  std::set<std::string> taken;
  EXARRAY<int32_t> members;
  for (int32_t c = 0; c < font.classes.count; c++) {
    const char* text = font.classes.data[c];
    if (text == nullptr) continue;
    char className[256];
    FONT::GetClassName(className, int32_t(sizeof className), text);
    std::string name = className;
    for (int32_t counter = 1; taken.count(Folded(name)) != 0; counter++) name = className + ThreeDigits(counter);
    taken.insert(Folded(name));
    font.GetClassMembers(&members, text);
    if (members.count == 0) continue;
    out += "DEF_GROUP ";
    Quoted(out, name.c_str());
    out += "\r ENUM ";
    for (int32_t m = 0; m < members.count; m++) {
      const GLYPH* glyph = font.GetGlyph(members.data[m]);
      if (glyph == nullptr || glyph->name == nullptr || glyph->name[0] == 0) continue;
      out += "GLYPH ";
      Quoted(out, glyph->name);
      out += ' ';
    }
    out += "END_ENUM\rEND_GROUP\r";
  }
}

void WriteLanguage(std::string& out, const OT_DATA& data, const OT_LANGUAGE& language, bool isDefault,
                   OT_TAG_NAMER names) {
  out += "DEF_LANGSYS NAME ";
  if (isDefault) {
    out += "\"Default\" TAG \"dflt\"\r\r";
  } else {
    TagName(out, language.tag, kKindLanguage, names);
    out += " TAG ";
    QuotedTag(out, language.tag);
    out += '\r';
  }
  for (int32_t f = 0; f < language.features.count; f++) {
    const int32_t position = language.features.data[f];
    if (position < 0 || position >= data.features.count) continue;
    const OT_FEATURE* feature = data.features.data[position];
    if (feature == nullptr) continue;
    auto lookupAt = [&](int32_t k) -> const OT_LOOKUP* {
      const int32_t l = feature->lookups.data[k];
      return l >= 0 && l < data.lookups.count ? data.lookups.data[l] : nullptr;
    };
    bool any = false;
    for (int32_t k = 0; k < feature->lookups.count && !any; k++) any = IsGsub(lookupAt(k));
    if (!any) continue;
    out += "DEF_FEATURE NAME ";
    TagName(out, feature->tag, kKindFeature, names);
    out += " TAG ";
    QuotedTag(out, feature->tag);
    out += '\r';
    for (int32_t k = 0; k < feature->lookups.count; k++) {
      const OT_LOOKUP* lookup = lookupAt(k);
      if (!IsGsub(lookup)) continue;
      out += " LOOKUP ";
      Quoted(out, lookup->text);
      out += '\r';
    }
    out += "END_FEATURE\r";
  }
  out += "END_LANGSYS\r";
}

void WriteScripts(std::string& out, const OT_DATA& data, OT_TAG_NAMER names) {
  for (int32_t s = 0; s < data.scripts.count; s++) {
    const OT_SCRIPT* script = data.scripts.data[s];
    if (script == nullptr) continue;
    out += "DEF_SCRIPT NAME ";
    TagName(out, script->tag, kKindScript, names);
    out += " TAG ";
    QuotedTag(out, script->tag);
    out += "\r\r";
    if (script->default_language != nullptr) WriteLanguage(out, data, *script->default_language, true, names);
    for (int32_t l = 0; l < script->languages.count; l++)
      if (const OT_LANGUAGE* language = script->languages.data[l]) WriteLanguage(out, data, *language, false, names);
    out += "END_SCRIPT\r";
  }
}

bool IsContextual(const OT_LOOKUP* lookup) {
  return IsGsub(lookup) && (lookup->type == 5 || lookup->type == 6);
}

// Numbers every context list of two glyphs or more (GSUB lookups of types 5
// and 6, used or not) and writes them as the groups "cntx000" on.
void WriteContextGroups(std::string& out, OT_DATA& data) {
  std::vector<const OT_COVERAGE*> remembered;
  for (int32_t l = 0; l < data.lookups.count; l++) {
    const OT_LOOKUP* lookup = data.lookups.data[l];
    if (!IsContextual(lookup)) continue;
    for (int32_t s = 0; s < lookup->subtables.count; s++) {
      const auto* chained = dynamic_cast<const OT_LSS_CHAINED_CONTEXT*>(lookup->subtables.data[s]);
      if (chained == nullptr) continue;
      for (int32_t r = 0; r < chained->rules.count; r++) {
        chained->rules.data[r]->ForEachList([&](OT_COVERAGE* list) {
          if (list->Count() < 2) {
            list->context_group = -1;
            return;
          }
          list->context_group = int32_t(remembered.size());
          remembered.push_back(list);
        });
      }
    }
  }
  for (size_t n = 0; n < remembered.size(); n++) {
    out += "DEF_GROUP \"cntx";
    out += ThreeDigits(int32_t(n));
    out += "\"\r ENUM";
    const OT_COVERAGE& list = *remembered[n];
    for (int32_t g = 0; g < list.Count(); g++) {
      out += " GLYPH ";
      Quoted(out, list.At(g).name);
    }
    out += " END_ENUM\rEND_GROUP\r";
  }
}

void LookupHead(std::string& out, const OT_LOOKUP& lookup, const std::string& name) {
  out += "DEF_LOOKUP ";
  Quoted(out, name.c_str());
  out += " PROCESS_BASE PROCESS_MARKS ALL DIRECTION ";
  out += (lookup.flags & 1) != 0 ? "RTL" : "LTR";
  out += '\r';
}

void WriteLookups(std::string& out, OT_DATA& data) {
  for (int32_t l = 0; l < data.lookups.count; l++) {
    const OT_LOOKUP* lookup = data.lookups.data[l];
    if (!IsGsub(lookup) || lookup->used == 0 || lookup->type < 1 || lookup->type > 6) continue;
    const std::string name = lookup->text != nullptr ? lookup->text : "";
    if (IsContextual(lookup)) {
      for (int32_t s = 0; s < lookup->subtables.count; s++) {
        LookupHead(out, *lookup, name + "-" + ThreeDigits(s));
        lookup->subtables.data[s]->WriteVOLT(out, &data, 0);
      }
      continue;
    }
    LookupHead(out, *lookup, name);
    out += "IN_CONTEXT\rEND_CONTEXT\rAS_SUBSTITUTION\r";
    for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->WriteVOLT(out, &data, 0);
    out += "END_SUBSTITUTION\r";
  }
}

}  // namespace

void OT_DATA::WriteVOLT(std::string& out, const FONT* font, OT_TAG_NAMER names) {
  out += '\r';
  if (font != nullptr) {
    WriteGlyphs(out, *font);
    WriteFontGroups(out, *font);
  }
  WriteScripts(out, *this, names);
  WriteContextGroups(out, *this);
  WriteLookups(out, *this);
  out += "GRID_PPEM 20\rPRESENTATION_PPEM 72\rPPOSITIONING_PPEM 144\rCMAP_FORMAT 1 0 0\rCMAP_FORMAT 3 1 4 END\r";
}

// ---- Contextual rules ----

namespace {

// A context position: one glyph by name, a list of more by its context
// group, an empty list as an empty enumeration.
void ContextItem(std::string& out, const OT_COVERAGE& list) {
  if (list.Count() == 1) {
    out += " GLYPH ";
    Quoted(out, list.At(0).name);
  } else if (list.Count() == 0 || list.context_group < 0) {
    out += " ENUM";
    for (int32_t g = 0; g < list.Count(); g++) {
      out += " GLYPH ";
      Quoted(out, list.At(g).name);
    }
    out += " END_ENUM";
  } else {
    out += " GROUP \"cntx";
    out += ThreeDigits(list.context_group);
    out += '"';
  }
}

}  // namespace

void OT_CONTEXT::WriteVOLT(std::string& out, OT_DATA* data, int32_t) const {
  // The position substituted: the first record's; a rule without records
  // (an ignore rule) stands on its first input position.
  const int32_t b = records.count > 0 ? records.data[0].sequence_index : 0;
  out += "IN_CONTEXT\r";
  const int32_t before = b < input.count ? b : input.count;
  if (backtrack.count + before > 0) {
    out += " LEFT";
    // In reading order: the farthest backtrack list first.
    for (int32_t i = backtrack.count - 1; i >= 0; i--) ContextItem(out, *backtrack.data[i]);
    for (int32_t i = 0; i < before; i++) ContextItem(out, *input.data[i]);
    out += '\r';
  }
  if (input.count - b - 1 + lookahead.count > 0) {
    out += " RIGHT";
    for (int32_t i = b + 1; i < input.count; i++) ContextItem(out, *input.data[i]);
    for (int32_t i = 0; i < lookahead.count; i++) ContextItem(out, *lookahead.data[i]);
    out += '\r';
  }
  out += "END_CONTEXT\rAS_SUBSTITUTION\r";
  const OT_LOOKUP* lookup = nullptr;
  if (records.count > 0 && data != nullptr) {
    const int32_t l = records.data[0].lookup_index + lookup_base;
    if (l >= 0 && l < data->lookups.count) lookup = data->lookups.data[l];
  }
  if (lookup != nullptr && lookup->type != 5 && lookup->type != 6) {
    for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->WriteVOLT(out, data, 0);
  } else if (lookup == nullptr && b < input.count) {
    // No lookup acts (an ignore rule, or a record naming no lookup): each
    // glyph of the position stays itself, so that, as in the table, no
    // later rule of the lookup acts where this one matches.
    const OT_COVERAGE& target = *input.data[b];
    for (int32_t g = 0; g < target.Count(); g++) {
      out += "SUB GLYPH ";
      Quoted(out, target.At(g).name);
      out += "\rWITH GLYPH ";
      Quoted(out, target.At(g).name);
      out += "\rEND_SUB\r";
    }
  }
  out += "END_SUBSTITUTION\r";
}

void OT_LSS_CHAINED_CONTEXT::WriteVOLT(std::string& out, OT_DATA* data, int32_t n) {
  for (int32_t r = 0; r < rules.count; r++) rules.data[r]->WriteVOLT(out, data, n);
}
