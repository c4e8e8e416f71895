// Field-by-field comparison of two fonts, for the whole-file round trips.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/native/vfb_font_groups.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/layout/ot_data.h"
#include "model/options/hinting_params.h"
#include "model/base/bytestream.h"

namespace font_compare {

// Null is shown as <null>, so two null strings compare equal, a null and a real string differ, and
// failures print something readable.
inline std::string Text(const char* s) { return s ? std::string(s) : std::string("<null>"); }

// A null pointer or a length of zero or less gives an empty vector, so a missing buffer and an
// empty one compare equal.
inline std::vector<uint8_t> Bytes(const void* p, int32_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return p && n > 0 ? std::vector<uint8_t>(b, b + n) : std::vector<uint8_t>();
}

// Both outlines null passes at once; if only one is null, the ASSERT ends this helper, not the
// calling test.
inline void ExpectSameOutline(const CONTOUR* a, const CONTOUR* b, const std::string& where) {
  ASSERT_EQ(a == nullptr, b == nullptr) << where;
  if (!a) return;
  EXPECT_EQ(a->masterCount, b->masterCount) << where;
  EXPECT_EQ(a->nodeCount, b->nodeCount) << where;
  // Node headers and points, less the selection bit, which is not stored.
  for (int32_t i = 0; i < std::min(a->nodeCount, b->nodeCount); ++i) {
    const NODE* x = a->GetNode(i);
    const NODE* y = b->GetNode(i);
    EXPECT_EQ(x->header & ~nSELECTED & ~nFLAG3, y->header & ~nSELECTED & ~nFLAG3) << where << " node " << i;
    // Points are compared as raw bytes, four per point per master, e.g. a node of 3 points in 2
    // masters gives 24 bytes; this is done only when point and master counts agree, so the two
    // spans have the same size.
    if (x->PointCount() == y->PointCount() && a->masterCount == b->masterCount) {
      EXPECT_EQ(Bytes(x->Points(), 4 * x->PointCount() * a->masterCount),
                Bytes(y->Points(), 4 * y->PointCount() * b->masterCount))
          << where << " node " << i;
    }
  }
}

// Flattens count times multiplicity elements into a vector; e.g. count 3 with multiplicity 2 gives
// 6 elements. The product is taken in 64 bits, and a null or empty array gives an empty vector; T
// needs operator== for the callers' EXPECT_EQ.
template <typename T>
std::vector<T> Items(const EXARRAY<T>* array) {
  if (!array || array->count <= 0) return {};
  return std::vector<T>(array->data, array->data + int64_t(array->count) * array->multiplicity);
}

inline void ExpectSameGlyph(const GLYPH& a, const GLYPH& b, const std::string& where) {
  EXPECT_EQ(Text(a.name), Text(b.name)) << where;
  EXPECT_EQ(a.masterCount, b.masterCount) << where;
  // The master count is taken from the first glyph for every per-master loop below.
  const int32_t m = a.masterCount;
  // All 64 Unicode slots are checked, whether or not they are set.
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(a.GetUnicode(i), b.GetUnicode(i)) << where << " unicode " << i;
  ExpectSameOutline(&a, &b, where + " outline");
  // Advances and vertical bearings are compared only when both glyphs have the same master count.
  for (int32_t k = 0; k < m && m == b.masterCount; ++k) {
    EXPECT_EQ(a.advance[k], b.advance[k]) << where << " advance " << k;
    EXPECT_EQ(a.vsb[k], b.vsb[k]) << where << " vsb " << k;
  }
  ASSERT_EQ(a.hints == nullptr, b.hints == nullptr) << where;
  if (a.hints) {
    EXPECT_EQ(Items(a.hints->horizontalHints.get()), Items(b.hints->horizontalHints.get())) << where;
    EXPECT_EQ(Items(a.hints->verticalHints.get()), Items(b.hints->verticalHints.get())) << where;
    EXPECT_EQ(Items(a.hints->horizontalLinks.get()), Items(b.hints->horizontalLinks.get())) << where;
    EXPECT_EQ(Items(a.hints->verticalLinks.get()), Items(b.hints->verticalLinks.get())) << where;
    // Replacement records are compared field by field, kind and index, after their counts must
    // match.
    ASSERT_EQ(a.hints->replaceTable.count, b.hints->replaceTable.count) << where;
    for (int32_t i = 0; i < a.hints->replaceTable.count; ++i) {
      EXPECT_EQ(a.hints->replaceTable.data[i].kind, b.hints->replaceTable.data[i].kind) << where;
      EXPECT_EQ(a.hints->replaceTable.data[i].index, b.hints->replaceTable.data[i].index) << where;
    }
  }
  ASSERT_EQ(a.guides == nullptr, b.guides == nullptr) << where;
  if (a.guides) {
    EXPECT_EQ(Items(a.guides->horizontalGuides.get()), Items(b.guides->horizontalGuides.get())) << where;
    EXPECT_EQ(Items(a.guides->verticalGuides.get()), Items(b.guides->verticalGuides.get())) << where;
    // Extras(1) and Extras(2) are the two guide-extra lists; an entry may be null, and null must
    // meet null before name and colour are compared.
    for (int32_t d : {1, 2}) {
      const auto& ea = a.guides->Extras(d);
      const auto& eb = b.guides->Extras(d);
      ASSERT_EQ(ea.count, eb.count) << where;
      for (int32_t i = 0; i < ea.count; ++i) {
        ASSERT_EQ(ea.data[i] == nullptr, eb.data[i] == nullptr) << where << " guide extra " << i;
        if (ea.data[i]) {
          EXPECT_STREQ(ea.data[i]->name, eb.data[i]->name) << where;
          EXPECT_EQ(ea.data[i]->colour, eb.data[i]->colour) << where;
        }
      }
    }
  }
  ASSERT_EQ(a.anchors == nullptr, b.anchors == nullptr) << where;
  if (a.anchors) {
    ASSERT_EQ(a.anchors->anchors.count, b.anchors->anchors.count) << where;
    for (int32_t i = 0; i < a.anchors->anchors.count; ++i) {
      const OTANCHOR& x = a.anchors->anchors.data[i];
      const OTANCHOR& y = b.anchors->anchors.data[i];
      EXPECT_STREQ(x.name, y.name) << where;
      EXPECT_EQ(x.x.value, y.x.value) << where;
      EXPECT_EQ(x.y.value, y.y.value) << where;
      EXPECT_EQ(x.colour, y.colour) << where;
      for (int32_t k = 0; k < m; ++k) EXPECT_EQ(x.positions[k], y.positions[k]) << where << " anchor " << i;
    }
  }
  // Notes must agree in count, then in text and in each master's position.
  ASSERT_EQ(a.notes.Get().count, b.notes.Get().count) << where;
  for (int32_t i = 0; i < a.notes.Get().count; ++i) {
    EXPECT_EQ(Text(a.notes.Get().data[i].text), Text(b.notes.Get().data[i].text)) << where;
    for (int32_t k = 0; k < m; ++k) EXPECT_EQ(a.notes.Get().data[i].positions[k], b.notes.Get().data[i].positions[k]) << where;
  }
  EXPECT_EQ(Text(a.note), Text(b.note)) << where;
  EXPECT_EQ(Text(a.customDict), Text(b.customDict)) << where;
  EXPECT_EQ(a.mark, b.mark) << where;
  EXPECT_EQ(a.rpoint, b.rpoint) << where;
  EXPECT_EQ(Items(&a.kernPairs), Items(&b.kernPairs)) << where;
  EXPECT_EQ(Items(a.kernValues.get()), Items(b.kernValues.get())) << where;
  // A null component list and an empty one count as the same.
  ASSERT_EQ(a.components == nullptr || a.components->count == 0,
            b.components == nullptr || b.components->count == 0)
      << where;
  if (a.components && a.components->count) {
    ASSERT_EQ(a.components->count, b.components->count) << where;
    for (int32_t i = 0; i < a.components->count; ++i) {
      const SEACDATA& x = a.components->data[i];
      const SEACDATA& y = b.components->data[i];
      EXPECT_EQ(x.glyphIndex, y.glyphIndex) << where;
      for (int32_t k = 0; k < m; ++k) {
        EXPECT_EQ(x.shift[k], y.shift[k]) << where;
        EXPECT_EQ(x.scale[k].x, y.scale[k].x) << where;
        EXPECT_EQ(x.scale[k].y, y.scale[k].y) << where;
      }
    }
  }
  EXPECT_EQ(a.image.width, b.image.width) << where;
  EXPECT_EQ(a.image.height, b.image.height) << where;
  EXPECT_EQ(Bytes(a.image.data, a.image.size), Bytes(b.image.data, b.image.size)) << where;
  // The image rectangle is compared only when an image exists.
  if (a.image.width > 0) {
    EXPECT_EQ(a.imageRect, b.imageRect) << where;
  }
  ExpectSameOutline(a.mask.get(), b.mask.get(), where + " mask");
  // Mask metrics are compared only when the first glyph has a mask; the outline call above has
  // already required both or neither.
  if (a.mask) {
    for (int32_t k = 0; k < m; ++k) EXPECT_EQ(a.maskMetrics[k], b.maskMetrics[k]) << where;
  }
  ASSERT_EQ(a.ttData == nullptr, b.ttData == nullptr) << where;
  if (a.ttData) {
    const GLYPH_TTDATA& x = *a.ttData;
    const GLYPH_TTDATA& y = *b.ttData;
    EXPECT_EQ(x.advanceWidth, y.advanceWidth) << where;
    EXPECT_EQ(x.advanceHeight, y.advanceHeight) << where;
    EXPECT_EQ(x.leftSideBearing, y.leftSideBearing) << where;
    EXPECT_EQ(x.topSideBearing, y.topSideBearing) << where;
    EXPECT_EQ(x.contourCount, y.contourCount) << where;
    EXPECT_EQ(x.pointCount, y.pointCount) << where;
    // End points are two bytes each, and a negative contour count is read as zero bytes.
    EXPECT_EQ(Bytes(x.endPoints, 2 * std::max<int32_t>(x.contourCount, 0)),
              Bytes(y.endPoints, 2 * std::max<int32_t>(y.contourCount, 0)))
        << where;
    for (int32_t i = 0; i < std::min(x.pointCount, y.pointCount); ++i) {
      EXPECT_EQ(x.points[i].flags, y.points[i].flags) << where;
      EXPECT_EQ(x.points[i].x, y.points[i].x) << where;
      EXPECT_EQ(x.points[i].y, y.points[i].y) << where;
    }
    EXPECT_EQ(Bytes(x.instructions, x.instructionCount), Bytes(y.instructions, y.instructionCount)) << where;
  }
  EXPECT_EQ(Bytes(a.ttProgram.get(), a.ttProgramLength), Bytes(b.ttProgram.get(), b.ttProgramLength)) << where;
  EXPECT_EQ(Bytes(a.customData.get(), a.customDataLength), Bytes(b.customData.get(), b.customDataLength)) << where;
  // Only the low 16 bits of the status are compared.
  EXPECT_EQ(a.status & 0xffff, b.status & 0xffff) << where;
}

// Both fonts need a design space and a glyph list, which are dereferenced without a check.
inline void ExpectSameFont(const FONT& a, const FONT& b) {
  EXPECT_EQ(a.info.Equals(b.info), 1);
  EXPECT_EQ(a.ttinfo.Equals(b.ttinfo), 1);
  // PCLT data is compared as raw bytes across the whole struct.
  EXPECT_EQ(std::memcmp(&a.pclt, &b.pclt, sizeof a.pclt), 0);
  const MM_DESIGN_SPACE& da = *a.design_space;
  const MM_DESIGN_SPACE& db = *b.design_space;
  EXPECT_EQ(da.master_count, db.master_count);
  ASSERT_EQ(da.axis_count, db.axis_count);
  for (int32_t i = 0; i < da.axis_count; ++i) {
    EXPECT_STREQ(da.axes[i]->name, db.axes[i]->name);
    EXPECT_EQ(da.map_size[i], db.map_size[i]);
  }
  for (int32_t j = 0; j < da.master_count; ++j) {
    EXPECT_STREQ(da.masters[j].name, db.masters[j].name);
    // Each master's hinting values are stored in the native byte form, then compared byte for
    // byte, so every stored field counts.
    uint8_t x[VFB_PS_HINTING_SIZE], y[VFB_PS_HINTING_SIZE];
    StorePsHinting(a.hinting_sets.masters[j], x);
    StorePsHinting(b.hinting_sets.masters[j], y);
    EXPECT_EQ(std::memcmp(x, y, sizeof x), 0) << "hinting values of master " << j;
  }
  ASSERT_EQ(a.classes.count, b.classes.count);
  for (int32_t i = 0; i < a.classes.count; ++i) EXPECT_EQ(Text(a.classes.data[i]), Text(b.classes.data[i]));
  ASSERT_EQ(a.layout == nullptr, b.layout == nullptr);
  if (a.layout) {
    std::string x, y;
    // Layouts are compared by the feature text each writes with an empty tag.
    a.layout->WriteFeaturesWithTag(x, "");
    b.layout->WriteFeaturesWithTag(y, "");
    EXPECT_EQ(x, y);
  }
  ASSERT_EQ(a.hinting_params == nullptr, b.hinting_params == nullptr);
  if (a.hinting_params) {
    EXPECT_EQ(a.hinting_params->Equals(*b.hinting_params), 1);
  }
  EXPECT_EQ(a.export_flags, b.export_flags);
  ASSERT_EQ(a.guides == nullptr, b.guides == nullptr);
  if (a.guides) {
    EXPECT_EQ(Items(a.guides->horizontalGuides.get()), Items(b.guides->horizontalGuides.get()));
    EXPECT_EQ(Items(a.guides->verticalGuides.get()), Items(b.guides->verticalGuides.get()));
  }
  ExpectSameOutline(a.global_mask, b.global_mask, "global mask");
  EXPECT_EQ(Text(a.default_character), Text(b.default_character));
  EXPECT_EQ(Text(a.note), Text(b.note));
  EXPECT_EQ(Text(a.customdict), Text(b.customdict));
  EXPECT_EQ(a.encoding_id, b.encoding_id);
  ASSERT_EQ(a.encoding == nullptr, b.encoding == nullptr);
  if (a.encoding) {
    // Slots are walked up to the larger of the two name counts, so extra names on either side show
    // up as a slot mismatch.
    const int32_t n = std::max(a.encoding->names.count, b.encoding->names.count);
    for (int32_t i = 0; i < n; ++i)
      EXPECT_EQ(Text(a.encoding->GetName(i)), Text(b.encoding->GetName(i))) << "encoding slot " << i;
  }
  ASSERT_EQ(a.glyphs->count, b.glyphs->count);
  for (int32_t i = 0; i < a.glyphs->count; ++i) {
    const GLYPH* x = a.glyphs->data[i];
    const GLYPH* y = b.glyphs->data[i];
    // Glyph slots may be null, but only at the same index in both fonts.
    ASSERT_EQ(x == nullptr, y == nullptr) << "glyph " << i;
    if (x) ExpectSameGlyph(*x, *y, "glyph " + std::to_string(i));
  }
}

}  // namespace font_compare
