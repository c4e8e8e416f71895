// The layout steps of OTF_FONT::Read: GDEF's glyph classes, attachment
// points and ligature carets, then GPOS and GSUB into the layout data (GPOS
// first, so GSUB's lookups follow its), the AAT tables, then the feature
// texts, classes and prefix text made from them.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "formats/opentype/otf_font.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/base/strings.h"
#include "model/layout/aat_kern.h"
#include "model/layout/aat_morph_convert.h"
#include "model/layout/kern_feature.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_subtables.h"
#include "model/outline/node.h"

namespace {

// Gives glyph n class value when the font has it and the value is not 0.
void SetGlyphClass(FONT* font, int32_t n, uint16_t value) {
  GLYPH* glyph = font->GetGlyph(n);
  if (glyph == nullptr || value == 0) return;
  if (glyph->anchors == nullptr) glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
  glyph->anchors->glyphClass = int16_t(value);
}

// GDEF's GlyphClassDef. Every count is checked against the bytes left and
// ranges stop at the font's last glyph; a fault throws with its place.
void ReadGlyphClasses(OT_BUFFER& b, FONT* font) {
  const uint16_t classDef = b.ReadUShort(4);
  if (classDef == 0) return;
  const uint16_t format = b.ReadUShort(classDef);
  const int32_t last = font->GlyphCount() - 1;
  if (format == 1) {
    const uint16_t start = b.ReadUShort();
    const uint16_t count = b.ReadUShort();
    b.CheckCount(count, 2);
    for (int32_t i = 0; i < count; i++) SetGlyphClass(font, start + i, b.ReadUShort());
  } else if (format == 2) {
    const uint16_t count = b.ReadUShort();
    b.CheckCount(count, 6);
    for (uint32_t i = 0; i < count; i++) {
      const int32_t start = b.ReadUShort();
      int32_t end = b.ReadUShort();
      const uint16_t value = b.ReadUShort();
      if (end > last) end = last;
      for (int32_t g = start; g <= end; g++) SetGlyphClass(font, g, value);
    }
  }
}

// The first point of node p in master 0; false when the glyph has no node p.
bool NodePoint(const GLYPH& glyph, int32_t p, SHORTPOINT& at) {
  if (p < 0 || p >= glyph.nodeCount) return false;
  const NODE* node = glyph.GetNode(p);
  if (node == nullptr || node->PointCount() == 0) return false;
  at = node->Point(glyph.masterCount, 0, 0);
  return true;
}

// Where attachment point p of a glyph lies: (0, 0) at the node count, the
// advance at the node count plus 1, else node p's first point, looked for
// in a decomposed copy when the glyph's own nodes end first.
SHORTPOINT AttachmentPosition(const GLYPH& glyph, int32_t p, const FONT* font) {
  SHORTPOINT at{0, 0};
  if (p == glyph.nodeCount) return at;
  if (p == glyph.nodeCount + 1) return SHORTPOINT(glyph.advance[0].x, 0);
  if (NodePoint(glyph, p, at)) return at;
  if (glyph.components != nullptr && glyph.components->count > 0) {
    GLYPH copy(&glyph);
    copy.Decompose(font->glyphs, 0x01);
    if (NodePoint(copy, p, at)) return at;
  }
  return SHORTPOINT(0, 0);
}

// GDEF's AttachList: each point index becomes an anchor "x<point>" at the
// point's place on every master. An anchor of that name is replaced, so a
// second read adds none.
void ReadAttachmentPoints(OT_BUFFER& b, FONT* font) {
  const uint16_t list = b.ReadUShort(6);
  if (list == 0) return;
  OT_COVERAGE coverage;
  coverage.Read(b, list + uint32_t(b.ReadUShort(list)), font);
  const uint16_t count = b.ReadUShort(list + 2u);
  b.CheckCount(count, 2);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t table = list + uint32_t(b.ReadUShort(list + 4u + 2u * uint32_t(i)));
    const uint16_t points = b.ReadUShort(table);
    b.CheckCount(points, 2);
    std::vector<uint16_t> indexes(points);
    if (points > 0) b.ReadUShortArray(indexes.data(), points);
    GLYPH* glyph = i < coverage.Count() ? font->GetGlyph(coverage.At(i).glyph_index) : nullptr;
    if (glyph == nullptr) continue;
    for (const uint16_t p : indexes) {
      const SHORTPOINT at = AttachmentPosition(*glyph, p, font);
      OTANCHOR anchor;
      std::snprintf(anchor.name, sizeof(anchor.name), "x%d", int(p));
      anchor.x.value = at.x;
      anchor.y.value = at.y;
      anchor.x.contourPoint = int16_t(p);
      anchor.y.contourPoint = int16_t(p);
      AddAnchorToGlyph(font, coverage.At(i).glyph_index, anchor);
    }
  }
}

