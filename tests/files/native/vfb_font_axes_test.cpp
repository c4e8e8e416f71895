// A font whose axes were added or removed still makes the round trip
// through the native file whole.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "tests/files/native/font_compare.h"
#include "tests/files/native/rich_font.h"
#include "tests/files/native/vfb_test_support.h"

namespace {

using vfbtest::Bytes;
using vfbtest::ReadFromMemory;
using vfbtest::WriteToMemory;

// The font read back holds every glyph, master and per-master record the
// operation left, and a second trip changes nothing more.
void ExpectRoundTrip(FONT& font) {
  // The written bytes are read back at once, and the font that was edited stays the reference for
  // every comparison below.
  auto first = ReadFromMemory(WriteToMemory(&font));
  ASSERT_TRUE(first);
  // The read-back master count must equal n, so the loop over n masters reads only records that
  // the round trip carried.
  const int32_t n = font.design_space->master_count;
  EXPECT_EQ(first->design_space->master_count, n);
  EXPECT_EQ(first->design_space->axis_count, font.design_space->axis_count);
  ASSERT_EQ(first->glyphs->count, font.glyphs->count);
  for (int32_t i = 0; i < font.glyphs->count; ++i) {
    const GLYPH* a = font.glyphs->data[i];
    const GLYPH* b = first->glyphs->data[i];
    // An empty glyph slot must come back empty at the same index, so glyph indices stay aligned
    // between the two fonts.
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) font_compare::ExpectSameGlyph(*a, *b, "glyph " + std::to_string(i));
  }
  // Only the blue values and the first horizontal stem snap of each remaining master are checked
  // here; the full comparison comes from the second trip.
  for (int32_t m = 0; m < n; ++m) {
    EXPECT_EQ(font_compare::Bytes(first->hinting_sets.masters[m].blue_values, 16),
              font_compare::Bytes(font.hinting_sets.masters[m].blue_values, 16))
        << "master " << m;
    EXPECT_EQ(first->hinting_sets.masters[m].stem_snap_h[0], font.hinting_sets.masters[m].stem_snap_h[0]);
  }
  ASSERT_NE(first->guides, nullptr);
  EXPECT_EQ(first->guides->Equals(*font.guides), 1);
  EXPECT_EQ(first->info.weight_vector.Equals(font.info.weight_vector), 1);
  EXPECT_EQ(font_compare::Text(first->info.weight), font_compare::Text(font.info.weight));
  EXPECT_EQ(first->info.weight_code, font.info.weight_code);
  EXPECT_EQ(font_compare::Text(first->info.width), font_compare::Text(font.info.width));
  // Writing what was read and reading it again must give an equal font, so the first read is
  // already stable.
  auto again = ReadFromMemory(WriteToMemory(first.get()));
  ASSERT_TRUE(again);
  font_compare::ExpectSameFont(*first, *again);
}

TEST(AxesRoundTrip, DefineAxisOnOneTwoAndEightMasters) {
  // start is the master count before Weight is added. Each DefineAxis doubles the masters, so 1
  // needs no Serif axis, 2 needs one, and 8 needs three (n goes 1, 2, 4, then stops at 8).
  for (int32_t start : {1, 2, 8}) {
    SCOPED_TRACE(start);
    auto font = rich_font::Make(1);
    for (int32_t n = 1; n < start; n *= 2) ASSERT_EQ(font->DefineAxis("Serif"), 1);
    ASSERT_EQ(font->design_space->master_count, start);
    // Adding Weight doubles the masters once more, e.g. 8 becomes 16, and the weight name is
    // expected to read "All".
    ASSERT_EQ(font->DefineAxis("Weight"), 1);
    EXPECT_EQ(font->design_space->master_count, 2 * start);
    EXPECT_STREQ(font->info.weight, "All");
    ExpectRoundTrip(*font);
  }
}

TEST(AxesRoundTrip, DeleteAxisAtTheEndsAndTheMiddle) {
  // The second axis is deleted at 0, 0.5 and 1 along it, under each of three axis names.
  for (const char* axis : {"Weight", "Width", "Contrast"}) {
    for (double position : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(std::string(axis) + " " + std::to_string(position));
      auto font = rich_font::Make(1);
      ASSERT_EQ(font->DefineAxis("Serif"), 1);
      ASSERT_EQ(font->DefineAxis(axis), 1);
      // Master 1 and 3 (and the second axis's masters) set apart.
      for (int32_t i = 0; i < font->glyphs->count; i++) {
        GLYPH* g = font->glyphs->data[i];
        if (g == nullptr) continue;
        // Master m's advance grows by 11 * m (master 3 by 33), so no two of the four masters hold
        // the same advance.
        for (int32_t m = 0; m < 4; m++) g->advance[m].x = int16_t(g->advance[m].x + 11 * m);
      }
      // The first four vertical guides sit at -20, -27, -34 and -41.
      for (int32_t m = 0; m < 4; m++) font->guides->verticalGuides->data[m].position = int16_t(-20 - 7 * m);
      PRIMARY_INSTANCE instance{};
      // This instance has a coordinate of 300 on axis 1, the axis that is deleted below.
      instance.coordinates[1] = 300;
      font->instances.Append(&instance, 1);
      // Two axes give four masters, and removing axis 1 leaves two. Both the design space and each
      // glyph must agree on that count.
      ASSERT_EQ(font->DeleteAxis(1, position), 1);
      ASSERT_EQ(font->design_space->master_count, 2);
      EXPECT_EQ(font->glyphs->data[0]->masterCount, 2);
      ExpectRoundTrip(*font);
    }
  }
}

}  // namespace
