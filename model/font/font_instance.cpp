// FONT::GenerateInstance: a one-master font made from a multiple-master
// font at a weight vector. Every blended value comes from the model's own
// blends (GLYPH::ConstructFromMaster for the glyphs, PS_HINTING_SET::
// Interpolate for the hinting values), the same the Type 1 writer uses for
// an instance.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/font/style_words.h"
#include "model/font/tt_info.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"

namespace {

constexpr size_t kNameChars = 254;

std::string Cut(std::string text, size_t limit) {
  if (text.size() > limit) text.resize(limit);
  return text;
}

// The PostScript form of a font name: controls, blanks, bytes of 128 and
// above and [ ] { } / \ ' " & * % left out.
std::string PostScriptName(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const auto byte = uint8_t(c);
    if (byte <= 32 || byte >= 128 || std::strchr("[]{}/\\'\"&*%", c) != nullptr) continue;
    out += c;
  }
  return out;
}

void CopyText(char** target, const char* source) {
  StrFree(target);
  if (source != nullptr) *target = StrDup(source);
}

// The names of a named instance: family without its "MM", full name and
// font name with the instance name, weight and width from the axes.
void NameInstance(FONT& t, const FONT& s, const WEIGHTVECTOR& weights, const char* name) {
  FONT_INFO& info = t.info;
  StrAssign(&info.style_name, name);
  std::string family = Cut(info.family_name != nullptr ? info.family_name : "Untitled", 255);
  if (family.size() > 2 && family.compare(family.size() - 2, 2, "MM") == 0) {
    family.resize(family.size() - 2);
    if (family.size() + 2 > 3 && !family.empty() && family.back() == ' ') family.pop_back();
  }
  std::string full = family;
  std::string fontName = family;
  if (name[0] != 0) {
    full += std::string(" ") + name;
    fontName += std::string("-") + name;
  }
  family = Cut(family, kNameChars);
  full = Cut(full, kNameChars);
  fontName = Cut(PostScriptName(fontName), kNameChars);
  StrAssign(&info.family_name, family.c_str());
  StrAssign(&info.menu_name, family.c_str());
  StrAssign(&info.full_name, full.c_str());
  StrAssign(&info.apple_name, full.c_str());
  StrAssign(&info.font_name, fontName.c_str());
  StrAssign(&info.weight, "Normal");
  info.weight_code = 400;
  double design[4] = {0, 0, 0, 0};
  s.design_space->WeightsToDesign(weights, design);
  const int32_t weightAxis = s.design_space->FindAxis("weight");
  if (weightAxis >= 0 && weightAxis < 4) {
    const int32_t code = WeightIndexToCode(WeightClassIndex(int32_t(std::trunc(design[weightAxis]))));
    StrAssign(&info.weight, WeightCodeToName(code));
    info.weight_code = code;
  }
  StrAssign(&info.width, "Normal");
  const int32_t widthAxis = s.design_space->FindAxis("width");
  if (widthAxis >= 0 && widthAxis < 4) {
    if (design[widthAxis] < 500) StrAssign(&info.width, "Condensed");
    if (design[widthAxis] > 700) StrAssign(&info.width, "Expanded");
  }
}

// The TrueType zones and stems that were derived from the source's first
// master are derived again from the instance's blended values. A zone list
// counts as derived when it is what TT_INFO::MakeZones makes of the first
// master (same count, positions and heights); a stem list when it has one
// stem per stem snap, each as wide as the first master's snap. Names stay,
// except a stem's own "Y: width" or "X: width", which follows the width.
// Lists edited since (another count or value) are left as they are.
void RederiveTrueTypeZonesAndStems(TT_INFO& t, const PS_HINTING& sourceFirst, const PS_HINTING& blended,
                                   const FONT_INFO& info) {
  TT_INFO from, to;
  from.MakeZones(sourceFirst, info);
  to.MakeZones(blended, info);
  auto rederive = [](EXARRAY<TT_ZONE>& zones, const EXARRAY<TT_ZONE>& was, const EXARRAY<TT_ZONE>& now) {
    if (zones.count != was.count || zones.count != now.count || zones.count == 0) return;
    for (int32_t i = 0; i < zones.count; i++)
      if (zones.data[i].position != was.data[i].position || zones.data[i].width != was.data[i].width) return;
    for (int32_t i = 0; i < zones.count; i++) {
      zones.data[i].position = now.data[i].position;
      zones.data[i].width = now.data[i].width;
    }
  };
  rederive(t.top_zones, from.top_zones, to.top_zones);
  rederive(t.bottom_zones, from.bottom_zones, to.bottom_zones);

  auto stems = [&](EXARRAY<TT_STEM>& list, int32_t count, const int32_t* was, const int32_t* now, char axis) {
    if (count <= 0 || count > 12 || list.count != count) return;
    for (int32_t i = 0; i < count; i++)
      if (int32_t(list.data[i].width) != was[i]) return;
    for (int32_t i = 0; i < count; i++) {
      TT_STEM& stem = list.data[i];
      char oldName[64], name[64];
      std::snprintf(oldName, sizeof oldName, "%c: %d", axis, int(was[i]));
      const bool ownName = std::strcmp(stem.name, oldName) == 0;
      std::memcpy(name, stem.name, sizeof name);
      stem.Clear();
      stem.SetWidth(std::max(0, now[i]), info.upm);
      if (ownName)
        std::snprintf(stem.name, sizeof stem.name, "%c: %d", axis, int(now[i]));
      else
        std::memcpy(stem.name, name, sizeof name);
    }
  };
  stems(t.hstem_data, info.stem_snap_h_num, sourceFirst.stem_snap_h, blended.stem_snap_h, 'Y');
  stems(t.vstem_data, info.stem_snap_v_num, sourceFirst.stem_snap_v, blended.stem_snap_v, 'X');
}

}  // namespace