// GDEF's LigCaretList: a covered glyph's carets, left to right, replace the
// ones it had (a second read changes nothing). Format 1 and 3 give the
// coordinate, format 2 the point and the x of its node; a device table is
// read over, other formats give a caret at 0.
void ReadLigatureCarets(OT_BUFFER& b, FONT* font) {
  const uint16_t list = b.ReadUShort(8);
  if (list == 0) return;
  OT_COVERAGE coverage;
  coverage.Read(b, list + uint32_t(b.ReadUShort(list)), font);
  const uint16_t count = b.ReadUShort(list + 2u);
  b.CheckCount(count, 2);
  for (int32_t i = 0; i < count; i++) {
    const uint32_t ligGlyph = list + uint32_t(b.ReadUShort(list + 4u + 2u * uint32_t(i)));
    const uint16_t carets = b.ReadUShort(ligGlyph);
    b.CheckCount(carets, 2);
    std::vector<ANCHOR_COORD> read(carets);
    GLYPH* glyph = i < coverage.Count() ? font->GetGlyph(coverage.At(i).glyph_index) : nullptr;
    for (uint32_t k = 0; k < carets; k++) {
      const uint32_t value = ligGlyph + uint32_t(b.ReadUShort(ligGlyph + 2u + 2u * k));
      const uint16_t format = b.ReadUShort(value);
      ANCHOR_COORD& caret = read[k];
      if (format == 1) {
        caret.value = int16_t(b.ReadUShort());
      } else if (format == 2) {
        const uint16_t point = b.ReadUShort();
        caret.contourPoint = int16_t(point);
        SHORTPOINT at{0, 0};
        if (glyph != nullptr && NodePoint(*glyph, point, at)) caret.value = at.x;
      } else if (format == 3) {
        caret.value = int16_t(b.ReadUShort());
        const uint16_t device = b.ReadUShort();
        if (device != 0) {
          b.ReadUShort(value + device);  // startSize, endSize, deltaFormat: not used
          b.ReadUShort();
          b.ReadUShort();
        }
      }
    }
    if (glyph == nullptr || (carets == 0 && glyph->anchors == nullptr)) continue;
    if (glyph->anchors == nullptr) glyph->anchors = std::make_unique<GLYPH_ANCHORS>();
    EXARRAY<ANCHOR_COORD>& kept = glyph->anchors->carets;
    for (int32_t c = 0; c < kept.count; c++) kept.data[c].Free();
    kept.Delete(0, kept.count);
    if (carets > 0) kept.Append(read.data(), carets);
  }
}

}  // namespace

void OTF_FONT::ReadLayout(FONT* font) {
  if (font == nullptr || layout == nullptr) return;
  // A "Core" font keeps its chaining backtracks in reading order.
  const char* version = font->info.tt_version;
  if (version != nullptr && (std::strstr(version, "Core ") != nullptr || std::strstr(version, "Core;") != nullptr))
    layout->flags |= 1;
  READ_ERROR gdefFault;
  if (const OTF_TABLE* gdef = FindTable("GDEF")) {
    std::vector<uint8_t> bytes = LoadTable(*gdef);
    OT_BUFFER b;
    b.SetData(bytes.data(), uint32_t(bytes.size()), gdef->TagValue(), gdef->offset);
    try {
      ReadGlyphClasses(b, font);
      ReadAttachmentPoints(b, font);
      ReadLigatureCarets(b, font);
    } catch (const OT_EXCEPTION&) {
      // A damaged GDEF keeps what was read before the fault (classes,
      // then attachment points, then carets); its fault is kept
      // (the place the user is told) and GPOS and GSUB are still read.
      gdefFault = b.Fault();
    }
  }
  // The first fault in reading order (GDEF, GPOS, GSUB) is the one the
  // user is told: a later table read whole must not hide it.
  READ_ERROR firstFault = gdefFault;
  for (const char* tag : {"GPOS", "GSUB"}) {
    const OTF_TABLE* table = FindTable(tag);
    if (table == nullptr) continue;
    std::vector<uint8_t> bytes = LoadTable(*table);
    // The list readers keep what was complete; the fault stays in the data.
    layout->ReadTable(tag[1] == 'P' ? 1 : 2, bytes.data(), uint32_t(bytes.size()), font, table->TagValue(),
                      table->offset);
    if (!firstFault.IsSet()) firstFault = layout->read_fault;
  }
  layout->read_fault = firstFault;
}

