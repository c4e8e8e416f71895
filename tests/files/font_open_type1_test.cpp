// Opening Type 1 files: binary and text programs from a path and from
// memory, completed as an opened font must be (measured vertical metrics,
// the TrueType values a Type 1 font lacks, boxes, cells), and refusals that
// add nothing to the list.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "files/font_list.h"
#include "model/base/read_error.h"
#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "tests/support/temp_files.h"

namespace {

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

struct TYPE1_CASE {
  const char* source;  // an installed Type 1 program
  const char* name;    // its copy's name: the extension picks the format
  const char* glyph;   // a glyph it has
};

TEST(Type1Open, BinaryAndTextProgramsOpenCompleted) {
  const TYPE1_CASE cases[] = {
      {"/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb", "Latin Modern.pfb", "A"},
      {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1", "Nimbus Sans.PFA", "Aacute"},
  };
  TempFolder folder;
  for (const TYPE1_CASE& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = ReadFile(c.source);
    ASSERT_FALSE(bytes.empty());
    const std::string path = folder.Path() + c.name;
    WriteFile(path, bytes);
    FONT_LIST list;
    int32_t code = 1;
    std::unique_ptr<FONT> font(list.OpenFile(path.c_str(), &code));
    ASSERT_NE(font, nullptr) << code;
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(list.droppedGlyphs.empty());
    EXPECT_GT(font->GlyphCount(), 100);
    int32_t at = -1;
    ASSERT_EQ(font->FindGlyph(c.glyph, &at), 1);
    const GLYPH* glyph = font->GetGlyph(at);
    ASSERT_NE(glyph, nullptr);
    EXPECT_GT(glyph->nodeCount, 0);
    const TT_INFO& tt = font->ttinfo;
    EXPECT_EQ(tt.os2_y_strikeout_size, 50);
    EXPECT_EQ(tt.os2_y_strikeout_position, 250);
    EXPECT_EQ(tt.os2_ul_code_page_range1, 1u);
    const SHORTRECT& box = font->hinting_sets.masters[0].bbox;
    EXPECT_LT(box.left, box.right);
    EXPECT_LT(box.top, 0) << "descenders reach below the baseline";
    EXPECT_GT(box.bottom, 600);
    EXPECT_EQ(tt.os2_us_win_ascent, box.bottom);
    EXPECT_EQ(tt.hhea_descender, box.top);
    EXPECT_EQ(font->pending_upm, -1);

    // The same bytes from memory give the same font.
    int32_t memoryCode = 1;
    const int32_t format = FONT_LIST::FormatFromExtension(path.c_str());
    std::unique_ptr<FONT> again(list.OpenFromMemory(format, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                    int32_t(bytes.size()), &memoryCode));
    ASSERT_NE(again, nullptr) << memoryCode;
    EXPECT_EQ(again->GlyphCount(), font->GlyphCount());
  }
}

TEST(Type1Open, ACutProgramIsRefusedAndNothingIsAdded) {
  TempFolder folder;
  const std::string bytes = ReadFile("/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb");
  ASSERT_GT(bytes.size(), 4000u);
  const std::string path = folder.Path() + "cut.pfb";
  WriteFile(path, bytes.substr(0, bytes.size() / 2));
  FONT_LIST list;
  int32_t code = 0;
  int32_t index = -1;
  READ_ERROR why;
  EXPECT_LT(list.OpenPath(path.c_str(), &index, &why), 0);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.OpenFile(path.c_str(), &code), nullptr);
  EXPECT_EQ(code, -12);
  EXPECT_TRUE(why.IsSet());
}

}  // namespace

// A Type 1 font opens with the metrics file beside it: its vertical values
// and kerning, the widths untouched and nothing kept for undo; without one
// the vertical values are measured.
TEST(Type1Open, MetricsFileBesideTheFontIsImported) {
  const std::string bytes = ReadFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  ASSERT_FALSE(bytes.empty());
  TempFolder folder;
  const std::string path = folder.Path() + "Nimbus.pfb";
  WriteFile(path, bytes);
  FONT_LIST list;
  int32_t code = 1;
  std::unique_ptr<FONT> measured(list.OpenFile(path.c_str(), &code));
  ASSERT_NE(measured, nullptr);
  WriteFile(folder.Path() + "Nimbus.afm",
            "StartFontMetrics 2.0\nCapHeight 777\nXHeight 555\nStartCharMetrics 2\nC 65 ; WX 1 ; N A ;\n"
            "C 86 ; WX 1 ; N V ;\nEndCharMetrics\nStartKernPairs 1\nKPX A V -99\nEndKernPairs\n");
  std::unique_ptr<FONT> font(list.OpenFile(path.c_str(), &code));
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->hinting_sets.masters[0].cap_height, 777);
  EXPECT_EQ(font->hinting_sets.masters[0].x_height, 555);
  EXPECT_NE(measured->hinting_sets.masters[0].cap_height, 777);
  int32_t a = -1, v = -1;
  ASSERT_EQ(font->FindGlyph("A", &a), 1);
  ASSERT_EQ(font->FindGlyph("V", &v), 1);
  const GLYPH* glyph = font->GetGlyph(a);
  ASSERT_EQ(glyph->kernPairs.count, 1);  // the font's own kerning is replaced
  EXPECT_EQ(glyph->GetKerningValue(glyph->FindKerningPair(v), 0, nullptr), -99);
  EXPECT_EQ(glyph->advance[0].x, measured->GetGlyph(a)->advance[0].x);
  EXPECT_EQ(font->undo->count, 0);
}
