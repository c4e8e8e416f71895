// Generate Template Font: the font's glyphs as pictures in the plain file,
// read back by the template loader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "formats/type1/template_font.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/support/temp_files.h"
#include "views/font/template_font_command.h"

namespace {

GLYPH* Square(int32_t unicode) {
  GLYPH* g = new GLYPH(1);
  const int32_t pts[][3] = {{nMOVE, 100, 0}, {nLINE, 600, 0}, {nLINE, 600, 600}, {nLINE, 100, 600}};
  for (const auto& p : pts) {
    NODE_BUFFER b;
    b->Set(1, uint16_t(p[0]), nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(p[1], p[2]);
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(700, 0);
  g->unicode = unicode;
  return g;
}

int Ink(const TEMPLATE_IMAGE& image) {
  int n = 0;
  for (uint8_t b : image)
    for (int k = 0; k < 8; k++) n += ((b >> k) & 1) == 0;
  return n;
}

}  // namespace

TEST(TemplateFontCommand, GlyphsBecomeRecordsOfTheirValues) {
  FONT font;
  font.info.upm = 1000;
  for (int32_t value : {0x41, 0x1F600, 0}) {
    GLYPH* g = Square(value);
    font.glyphs->Append(&g, 1);
  }
  test_files::TempFolder folder;
  ASSERT_EQ(std::system(("mkdir -p " + folder.Path() + "data").c_str()), 0);
  ASSERT_EQ(GenerateTemplateFont(font, folder.Path().c_str()), 0);
  // One record: the value above 0xFFFF and the glyph without one are left out.
  EXPECT_EQ(test_files::ReadFile(folder.Path() + "data/template5.dat").size(), 74u);
  TEMPLATE_SET set;
  int32_t style = 0, message = 0;
  ASSERT_EQ(LoadTemplateFont(folder.Path().c_str(), set, style, nullptr, &message), 1);
  const TEMPLATE_IMAGE* a = set.Find(0x41);
  ASSERT_NE(a, nullptr);
  // The square (half an em wide) covers some of the picture, far from all.
  EXPECT_GT(Ink(*a), 24 * 24 / 8);
  EXPECT_LT(Ink(*a), 24 * 24 / 2);
  EXPECT_EQ(set.Find(0x1F600), nullptr);
}