void OTF_FONT::MakeFeatureTexts(FONT* font) {
  if (font == nullptr || layout == nullptr) return;
  const OPTIONS& options = GlobalOptions();
  // The AAT tables ('morx' or 'mort', then 'kern') were converted into the
  // same model before (ReadAATLayout); a font that had one keeps only the
  // texts (below).

  layout->CollectClasses();
  if (options.TTIGenerateNames) layout->NameSubstitutedGlyphs(font, nullptr);
  layout->DecompileFeatures(true);
  for (int32_t i = 0; i < layout->classes.count; i++) {
    const OT_CLASS& record = layout->classes.data[i];
    if (record.use_count <= 0) continue;
    const std::string text = record.MakeFontClassText();
    if (text.empty()) continue;
    char* owned = StrDup(text.c_str());
    try {
      font->classes.Append(&owned, 1);
    } catch (...) {
      StrFree(&owned);
      throw;
    }
  }
  layout->MakeAaltFeature();
  std::sort(font->classes.data, font->classes.data + font->classes.count,
            [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
  font->UpdateGlyphClasses();

  // The prefix: the class definitions (unless the font's classes are
  // written beside the features instead) and the language systems.
  std::string prefix;
  if (!options.OTAddClasses) {
    layout->WritePrefix(prefix);
    prefix += "\r\n";
  }
  layout->WriteLanguageSystems(prefix);
  prefix += "\r\n";
  StrFree(&layout->langsys_text);
  StrAssign(&layout->prefix_text, prefix.c_str());

  // Which classes kern on which side, from the kern feature read into the
  // font's kerning.
  if (read_kern_feature) SetKernClassFlags(font, layout, 1);
  if (aat_read) layout->DropBinaryModel();
}

void OTF_FONT::ReadAATLayout(FONT* font, const std::vector<int32_t>& masterMap) {
  if (font == nullptr || layout == nullptr) return;
  aat_read = false;
  if (read_kern_feature) ReadKernFeature(font, layout, nullptr, nullptr);
  if (read_mort) {
    const bool morx = FindTable("morx") != nullptr;
    if (const OTF_TABLE* table = FindTable(morx ? "morx" : "mort")) {
      try {
        const std::vector<uint8_t> bytes = LoadTable(*table);
        layout->ConvertMorph(font, bytes.data(), uint32_t(bytes.size()), morx ? 1 : 0, kMorphOpenFlags);
        aat_read = true;
      } catch (const OT_EXCEPTION&) {
        // A table outside the file converts nothing.
      }
    }
  }
  if (const OTF_TABLE* table = FindTable("kern")) {
    aat_read = true;
    try {
      const std::vector<uint8_t> bytes = LoadTable(*table);
      AATKerningReader reader;
      reader.SetData(bytes.data(), uint32_t(bytes.size()), table->TagValue(), table->offset);
      const int32_t key = FindTable("fvar") != nullptr ? 1 : 0;
      int32_t made = 0;
      // What a damaged table kept before its fault still counts.
      try {
        reader.Read(font, layout, key, &made);
      } catch (const OT_EXCEPTION&) {
      }
      if ((key == 1 || made != 0) && read_kern_feature) {
        EXARRAY<int32_t> tuples;
        for (int32_t tuple : masterMap) tuples.Append(&tuple, 1);
        ReadKernFeature(font, layout, &reader, masterMap.empty() ? nullptr : &tuples);
      }
    } catch (const OT_EXCEPTION&) {
    }
  }
}
