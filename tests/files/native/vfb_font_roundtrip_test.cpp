#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/native/vfb_reader.h"
#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/arena.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "tests/files/native/font_compare.h"
#include "tests/files/native/rich_font.h"
#include "tests/files/native/vfb_test_support.h"
#include "tests/support/thread_count.h"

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

// A file large enough that its records are read into an arena: it reads
// back the same and byte for byte, its glyphs can still be edited (their
// storage then moving to the heap), and deleting the fonts gives the
// mapping back.
TEST(LargeFontRoundTrip, ReadIntoAnArenaEditableAndFreedWithTheFont) {
  const int32_t masters = 2;
  auto original = rich_font::Make(masters);
  const int32_t richGlyphs = original->glyphs->count;
  for (int32_t i = 0; i < 6000; ++i) {
    const std::string name = "g" + std::to_string(i);
    GLYPH* g = rich_font::OutlineGlyph(masters, name.c_str(), 0xE000 + i, i % 50);
    if (i % 3 == 0) rich_font::AddEverything(g, masters, i % richGlyphs);
    original->glyphs->Append(&g, 1);
  }
  const Bytes bytes = WriteToMemory(original.get());
  ASSERT_GE(bytes.size(), size_t(512 * 1024));
  const int32_t live = arena::LiveMappings();

  auto first = ReadFromMemory(bytes);
  ASSERT_TRUE(first);
  EXPECT_EQ(arena::LiveMappings(), live + 1);
  ASSERT_EQ(first->glyphs->count, original->glyphs->count);
  GLYPH* edited = first->glyphs->data[first->glyphs->count - 1];
  EXPECT_TRUE(arena::Owns(edited));
  EXPECT_TRUE(arena::Owns(edited->data));
  for (int32_t i = 0; i < original->glyphs->count; ++i) {
    const GLYPH* a = original->glyphs->data[i];
    const GLYPH* b = first->glyphs->data[i];
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (a) font_compare::ExpectSameGlyph(*a, *b, "glyph " + std::to_string(i));
  }
  const Bytes second = WriteToMemory(first.get());
  auto again = ReadFromMemory(second);
  ASSERT_TRUE(again);
  EXPECT_EQ(arena::LiveMappings(), live + 2);
  EXPECT_EQ(WriteToMemory(again.get()), second);

  // Edits after the read: the outline, hints and name grow out of the
  // arena and keep what they held.
  const int32_t nodes = edited->nodeCount;
  const SHORTPOINT firstPoint = edited->GetNode(0)->Point(masters, 0, 1);
  for (int32_t i = 0; i < 40; ++i) edited->AddNode(rich_font::Node(masters, nLINE, i, 2 * i).Node());
  ASSERT_EQ(edited->nodeCount, nodes + 40);
  EXPECT_FALSE(arena::Owns(edited->data));
  EXPECT_EQ(edited->GetNode(0)->Point(masters, 0, 1).x, firstPoint.x);
  EXPECT_EQ(edited->GetNode(nodes + 39)->Point(masters, 0, 1).y, 2 * 39 + 7);
  edited->hints = std::make_unique<GLYPH_HINTS>(masters);
  for (int32_t i = 0; i < 30; ++i) edited->hints->horizontalHints->At(i)[1] = SHINT(int16_t(i), 20);
  EXPECT_EQ(edited->hints->horizontalHints->At(29)[1].position, 29);
  edited->SetName("a-name-longer-than-the-inline-buffer", 0);
  EXPECT_STREQ(edited->name, "a-name-longer-than-the-inline-buffer");
  auto edits = ReadFromMemory(WriteToMemory(first.get()));
  ASSERT_TRUE(edits);
  font_compare::ExpectSameGlyph(*edited, *edits->glyphs->data[edits->glyphs->count - 1], "edited glyph");

  edits.reset();
  again.reset();
  first.reset();
  EXPECT_EQ(arena::LiveMappings(), live);

  // A read that fails near its end, its arena well used, leaves no mapping
  // and no helper thread behind.
  const int32_t threads = test_threads::ThreadCount();
  const Bytes cut(bytes.begin(), bytes.end() - 4096);
  EXPECT_FALSE(ReadFromMemory(cut));
  EXPECT_EQ(arena::LiveMappings(), live);
  EXPECT_EQ(test_threads::ThreadCountSettlingAt(threads), threads);
}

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
