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

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Write(FONT* font) {
  TTF_FILE_RAM ram(4096);
  VFB_WRITER writer(&ram);
  EXPECT_TRUE(writer.WriteFont(font, nullptr));
  return Bytes(ram.GetData(), ram.GetData() + ram.Length());
}

std::unique_ptr<FONT> Read(const Bytes& bytes) {
  TTF_FILE_RAM ram(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  VFB_READER reader(&ram);
  FONT* font = nullptr;
  if (!reader.ReadFont(&font, nullptr, 0)) return nullptr;
  return std::unique_ptr<FONT>(font);
}

class RichFontRoundTrip : public ::testing::TestWithParam<int32_t> {};

TEST_P(RichFontRoundTrip, StableAfterTheFirstReadsRepairs) {
  const int32_t masters = GetParam();
  auto original = rich_font::Make(masters);
  auto first = Read(Write(original.get()));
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

  Bytes second = Write(first.get());
  auto again = Read(second);
  ASSERT_TRUE(again);
  font_compare::ExpectSameFont(*first, *again);
  EXPECT_EQ(Write(again.get()), second);
}

INSTANTIATE_TEST_SUITE_P(Masters, RichFontRoundTrip, ::testing::Values(1, 2, 4));

}  // namespace
