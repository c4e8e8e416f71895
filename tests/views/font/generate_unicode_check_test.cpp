// The independent check of Generate Unicode: a font with DejaVu Sans's
// glyph names and no Unicode values, given values from the program's
// STANDARD.NAM, against fontTools' Adobe Glyph List wherever the two agree
// (the names where they differ are listed in data/unicode_differences.txt).
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/text/nametable.h"
#include "tests/support/temp_files.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/tests/views/font/unicode_check.py"; }

TEST(GenerateUnicodeCheck, AgreesWithTheAdobeGlyphList) {
  test_files::TempFolder folder;
  const std::string python = QUORVIN_PYTHON;
  const std::string names = folder.Path() + "names.txt", dump = folder.Path() + "values.txt";
  ASSERT_EQ(0, std::system((python + " " + Script() + " names /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf " +
                            names).c_str()));
  NAMETABLE table;
  ASSERT_EQ(1, table.ReadFile((std::string(QUORVIN_SOURCE_DIR) + "/data/mapping/STANDARD.NAM").c_str()));
  SetCurrentNameTable(&table);
  FONT font;
  std::ifstream in(names);
  std::string name;
  while (std::getline(in, name)) {
    GLYPH* g = new GLYPH(1);
    g->SetName(name.c_str(), 0);
    font.glyphs->Append(&g, 1);
  }
  ASSERT_GT(font.GlyphCount(), 6000);
  font.GenerateUnicode(8, nullptr);
  SetCurrentNameTable(nullptr);
  std::ofstream out(dump);
  for (int32_t i = 0; i < font.GlyphCount(); ++i) {
    const GLYPH* g = font.GetGlyph(i);
    std::string values;
    const int32_t count = g->unicodeList != nullptr ? g->unicode : (g->unicode != 0 ? 1 : 0);
    for (int32_t u = 0; u < count; ++u) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%s%X", values.empty() ? "" : ",", unsigned(g->GetUnicode(u)));
      values += hex;
    }
    out << g->name << " " << (values.empty() ? "-" : values) << "\n";
  }
  out.close();
  EXPECT_EQ(0, std::system((python + " " + Script() + " check " + dump + " " + QUORVIN_TEST_DATA +
                            "/unicode_differences.txt").c_str()));
}

}  // namespace
}  // namespace font_frame_test
