// The rasterizer against FreeType itself: fonts built by fontTools'
// FontBuilder from the point tables below (1024 units per em) are loaded
// unhinted at 16 pixels per em, where 26.6 coordinates equal design units,
// and rendered with the same flags. TrueType outlines must agree bit for
// bit (one-bit cells) and level for level (anti-aliased painting and grey
// cells); CFF outlines, whose cubics the one-bit path flattens, within one
// pixel at edges.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/glyph.h"
#include "model/glyph/viewport.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "tests/render/render_fixture.h"
#include "tests/support/outline_text.h"
#include "tests/support/temp_files.h"

namespace {

// The point tables: quadratics with implied on-curve points, overlapping
// contours, stems under a pixel wide, a composite with offset components
// (TrueType); cubic rings and a cubic wave (CFF); a plain box in both.
constexpr const char* kTables = R"(glyph quad
M 200 100
L 700 100
O 900 100
O 900 500
L 900 700
O 900 950
O 500 950
O 200 950
L 200 700
end
glyph overlap
M 100 100
L 600 100
L 600 600
L 100 600
M 400 300
L 900 300
L 900 900
L 400 900
end
glyph thin
M 300 100
L 340 100
L 340 900
L 300 900
M 500 470
L 1000 470
L 1000 505
L 500 505
end
glyph base
M 100 0
L 500 0
L 300 400
end
glyph comp
component base 0 100
component base 650 420
end
glyph box
M 100 100
L 931 100
L 931 900
L 100 900
end
glyph ring
M 512 112
C 733 112 912 291 912 512
C 912 733 733 912 512 912
C 291 912 112 733 112 512
C 112 291 291 112 512 112
M 512 300
C 395 300 300 395 300 512
C 300 629 395 724 512 724
C 629 724 724 629 724 512
C 724 395 629 300 512 300
end
glyph wave
M 100 100
L 1300 100
L 1300 300
C 1000 300 700 850 100 850
end
)";

constexpr int32_t kW = 26;  // cell width in pixels
constexpr int32_t kH = 16;  // the em's height: 1024 units at 1/64 pixel each

struct Fixture {
  GLYPH_LIST list;
  std::map<std::string, int32_t> index;
  std::vector<std::string> names;
  std::map<std::string, bool> cubic;

  Fixture() {
    std::istringstream in(kTables);
    std::vector<std::pair<std::string, std::vector<std::string>>> blocks;
    ForEachOutlineTextGlyph(in, [&](const std::string& n, const std::vector<std::string>& l) { blocks.push_back({n, l}); });
    for (auto& [n, lines] : blocks) {
      index[n] = list.count;
      names.push_back(n);
      *list.At(list.count) = new GLYPH(1);
    }
    for (auto& [n, lines] : blocks) {
      GLYPH* g = list.data[index[n]];
      g->advance[0] = SHORTPOINT(1024, 0);
      for (const std::string& line : lines) {
        if (line.rfind("component ", 0) == 0) {
          std::istringstream c(line.substr(10));
          std::string base;
          int dx, dy;
          c >> base >> dx >> dy;
          if (!g->components) g->components = std::make_unique<EXARRAY<SEACDATA>>();
          SEACDATA s;
          s.glyphIndex = index[base];
          s.shift[0] = SHORTPOINT(dx, dy);
          *g->components->At(g->components->count) = s;
        } else {
          if (line[0] == 'C') cubic[n] = true;
          AddOutlineTextNode(*g, line);
        }
      }
    }
  }
  ~Fixture() {
    for (int32_t i = 0; i < list.count; i++) delete list.data[i];
  }
};

// FreeType's own renders of one glyph, placed as our cell map places ours.
struct FtRender {
  std::vector<uint8_t> mono;  // 1 ink, kH rows of kW
  std::vector<uint8_t> gray;  // kH rows of kW, 0 no ink
};