const char* FONT::InstanceWeightName(const WEIGHTVECTOR& weights) const {
  if (info.weight == nullptr) return "Normal";
  if (StrIEqual(info.weight, "all", true)) return hinting_sets.ForceBold(weights) ? "Bold" : "Normal";
  return info.weight;
}

int32_t FONT::GenerateInstance(FONT** slot, const WEIGHTVECTOR& weights, int32_t withGlyphs, const char* name) const {
  if (slot == nullptr || *slot != nullptr) return 0;
  auto made = std::make_unique<FONT>(0);
  FONT& t = *made;

  // 1-3. The texts and numbers; named, the names of the instance.
  t.info.Assign(info);
  CopyText(&t.default_character, default_character);
  // Without a name the instance keeps the font's names; its weight word is
  // the instance's (a font of "All" weights is "Bold" or "Normal" there).
  const std::string weightWord = InstanceWeightName(weights);
  if (name != nullptr) NameInstance(t, *this, weights, name);
  else StrAssign(&t.info.weight, weightWord.c_str());
  t.info.weight_vector = WEIGHTVECTOR();

  // 4-5. Texts, layout texts, custom data, the export parameters.
  CopyText(&t.note, note);
  CopyText(&t.customdict, customdict);
  delete t.layout;
  t.layout = nullptr;
  if (layout != nullptr) {
    t.layout = new OT_DATA();
    t.layout->Assign(layout);
  }
  t.customdata.Assign(customdata.data(), customdata.size());
  delete t.hinting_params;
  t.hinting_params = hinting_params != nullptr ? new HINTING_PARAMS(*hinting_params) : nullptr;
  t.export_flags = export_flags;
  t.collection.Assign(&collection);

  // 7. Encodings.
  delete t.encoding;
  t.encoding = nullptr;
  if (encoding != nullptr) {
    t.encoding = new ENCODING();
    t.encoding->Assign(encoding);
  }
  delete t.saved_encoding;
  t.saved_encoding = nullptr;
  if (saved_encoding != nullptr) {
    t.saved_encoding = new ENCODING();
    t.saved_encoding->Assign(saved_encoding);
  }
  t.encoding_id = encoding_id;

  // 8-10. The hinting values, TrueType data and guides at the instance.
  const int32_t masters = design_space != nullptr ? std::max(1, design_space->master_count) : 1;
  WEIGHTVECTOR w = weights;
  w.count = std::min(masters, WEIGHTVECTOR::kMaxMasters);
  hinting_sets.Interpolate(t.hinting_sets.masters[0], w);
  t.ttinfo.Assign(ttinfo, 0xffff);
  // 11. The instance is not the first master: its TrueType zones and stems
  // follow its own blended values where they followed the first master's.
  if (masters > 1 && w.x[0] != 1.0)
    RederiveTrueTypeZonesAndStems(t.ttinfo, hinting_sets.masters[0], t.hinting_sets.masters[0], info);
  delete t.guides;
  t.guides = guides != nullptr ? new GLYPH_GUIDES(*guides, -1, &w) : nullptr;

  // 12. Cells, classes, stored tables and the glyphs, each the blend.
  if (withGlyphs) {
    t.mode = mode;
    t.unicode_table.Assign(unicode_table.data(), unicode_table.size());
    t.unicode_pairs.Assign(&unicode_pairs);
    t.cells->Assign(cells);
    t.cells_valid = cells_valid;
    t.last_cell = last_cell;
    t.CopyClasses(this, 0x1000);
    for (int32_t i = 0; i < truetypetables.count; i++) {
      const TT_CUSTOM_TABLE* from = truetypetables.data[i];
      if (from == nullptr) continue;
      auto table = std::make_unique<TT_CUSTOM_TABLE>();
      table->tag = from->tag;
      table->SetData(from->data, from->size);
      table->extra = from->extra;
      TT_CUSTOM_TABLE* raw = table.release();
      t.truetypetables.Append(&raw, 1);
    }
    for (int32_t i = 0; i < t.GlyphCount(); i++) delete t.glyphs->data[i];
    t.glyphs->RemoveAll();
    for (int32_t i = 0; i < GlyphCount(); i++) {
      const GLYPH* source = glyphs->data[i];
      GLYPH* glyph = nullptr;
      if (source != nullptr) {
        glyph = GLYPH::ConstructFromMaster(source, -1, &w);
        // A glyph showing its mask keeps its own outline in the instance.
        if (source->maskEditing) {
          glyph->SwapWithMask(0);
          glyph->maskEditing = 0;
        }
      }
      t.glyphs->Append(&glyph, 1);
    }
    t.InvalidateNameIndex();
  }
  t.modified = 0;
  *slot = made.release();
  return 1;
}
