#include "platform/gdi/file_sample.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kStrike = std::string(QUORVIN_TEST_DATA) + "/strike.bdf";

// A target of `width` x `height` white pixels whose fourth bytes are 0x5A.
struct Image {
  int32_t width, height;
  std::vector<uint8_t> pixels;
  Image(int32_t w, int32_t h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 4, 255) {
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0x5A;
  }
  SampleTarget Target() { return SampleTarget{pixels.data(), width, height, width * 4}; }
  uint8_t* At(int32_t x, int32_t y) { return pixels.data() + (size_t(y) * size_t(width) + size_t(x)) * 4; }
  void Ink(int32_t x, int32_t y, int coverage) {
    uint8_t* p = At(x, y);
    for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>((255 - coverage) * p[c] / 255);
  }
};

class FileSampleTest : public ::testing::Test {
 protected:
  void SetUp() override { InitPreviewFreeType(); }
  void TearDown() override { DonePreviewFreeType(); }
};

// A font of one-bit strikes only: drawn from its strike in black, each glyph
// at its own offset, the pen moving by the strike's advances; the fourth
// bytes untouched.
TEST_F(FileSampleTest, OneBitStrikeFontDrawsItsBitmapsExactly) {
  Image image(32, 24);
  const std::vector<uint32_t> codes = {'A', 'B'};
  ASSERT_TRUE(RenderFileSample(kStrike, codes, SampleSetting{40, 96, 96, 10, 20}, image.Target()));
  Image expected(32, 24);
  // "A": 5 x 3, one pixel right of the pen, its bottom row on the baseline.
  const char* a[] = {"#####", "#...#", "#####"};
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      if (a[y][x] == '#') expected.Ink(11 + x, 17 + y, 255);
  // "B": 2 x 2 at the pen moved by 9, two pixels above the baseline.
  expected.Ink(19, 16, 255);
  expected.Ink(20, 16, 255);
  expected.Ink(20, 17, 255);
  EXPECT_EQ(image.pixels, expected.pixels);
}

// An outline font: each glyph's 8-bit coverage as FreeType renders it at the
// size, placed at the pen and the bitmap's offsets; the pen advances by whole
// pixels. Partly outside the target: clipped, never written past it.
TEST_F(FileSampleTest, OutlineFontMatchesFreeTypeCoverage) {
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, kDejaVu, 0, &face), 0);
  ASSERT_EQ(FT_Set_Char_Size(face, 18 * 64, 18 * 64, 96, 72), 0);
  for (int32_t penX : {4, -6}) {
    SCOPED_TRACE(penX);
    Image expected(40, 30);
    int32_t pen = penX;
    for (uint32_t code : {uint32_t('W'), uint32_t('a'), uint32_t('/')}) {
      ASSERT_EQ(FT_Load_Char(face, code, FT_LOAD_RENDER), 0);
      const FT_Bitmap& b = face->glyph->bitmap;
      for (int y = 0; y < int(b.rows); ++y)
        for (int x = 0; x < int(b.width); ++x) {
          int tx = pen + face->glyph->bitmap_left + x, ty = 24 - face->glyph->bitmap_top + y;
          if (tx >= 0 && tx < 40 && ty >= 0 && ty < 30) expected.Ink(tx, ty, b.buffer[y * b.pitch + x]);
        }
      pen += int32_t(face->glyph->advance.x / 64);
    }
    Image image(40, 30);
    const std::vector<uint32_t> codes = {'W', 'a', '/'};
    ASSERT_TRUE(RenderFileSample(kDejaVu, codes, SampleSetting{18, 96, 72, penX, 24}, image.Target()));
    EXPECT_EQ(image.pixels, expected.pixels);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

// What renders nothing answers false, leaves the target as it was and says
// why.
TEST_F(FileSampleTest, FailuresLeaveTheTargetUntouched) {
  std::ifstream in(kDejaVu, std::ios::binary);
  std::vector<uint8_t> dejavu((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> garbage(dejavu.begin(), dejavu.begin() + 12);
  garbage.resize(600, 0xEE);
  std::vector<uint8_t> noEm = dejavu;  // head.unitsPerEm set to 0
  const size_t tables = size_t(dejavu[4]) << 8 | dejavu[5];
  for (size_t t = 0; t < tables; ++t) {
    const uint8_t* entry = dejavu.data() + 12 + t * 16;
    if (std::string(reinterpret_cast<const char*>(entry), 4) != "head") continue;
    const size_t offset = size_t(entry[8]) << 24 | size_t(entry[9]) << 16 | size_t(entry[10]) << 8 | entry[11];
    noEm[offset + 18] = 0;
    noEm[offset + 19] = 0;
  }
  const std::vector<uint8_t> notFont(600, 0x20);
  const std::vector<uint32_t> codes = {'A'};
  struct Case {
    const char* name;
    std::string path;
    const std::vector<uint8_t>* bytes;
    SampleSetting setting;
    SAMPLE_FAULT fault;
  } cases[] = {
      {"missing file", "/nonexistent/x.ttf", nullptr, {12, 96, 96, 4, 20}, SAMPLE_FAULT::CannotOpen},
      {"not a font", "", &notFont, {12, 96, 96, 4, 20}, SAMPLE_FAULT::NotAFont},
      {"directory past the end", "", &garbage, {12, 96, 96, 4, 20}, SAMPLE_FAULT::NotAFont},
      {"empty bytes", "", nullptr, {12, 96, 96, 4, 20}, SAMPLE_FAULT::Cut},
      {"units per em 0: FreeType refuses the face", "", &noEm, {12, 96, 96, 4, 20}, SAMPLE_FAULT::Damaged},
      {"size 0", kDejaVu, nullptr, {0, 96, 96, 4, 20}, SAMPLE_FAULT::Unusable},
      {"no resolution", kDejaVu, nullptr, {12, 0, 96, 4, 20}, SAMPLE_FAULT::Unusable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image image(24, 24);
    const Image before = image;
    static const std::vector<uint8_t> none;
    SAMPLE_FAULT fault = SAMPLE_FAULT::None;
    bool drawn = c.path.empty()
                     ? RenderMemorySample(c.bytes ? *c.bytes : none, codes, c.setting, image.Target(), &fault)
                     : RenderFileSample(c.path, codes, c.setting, image.Target(), &fault);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(image.pixels, before.pixels);
    EXPECT_EQ(int(fault), int(c.fault));
  }
}

// Without the library nothing renders; a size far past what the budget
// allows renders no glyph (and allocates no such image).
TEST_F(FileSampleTest, LibraryAndBudgetLimits) {
  const std::vector<uint32_t> codes = {'M'};
  Image image(24, 24);
  const Image before = image;
  EXPECT_TRUE(RenderFileSample(kDejaVu, codes, SampleSetting{2000, 2000, 2000, -20000, 20}, image.Target()));
  EXPECT_EQ(image.pixels, before.pixels);
  DonePreviewFreeType();
  EXPECT_FALSE(RenderFileSample(kDejaVu, codes, SampleSetting{12, 96, 96, 0, 20}, image.Target()));
}

}  // namespace
