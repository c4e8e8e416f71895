// Feature-file text of the binary layout model: one block per feature tag
// with its scripts, language systems and lookups, the class definitions and
// "languagesystem" statements of the prefix, and the "aalt" feature.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "model/base/strings.h"
#include "model/layout/layout_keywords.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"

namespace {

// The four bytes read as a little-endian number: the fourth character
// weighs most.
uint32_t TagValue(const char tag[4]) {
  return uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
         uint32_t(uint8_t(tag[3])) << 24;
}

int32_t CompareTags(const char a[4], const char b[4], const char* first) {
  if (std::memcmp(a, b, 4) == 0) return 0;
  if (MatchTag(a, first)) return -1;
  if (MatchTag(b, first)) return 1;
  return TagValue(a) < TagValue(b) ? -1 : 1;
}

const OT_SCRIPT* ScriptOf(const OT_LANGUAGE* language, const EXARRAY<OT_SCRIPT*>& scripts) {
  if (language == nullptr || language->script_index < 0 || language->script_index >= scripts.count) return nullptr;
  return scripts.data[language->script_index];
}

void AppendTag(std::string& out, const char tag[4]) { out.append(TagToString(tag), 4); }

void AppendNumber(std::string& out, int32_t value) {
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// " # " and the keyword table's name of the tag, when it has one.
bool AppendTagName(std::string& out, const char tag[4], uint16_t kind) {
  char name[64];
  if (!GetLayoutTagName(tag, kind, name, int32_t(sizeof name))) return false;
  out += " # ";
  out += name;
  return true;
}

// A lookup's name in the feature text: the feature tag and the lookup's
// position, unique in the whole file since every feature names its own.
// Characters a name may not hold (a short tag's blanks) become "_".
void AppendLookupName(std::string& out, const char tag[4], int32_t index) {
  for (int i = 0; i < 4; i++) {
    const unsigned char c = static_cast<unsigned char>(tag[i]);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                       c == '_';
    out += plain ? char(c) : '_';
  }
  AppendNumber(out, index);
}

bool Contains(const EXARRAY<int32_t>& list, int32_t value) {
  for (int32_t i = 0; i < list.count; i++)
    if (list.data[i] == value) return true;
  return false;
}

}  // namespace

int32_t CompareFeaturePairs(const OT_FEATURE_INFO::LANGUAGE_LOOKUP& a, const OT_FEATURE_INFO::LANGUAGE_LOOKUP& b,
                            const EXARRAY<OT_SCRIPT*>& scripts) {
  const OT_SCRIPT* sa = ScriptOf(a.language, scripts);
  const OT_SCRIPT* sb = ScriptOf(b.language, scripts);
  if (sa != nullptr && sb != nullptr) {
    const int32_t byScript = CompareTags(sa->tag, sb->tag, "DFLT");
    if (byScript != 0) return byScript;
  }
  if (a.language != nullptr && b.language != nullptr) {
    const int32_t byLanguage = CompareTags(a.language->tag, b.language->tag, "dflt");
    if (byLanguage != 0) return byLanguage;
  }
  return a.lookup < b.lookup ? -1 : a.lookup > b.lookup ? 1 : 0;
}

void OT_DATA::DecompileFeatures(bool writeTexts) {
  DeleteFeatureTexts();
  for (int32_t f = 0; f < features.count; f++) {
    const OT_FEATURE* feature = features.data[f];
    // A tag that starts with a blank (" RQD" in some fonts) is no word of
    // feature text: such a feature has no text, so the file still compiles.
    if (feature == nullptr || feature->tag[0] == ' ') continue;
    char tag[5] = {};
    std::memcpy(tag, feature->tag, 4);
    int32_t at = -1;
    for (int32_t i = 0; i < feature_texts.count && at < 0; i++)
      if (std::memcmp(feature_texts.data[i]->tag, feature->tag, 4) == 0) at = i;
    if (at < 0) {
      OT_FEATURE_INFO* info = new OT_FEATURE_INFO();
      std::memcpy(info->tag, feature->tag, 4);
      info->OT_TAGOBJECT::SetText(feature->comment);
      try {
        feature_texts.Append(&info, 1);
      } catch (...) {
        delete info;
        throw;
      }
      at = feature_texts.count - 1;
    }
    OT_FEATURE_INFO* info = feature_texts.data[at];
    for (int32_t l = 0; l < feature->languages.count; l++)
      for (int32_t k = 0; k < feature->lookups.count; k++) {
        const OT_FEATURE_INFO::LANGUAGE_LOOKUP pair{feature->languages.data[l], feature->lookups.data[k]};
        AppendGrowing(info->language_lookups, pair);
      }
  }
  for (int32_t i = 0; i < feature_texts.count; i++) {
    EXARRAY<OT_FEATURE_INFO::LANGUAGE_LOOKUP>& pairs = feature_texts.data[i]->language_lookups;
    std::stable_sort(pairs.data, pairs.data + pairs.count,
                     [this](const OT_FEATURE_INFO::LANGUAGE_LOOKUP& a, const OT_FEATURE_INFO::LANGUAGE_LOOKUP& b) {
                       return CompareFeaturePairs(a, b, scripts) < 0;
                     });
  }
  if (!writeTexts) return;
  // One buffer for every feature: it keeps its room from one to the next.
  std::string text;
  for (int32_t i = 0; i < feature_texts.count; i++) {
    text.clear();
    WriteFeature(text, i);
    feature_texts.data[i]->SetText(text.c_str());
  }
  std::string prefix;
  WritePrefix(prefix);
  StrAssign(&prefix_text, prefix.c_str());
  std::string languageSystems;
  WriteLanguageSystems(languageSystems);
  StrAssign(&langsys_text, languageSystems.c_str());
}

void OT_DATA::WriteFeature(std::string& out, int32_t index) {
  if (index < 0 || index >= feature_texts.count) return;
  const OT_FEATURE_INFO* info = feature_texts.data[index];
  if (info == nullptr) return;
  if (info->text != nullptr) {
    out += info->text;
    return;
  }
  const EXARRAY<OT_FEATURE_INFO::LANGUAGE_LOOKUP>& pairs = info->language_lookups;
  if (pairs.count == 0) return;
  char tag[4];
  std::memcpy(tag, info->tag, 4);
  const bool kern = MatchTag(tag, "kern") != 0;
  const bool aalt = MatchTag(tag, "aalt") != 0;

  out += "feature ";
  AppendTag(out, tag);
  out += " {";
  if (AppendTagName(out, tag, kLayoutFeature)) {
    if (info->comment != nullptr) {
      out += "\n # ";
      out += info->comment;
    }
  } else if (info->comment != nullptr) {
    out += " # ";
    out += info->comment;
  }
  out += '\n';

  bool haveScript = false;
  bool haveLanguage = false;
  char script[4] = {};
  char language[4] = {};
  int32_t defaults = 0;
  int32_t scriptStart = 0;
  EXARRAY<int32_t> pending;
  EXARRAY<int32_t> written;
  const auto flush = [&] {
    WriteLookupBlocks(out, pending.data, pending.count, tag, written, kern);
    pending.RemoveAll();
  };
  for (int32_t n = 0; n < pairs.count; n++) {
    const OT_LANGUAGE* l = pairs.data[n].language;
    const OT_SCRIPT* s = ScriptOf(l, scripts);
    if (s == nullptr) continue;
    if (!haveScript || std::memcmp(s->tag, script, 4) != 0) {
      // The previous run's lookups are written under its flags; a script
      // statement sets the flags back to 0.
      flush();
      last_lookupflag = 0;
      std::memcpy(script, s->tag, 4);
      haveScript = true;
      // Rules before any script statement would belong to every language
      // system of the file, so the default script is named too; the aalt
      // block, which may hold no script statement, lists the default
      // script's alternates only.
      if (!aalt || !MatchTag(s->tag, "DFLT")) {
        if (aalt) break;
        out += " script ";
        AppendTag(out, s->tag);
        out += ';';
      }
      AppendTagName(out, s->tag, kLayoutScript);
      out += '\n';
      haveLanguage = false;
      defaults = 0;
      scriptStart = n;
    }
    if (MatchTag(l->tag, "dflt")) defaults++;
    if (!haveLanguage || std::memcmp(l->tag, language, 4) != 0) {
      flush();
      std::memcpy(language, l->tag, 4);
      haveLanguage = true;
      if (!MatchTag(l->tag, "dflt")) {
        if (aalt) break;
        out += " language ";
        AppendTag(out, l->tag);
        // Inherited when the next pairs repeat the default language
        // system's lookups of this script, one by one.
        bool inherit = defaults > 0 && int64_t(n) + defaults <= pairs.count;
        for (int32_t i = 0; i < defaults && inherit; i++) {
          const OT_FEATURE_INFO::LANGUAGE_LOOKUP& p = pairs.data[n + i];
          const OT_SCRIPT* ps = ScriptOf(p.language, scripts);
          inherit = ps != nullptr && std::memcmp(ps->tag, s->tag, 4) == 0 &&
                    std::memcmp(p.language->tag, l->tag, 4) == 0 && p.lookup == pairs.data[scriptStart + i].lookup;
        }
        if (inherit)
          n += defaults - 1;
        else
          out += " exclude_dflt";
        out += ';';
        const int32_t required = l->required_feature;
        if (required >= 0 && required < features.count && features.data[required] != nullptr &&
            std::memcmp(features.data[required]->tag, tag, 4) == 0)
          out += " # required";
        AppendTagName(out, l->tag, kLayoutLanguage);
        out += '\n';
        if (inherit) continue;
      }
    }
    pending.Append(&pairs.data[n].lookup, 1);
  }
  flush();
  out += "} ";
  AppendTag(out, tag);
  out += ";\n";
}

namespace {

// Whether the text from `from` on holds a line that is neither blank nor a
// comment (the mark attachments are written as comments only).
bool HasStatement(const std::string& text, size_t from) {
  bool lineStart = true;
  for (size_t i = from; i < text.size(); i++) {
    const char c = text[i];
    if (c == '\n' || c == '\r') {
      lineStart = true;
    } else if (lineStart && (c == ' ' || c == '\t')) {
      continue;
    } else if (lineStart && c == '#') {
      while (i < text.size() && text[i] != '\n' && text[i] != '\r') i++;
      lineStart = true;
    } else {
      return true;
    }
  }
  return false;
}

}  // namespace

void OT_DATA::WriteLookupBlocks(std::string& out, const int32_t* indexes, int32_t count, const char tag[4],
                                EXARRAY<int32_t>& written, bool kern) {
  if (indexes == nullptr || count <= 0) return;
  const bool named = !MatchTag(tag, "aalt") && (kern || count >= 2);
  for (int32_t i = 0; i < count; i++) {
    const int32_t x = indexes[i];
    if (x < 0 || x >= lookups.count || lookups.data[x] == nullptr) continue;
    OT_LOOKUP* lookup = lookups.data[x];
    if (Contains(written, x)) {
      out += "lookup ";
      AppendLookupName(out, tag, x);
      out += ";\n";
      continue;
    }
    // The block is made aside first: a lookup whose subtables write no rule
    // (kinds kept as anchors, written as comments) is left out, as a feature
    // compiler refuses an empty lookup block.
    std::string before;
    before.swap(out);
    const int32_t flagsBefore = last_lookupflag;
    WriteLookupFlag(out, lookup->flags);
    const size_t flagLength = out.size();
    const bool pairLookup = lookup->kind == 1 && lookup->type == 2;
    if (kern) {
      // Glyph pairs first; the class-pair subtables follow, separated.
      for (int32_t s = 0; s < lookup->subtables.count; s++) {
        OT_LOOKUP_SUBTABLE* subtable = lookup->subtables.data[s];
        if (pairLookup && subtable->format == 2) continue;
        subtable->WriteFeatureText(out, this);
      }
      if (pairLookup) {
        for (int32_t s = 0; s < lookup->subtables.count; s++) {
          OT_LOOKUP_SUBTABLE* subtable = lookup->subtables.data[s];
          if (subtable->format == 1) continue;
          subtable->WriteFeatureText(out, this);
          if (s != lookup->subtables.count - 1) out += "   subtable;\n";
        }
      }
    } else {
      for (int32_t s = 0; s < lookup->subtables.count; s++) lookup->subtables.data[s]->WriteFeatureText(out, this);
    }
    std::string body;
    body.swap(out);
    out.swap(before);
    if (!HasStatement(body, flagLength)) {
      last_lookupflag = flagsBefore;
      continue;
    }
    if (named) {
      out += "lookup ";
      AppendLookupName(out, tag, x);
      out += " {\n";
      written.Append(&x, 1);
    }
    out += body;
    if (named) {
      out += "} ";
      AppendLookupName(out, tag, x);
      out += ";\n";
    }
  }
}

void OT_DATA::WriteLookupFlag(std::string& out, int32_t flags) {
  if (flags == last_lookupflag) return;
  last_lookupflag = flags;
  out += "lookupflag";
  if ((flags & 0x0F) == 0) {
    // No named bit: the number itself ("lookupflag;" alone is no
    // statement). The mark filtering bit is left out, since its set is not
    // kept.
    out += ' ';
    AppendNumber(out, flags & ~0x10 & 0xFFFF);
  } else {
    if (flags & 2) out += " IgnoreBaseGlyphs";
    if (flags & 4) out += " IgnoreLigatures";
    if (flags & 8) out += " IgnoreMarks";
    if (flags & 1) out += " RightToLeft";
  }
  out += ";\n";
}

void OT_DATA::WritePrefix(std::string& out) {
  if (prefix_text != nullptr) {
    out += prefix_text;
    return;
  }
  for (int32_t i = 0; i < classes.count; i++) {
    const OT_CLASS& record = classes.data[i];
    if (record.use_count <= 0 || record.coverage == nullptr) continue;
    out += '@';
    out += record.name;
    out += " = ";
    // The list would otherwise write itself as its own name.
    const int32_t kept = record.coverage->class_index;
    record.coverage->class_index = -1;
    record.coverage->WriteText(out, this, 0, -1, 1);
    record.coverage->class_index = kept;
    out += ";\n";
  }
}

void OT_DATA::WriteLanguageSystems(std::string& out) const {
  if (langsys_text != nullptr) {
    out += langsys_text;
    return;
  }
  struct SYSTEM {
    const char* script;
    const char* language;
  };
  std::vector<SYSTEM> systems;
  for (int32_t s = 0; s < scripts.count; s++) {
    const OT_SCRIPT* script = scripts.data[s];
    if (script == nullptr) continue;
    if (script->default_language != nullptr) systems.push_back({script->tag, "dflt"});
    for (int32_t l = 0; l < script->languages.count; l++) systems.push_back({script->tag, script->languages.data[l]->tag});
  }
  std::stable_sort(systems.begin(), systems.end(), [](const SYSTEM& a, const SYSTEM& b) {
    const int32_t byScript = CompareTags(a.script, b.script, "DFLT");
    if (byScript != 0) return byScript < 0;
    char la[4], lb[4];
    MakeTagN(la, a.language, 4);
    MakeTagN(lb, b.language, 4);
    return CompareTags(la, lb, "dflt") < 0;
  });
  for (const SYSTEM& system : systems) {
    out += "languagesystem ";
    AppendTag(out, system.script);
    out += ' ';
    char language[4];
    MakeTagN(language, system.language, 4);
    AppendTag(out, language);
    out += ";\n";
  }
}

void OT_DATA::RemoveFeature(int32_t position) {
  if (position < 0 || position >= features.count) return;
  const auto renumber = [position](int32_t& at) {
    if (at == position)
      at = -1;
    else if (at > position)
      at--;
  };
  const auto fixLanguage = [&](OT_LANGUAGE* language) {
    if (language == nullptr) return;
    renumber(language->required_feature);
    EXARRAY<int32_t>& list = language->features;
    for (int32_t i = 0; i < list.count;) {
      renumber(list.data[i]);
      if (list.data[i] < 0)
        list.Delete(i, 1, false);
      else
        i++;
    }
  };
  for (int32_t s = 0; s < scripts.count; s++) {
    OT_SCRIPT* script = scripts.data[s];
    if (script == nullptr) continue;
    fixLanguage(script->default_language);
    for (int32_t l = 0; l < script->languages.count; l++) fixLanguage(script->languages.data[l]);
  }
  for (int32_t n = 0; n < feature_map.count; n++) renumber(feature_map.data[n]);
  for (int32_t c = 0; c < classes.count; c++) renumber(classes.data[c].feature);
  delete features.data[position];
  features.Delete(position, 1, false);
}

void OT_DATA::MakeAaltFeature() {
  if (features.count == 0) return;
  EXARRAY<int32_t> listed;
  for (int32_t f = 0; f < features.count; f++) {
    const OT_FEATURE* feature = features.data[f];
    if (feature == nullptr || MatchTag(feature->tag, "aalt") || feature->tag[0] == ' ' ||
        feature->languages.count == 0 || feature->lookups.count == 0)
      continue;
    bool qualifies = true;
    for (int32_t k = 0; k < feature->lookups.count && qualifies; k++) {
      const int32_t l = feature->lookups.data[k];
      const OT_LOOKUP* lookup = l >= 0 && l < lookups.count ? lookups.data[l] : nullptr;
      qualifies = lookup != nullptr && lookup->kind == 2 && lookup->type != 2 && lookup->type != 4;
    }
    if (!qualifies) continue;
    bool present = false;
    for (int32_t i = 0; i < listed.count && !present; i++)
      present = listed.data[i] == f || std::memcmp(features.data[listed.data[i]]->tag, feature->tag, 4) == 0;
    if (!present) listed.Append(&f, 1);
  }
  int32_t at = FindFeatureInfo("aalt");
  if (listed.count > 0) {
    if (at < 0) {
      OT_FEATURE_INFO* info = new OT_FEATURE_INFO("aalt");
      try {
        feature_texts.Append(&info, 1);
      } catch (...) {
        delete info;
        throw;
      }
      at = feature_texts.count - 1;
    }
    std::string text = "feature aalt{\n";
    for (int32_t i = 0; i < listed.count; i++) {
      text += "  feature ";
      AppendTag(text, features.data[listed.data[i]]->tag);
      text += ";\n";
    }
    text += "} aalt;\n";
    OT_FEATURE_INFO* info = feature_texts.data[at];
    info->SetText(text.c_str());
    if (at > 0) {
      feature_texts.Delete(at, 1, false);
      feature_texts.Insert(&info, 0, 1);
    }
    return;
  }
  if (at >= 0) {
    delete feature_texts.data[at];
    feature_texts.Delete(at, 1, false);
  }
  // The language systems keep feature positions: they are renumbered.
  const int32_t binary = FindFeature("aalt");
  if (binary >= 0) RemoveFeature(binary);
}

void OT_DATA::WriteFeaturesWithTag(std::string& out, const char* tag) {
  // The stored texts are copied whole: room for them all at once.
  size_t room = out.size() + (prefix_text != nullptr ? std::strlen(prefix_text) : 0) + 2;
  for (int32_t i = 0; i < feature_texts.count; i++)
    if (feature_texts.data[i] != nullptr && feature_texts.data[i]->text != nullptr)
      room += std::strlen(feature_texts.data[i]->text) + 2;
  out.reserve(room);
  WritePrefix(out);
  out += "\r\n";
  for (int32_t i = 0; i < feature_texts.count; i++) {
    const OT_FEATURE_INFO* info = feature_texts.data[i];
    if (info == nullptr || MatchTag(info->tag, tag)) continue;
    WriteFeature(out, i);
    out += "\r\n";
  }
}