class FreeTypeCheck : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    // The band of a zoomed fit is the em: 16 pixels for 1024 units.
    GlobalOptions().FitAscender = 1000;
    GlobalOptions().FitDescender = 0;
    GlobalOptions().EditNotFillOpen = 1;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    test_files::WriteFile(folder.Path() + "tables.txt", kTables);
    std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR + "/tests/render/make_check_fonts.py " +
                          folder.Path() + "tables.txt " + folder.Path() + "check.ttf " + folder.Path() + "check.otf";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_EQ(FT_New_Face(library, (folder.Path() + "check.ttf").c_str(), 0, &ttf), 0);
    ASSERT_EQ(FT_New_Face(library, (folder.Path() + "check.otf").c_str(), 0, &cff), 0);
    FT_Set_Pixel_Sizes(ttf, 0, 16);
    FT_Set_Pixel_Sizes(cff, 0, 16);
  }
  void TearDown() override {
    if (ttf) FT_Done_Face(ttf);
    if (cff) FT_Done_Face(cff);
    FT_Done_FreeType(library);
    RenderTest::TearDown();
  }

  // Our cell mapping of the glyph (scale 1/64, whole-pixel origin).
  SCALEMAP CellMap(GLYPH* glyph, const GLYPH_LIST* list) {
    WEIGHTVECTOR w(1);
    w.SetEqual();
    SCALEMAP map;
    VIEWPORT view(-1, &w, 0, &map, 0, 0);
    glyph->FitToRect(&view, map, 100.0, LONGRECT(0, 0, kW, kH), list, 0, 1024);
    return map;
  }

  bool Render(FT_Face face, const std::string& name, const SCALEMAP& map, FtRender& out) {
    FT_UInt gid = FT_Get_Name_Index(face, const_cast<char*>(name.c_str()));
    if (gid == 0 || FT_Load_Glyph(face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0) return false;
    FT_Outline& o = face->glyph->outline;
    FT_Outline_Translate(&o, FT_Pos(map.originX) * 64, FT_Pos(kH - map.originY) * 64);
    out.gray.assign(kW * kH, 0);
    FT_Bitmap b;
    FT_Bitmap_Init(&b);
    b.rows = kH;
    b.width = kW;
    b.pitch = kW;
    b.buffer = out.gray.data();
    b.num_grays = 256;
    b.pixel_mode = FT_PIXEL_MODE_GRAY;
    if (FT_Outline_Get_Bitmap(library, &o, &b) != 0) return false;
    const int32_t rowBytes = CellRowBytes(kW);
    std::vector<uint8_t> bits(rowBytes * kH, 0);
    o.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
    b.pitch = rowBytes;
    b.buffer = bits.data();
    b.num_grays = 2;
    b.pixel_mode = FT_PIXEL_MODE_MONO;
    if (FT_Outline_Get_Bitmap(library, &o, &b) != 0) return false;
    out.mono.assign(kW * kH, 0);
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++) out.mono[y * kW + x] = (bits[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
    return true;
  }

  FT_Library library = nullptr;
  FT_Face ttf = nullptr;
  FT_Face cff = nullptr;
  test_files::TempFolder folder;
};

// Every pixel that differs has a neighbour in FreeType's picture with our
// value: the pictures differ only along edges.
int32_t OffEdge(const std::vector<uint8_t>& ours, const std::vector<uint8_t>& theirs) {
  int32_t bad = 0;
  for (int32_t y = 0; y < kH; y++)
    for (int32_t x = 0; x < kW; x++) {
      if (ours[y * kW + x] == theirs[y * kW + x]) continue;
      bool near = false;
      for (int32_t dy = -1; dy <= 1; dy++)
        for (int32_t dx = -1; dx <= 1; dx++) {
          int32_t nx = x + dx, ny = y + dy;
          if (nx >= 0 && ny >= 0 && nx < kW && ny < kH && theirs[ny * kW + nx] == ours[y * kW + x]) near = true;
        }
      if (!near) bad++;
    }
  return bad;
}

std::string Picture(const std::vector<uint8_t>& v) {
  std::string s;
  for (int32_t y = 0; y < kH; y++) {
    for (int32_t x = 0; x < kW; x++) s += v[y * kW + x] ? '#' : '.';
    s += '\n';
  }
  return s;
}

TEST_F(FreeTypeCheck, OneBitCellsMatchFreeType) {
  Fixture f;
  int32_t checked = 0;
  for (const std::string& name : f.names) {
    GLYPH* glyph = f.list.data[f.index[name]];
    const bool isCubic = f.cubic[name];
    SCALEMAP map = CellMap(glyph, &f.list);
    ASSERT_DOUBLE_EQ(map.scaleX, 1.0 / 64) << name;
    FtRender ft;
    ASSERT_TRUE(Render(isCubic ? cff : ttf, name, map, ft)) << name;
    std::unique_ptr<uint8_t[]> cell = GLYPH_RASTERIZER(glyph).RenderCellMonochrome(SHORTPOINT(kW, kH), &f.list, 1024, nullptr);
    ASSERT_TRUE(cell) << name;
    std::vector<uint8_t> ours(kW * kH);
    const int32_t rowBytes = CellRowBytes(kW);
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++) ours[y * kW + x] = !((cell[y * rowBytes + x / 8] >> (7 - x % 8)) & 1);
    if (isCubic)
      EXPECT_EQ(OffEdge(ours, ft.mono), 0) << name << "\nours\n" << Picture(ours) << "FreeType\n" << Picture(ft.mono);
    else
      EXPECT_EQ(ours, ft.mono) << name << "\nours\n" << Picture(ours) << "FreeType\n" << Picture(ft.mono);
    checked++;
  }
  EXPECT_EQ(checked, 8);
}

