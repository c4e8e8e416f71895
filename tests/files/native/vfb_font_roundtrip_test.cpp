#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/files/native/font_compare.h"
#include "tests/files/native/rich_font.h"
#include "tests/files/native/vfb_test_support.h"

namespace {

using vfbtest::Bytes;
using vfbtest::ReadFromMemory;
using vfbtest::WriteToMemory;

class RichFontRoundTrip : public ::testing::TestWithParam<int32_t> {};

TEST_P(RichFontRoundTrip, StableAfterTheFirstReadsRepairs) {
  const int32_t masters = GetParam();
  auto original = rich_font::Make(masters);
  auto first = ReadFromMemory(WriteToMemory(original.get()));
  ASSERT_TRUE(first);
  // Nothing of the original is lost on the way: the glyphs compare equal
  // field by field (the repairs touch only font-wide TrueType values here).
  ASSERT_EQ(first->glyphs->count, original->glyphs->count);
  for (int32_t i = 0; i < original->glyphs->count; ++i) {
    const GLYPH* a = original->glyphs->data[i];
    const GLYPH* b = first->glyphs->data[i];
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) font_compare::ExpectSameGlyph(*a, *b, "glyph " + std::to_string(i));
  }
  EXPECT_EQ(first->design_space->master_count, masters);
  EXPECT_STREQ(first->info.font_name, "Rich-Regular");
  EXPECT_EQ(first->classes.count, 3);
  ASSERT_NE(first->layout, nullptr);
  // A font without TrueType stems gets one per stem snap value of master 0.
  ASSERT_EQ(first->ttinfo.hstem_data.count, 2);
  EXPECT_STREQ(first->ttinfo.hstem_data.data[0].name, "Y: 70");
  EXPECT_EQ(first->ttinfo.hstem_data.data[1].width, 90);
  ASSERT_EQ(first->ttinfo.vstem_data.count, 1);
  EXPECT_STREQ(first->ttinfo.vstem_data.data[0].name, "X: 80");

  Bytes second = WriteToMemory(first.get());
  auto again = ReadFromMemory(second);
  ASSERT_TRUE(again);
  font_compare::ExpectSameFont(*first, *again);
  EXPECT_EQ(WriteToMemory(again.get()), second);
}

INSTANTIATE_TEST_SUITE_P(Masters, RichFontRoundTrip, ::testing::Values(1, 2, 4));

TEST(DamagedFile, EveryCutBeforeTheEndRecordsFails) {
  auto font = rich_font::Make(2);
  Bytes whole = WriteToMemory(font.get());
  // The read stops at the end-of-data record, so only a cut inside the last
  // record (the end of file) still reads.
  for (size_t n = 0; n + 4 < whole.size(); ++n) {
    Bytes cut(whole.begin(), whole.begin() + std::ptrdiff_t(n));
    EXPECT_FALSE(ReadFromMemory(cut)) << "cut at " << n;
  }
}

TEST(DamagedFile, FlippedBitsGiveAFailureOrASoundFont) {
  auto font = rich_font::Make(2);
  Bytes whole = WriteToMemory(font.get());
  for (size_t i = 0; i < whole.size(); i += 3) {
    Bytes flipped = whole;
    flipped[i] ^= uint8_t(1u << (i % 8));
    auto back = ReadFromMemory(flipped);
    if (back) {
      // What was accepted writes and reads again.
      EXPECT_TRUE(ReadFromMemory(WriteToMemory(back.get()))) << "flip at " << i;
    }
  }
}

}  // namespace