TEST_F(FreeTypeCheck, AntialiasedPaintingAndGreyCellsMatchFreeType) {
  Fixture f;
  for (const std::string& name : f.names) {
    GLYPH* glyph = f.list.data[f.index[name]];
    const bool isCubic = f.cubic[name];
    SCALEMAP cellMap = CellMap(glyph, &f.list);
    FtRender ft;
    ASSERT_TRUE(Render(isCubic ? cff : ttf, name, cellMap, ft)) << name;
    // Painted black on white through a view of the same placement.
    TestCanvas target(kW, kH);
    CANVAS canvas(CANVAS_PAINT{target.dc, 0, RECT{0, 0, kW - 1, kH - 1}});
    canvas.BeginBuffer();
    ASSERT_EQ(canvas.LoadPixels(), 1);
    SCALEMAP map = cellMap;
    map.scaleY = -map.scaleX;
    VIEWPORT view(0, nullptr, 0, &map, 0, 0);
    PaintGlyphAntialiased(GLYPH_RASTERIZER(glyph), view, canvas, 0x000000, &f.list, 0.0, 100);
    std::vector<uint8_t> painted(kW * kH), expected(kW * kH);
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++) {
        painted[y * kW + x] = canvas.pixels[(y * canvas.bufferWidth + x) * 4 + 2];
        expected[y * kW + x] = uint8_t(255 - ft.gray[y * kW + x]);
      }
    if (!isCubic) {
      for (int32_t i = 0; i < kW * kH; i++) EXPECT_EQ(painted[i], expected[i]) << name << " pixel " << i;
    } else {
      for (int32_t i = 0; i < kW * kH; i++) EXPECT_NEAR(painted[i], expected[i], 1) << name << " pixel " << i;
    }
    // Grey cells: three planes, level bit k in plane k.
    std::unique_ptr<uint8_t[]> planes = GLYPH_RASTERIZER(glyph).RenderCellGray(SHORTPOINT(kW, kH), &f.list, 1024, nullptr);
    ASSERT_TRUE(planes);
    const int32_t rowBytes = CellRowBytes(kW);
    int32_t wrong = 0;
    for (int32_t y = 0; y < kH; y++)
      for (int32_t x = 0; x < kW; x++) {
        int32_t level = 0;
        for (int32_t k = 0; k < 3; k++)
          if (planes[k * kH * rowBytes + y * rowBytes + x / 8] & (0x80 >> (x % 8))) level |= 1 << k;
        if (level != GrayToLevel(255 - ft.gray[y * kW + x])) wrong++;
      }
    EXPECT_EQ(wrong, 0) << name;
  }
}

}  // namespace
