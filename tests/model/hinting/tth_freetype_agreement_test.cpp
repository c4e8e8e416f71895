// The hinting preview against FreeType: glyphs of DejaVu Sans, autohinted,
// get programs built from their hints and links (plus hand-written programs
// of every command kind on H and o); the font tables and the programs are
// compiled and fontTools builds the font. At each size FreeType's
// TrueType interpreter (version 35, monochrome) must place every point and
// the advance where RunProgram does, and its one-bit image must be the one
// RenderBitmap makes. QUORVIN_HINTING_AGREEMENT_VERBOSE=1 lists each
// difference with the glyph's program and the pixels that differ.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/hints/zone.h"
#include "model/image/image.h"
#include "model/options/hinting_params.h"
#include "model/options/options.h"
#include "render/glyph_rasterizer.h"
#include "tests/model/hinting/tt_program_check.h"
#include "tests/support/glyph_sample.h"
#include "tests/support/outline_text.h"
#include "tests/support/temp_files.h"

namespace {

using tt_check::AddStem;
using tt_check::AddZone;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int32_t kBuiltGlyphs = 200;
// Every size of the hinting tool's preview, 9, 12, 16, 24, 36 and 48 among
// them; 8 lies below the delta base, where the font turns instructions off.
constexpr int32_t kFirstSize = 8;
constexpr int32_t kLastSize = 72;
// The builder's switches: precision 10/1000 em, three stems, deltas, cusp
// interpolation.
constexpr int32_t kBuildOptions = 0x0B0A;

bool RunScript(const std::string& arguments) {
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/model/hinting/tth_agreement_font.py " + arguments;
  return std::system(command.c_str()) == 0;
}

// DejaVu Sans's stems and zones (2048 units), as TrueType hinting data and
// as the autohinter's zones.
void DescribeFont(TT_INFO& info) {
  // A new font's settings: delta base 9, zone limit 48 ppem, cut-in 68,
  // drop-out control at every size.
  info.SetDefaults(2048);
  for (int32_t w : {170, 184, 200}) {
    TT_STEM s;
    s.Init(w, 2048);
    info.hstem_data.Append(&s, 1);
  }
  for (int32_t w : {186, 202, 230}) {
    TT_STEM s;
    s.Init(w, 2048);
    info.vstem_data.Append(&s, 1);
  }
  AddZone(info.bottom_zones, 0, -29, "baseline");
  AddZone(info.bottom_zones, -426, -29, "descender");
  AddZone(info.top_zones, 1120, 29, "x-height");
  AddZone(info.top_zones, 1493, 29, "cap height");
  AddZone(info.top_zones, 1556, 29, "ascender");
  // Zone deltas (zones counted bottom zones first): the x-height a pixel up
  // at 12 ppem, the baseline half a pixel down at 24.
  tt_check::AddZoneDelta(info, 2, 12, 8);
  tt_check::AddZoneDelta(info, 0, 24, -4);
}
const ZONE kAutohintZones[] = {{-29, 29}, {-455, 29}, {1149, -29}, {1522, -29}, {1585, -29}};

struct GLYPH_CASE {
  std::string name;
  std::vector<std::string> lines;  // the outline, one point a line
  std::unique_ptr<GLYPH> glyph;
  std::unique_ptr<TTH_INTERPRETER> in;
};

std::unique_ptr<GLYPH> MakeGlyph(const std::vector<std::string>& lines, int32_t advance) {
  auto glyph = std::make_unique<GLYPH>(1);
  for (const std::string& line : lines) AddOutlineTextNode(*glyph, line);
  glyph->advance[0].x = int16_t(advance);
  return glyph;
}

void SetProgram(TTH_INTERPRETER& in, const std::vector<std::vector<int32_t>>& rows) {
  in.DeleteCommands();
  for (const std::vector<int32_t>& row : rows) {
    std::unique_ptr<TTH_COMMAND> c = in.NewCommand(row[0]);
    for (size_t i = 1; i < row.size(); i++) c->params[i - 1] = row[i];
    in.commands.push_back(std::move(c));
  }
}

// Hand-written programs of every command kind on DejaVu's H (points 0-1
// and 10-11 the left stem, 4-5 and 6-7 the right one, 2-3 and 8-9 the bar)
// and o (0-9 outer contour, 10-... inner).
const std::vector<std::pair<const char*, std::vector<std::vector<int32_t>>>>& HandPrograms() {
  static const std::vector<std::pair<const char*, std::vector<std::vector<int32_t>>>> programs = {
      {"H",
       {
           {2, 11, 0},           // bottom of the left stem on the baseline zone
           {1, 0, 1},            // its top on the cap-height zone
           {7, 11, 0},           // left edge on the grid
           {3, 11, 10, 1, -1},   // stem width
           {5, 7, 6, 1},         // right stem, at the stem width
           {14, 9, 11, 0, 0},    // bar bottom between baseline and top
           {4, 9, 2, 0, -1},     // bar height
           {6, 8, 3, -1},        // the bar's right end, without a stem
           {3, 0, 3, -2, 0},     // a pixel's minimum, rounded
           {3, 1, 4, -1, 2},     // no stem, rounded up
           {13, 2, 0, 5, 3},     // interpolated, half grid
           {8, 5, 1},            // rounded down
           {20, 4, 3, 12, 30},   // middle deltas across two ranges
           {21, 3, -20, 9, 60},  // split and past the last range
           {22, 5, 8, 16, 16},   // final deltas
           {23, 8, -1, 24, 48},
       }},
      // o: 0-11 the counter (0 top, 3 left, 6 bottom, 9 right), 12-23 the
      // outside (12 top, 15 right, 18 bottom, 21 left).
      {"o",
       {
           {2, 18, 0},            // baseline
           {1, 12, 5},            // a zone the font lacks
           {8, 0, 4},             // double grid
           {7, 21, 2},            // rounded up
           {5, 21, 3, 1},         // double link at a stem
           {5, 9, 15, -2},        // double link without a stem
           {6, 18, 6, -1},        // the same in y
           {13, 0, 21, 15, -1},   // interpolated, not rounded
           {4, 12, 0, 0, 1},      // single link at a stem, rounded down
           {14, 3, 18, 12, 4},    // interpolated, double grid
       }},
  };
  return programs;
}

class FREETYPE {
 public:
  FREETYPE() {
    FT_Init_FreeType(&library);
    FT_UInt version = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(library, "truetype", "interpreter-version", &version);
  }
  ~FREETYPE() {
    if (face != nullptr) FT_Done_Face(face);
    FT_Done_FreeType(library);
  }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Black pixels as (x, y) of the pixel's lower left corner in whole pixels.
using PIXELS = std::set<std::pair<int32_t, int32_t>>;

PIXELS FreeTypePixels(const FT_Bitmap& b, int32_t left, int32_t top) {
  PIXELS out;
  for (unsigned r = 0; r < b.rows; r++)
    for (unsigned c = 0; c < b.width; c++)
      if (b.buffer[r * unsigned(b.pitch) + c / 8] & (0x80 >> (c % 8))) out.insert({left + int32_t(c), top - 1 - int32_t(r)});
  return out;
}

PIXELS PreviewPixels(const IMAGE& image, const int32_t bounds[4]) {
  PIXELS out;
  for (int32_t r = 0; r < image.height; r++)
    for (int32_t c = 0; c < image.width; c++)
      if (image.data[r * image.rowBytes + c / 8] & (0x80 >> (c % 8)))
        out.insert({bounds[0] / 64 + c, bounds[1] / 64 + image.height - 1 - r});
  return out;
}

std::string Rows(const TTH_INTERPRETER& in) {
  std::string s;
  for (const auto& c : in.commands) {
    s += " {" + std::to_string(c->code);
    for (int32_t i = 0; i < c->paramCount; i++) s += "," + std::to_string(c->params[i]);
    s += "}";
  }
  return s;
}

TEST(TthFreeTypeAgreement, PreviewEqualsFreeTypeAtEverySize) {
  test_files::TempFolder folder;
  const std::string dir = folder.Path();
  ASSERT_TRUE(RunScript(std::string("outlines ") + kDejaVu + " " + std::to_string(kBuiltGlyphs) + " '" + dir +
                        "source.txt'"));

  auto font = std::make_unique<FONT>(0);
  font->info.upm = 2048;
  DescribeFont(font->ttinfo);
  HINTING_PARAMS params;
  params.FromOptions(GlobalOptions());

  // The glyphs, then copies of H and o for the hand-written programs.
  std::vector<GLYPH_CASE> cases;
  std::map<std::string, std::pair<std::vector<std::string>, int32_t>> byName;
  {
    std::ifstream in(dir + "source.txt");
    std::string line;
    GLYPH_CASE* current = nullptr;
    int32_t advance = 0;
    while (std::getline(in, line)) {
      if (line.rfind("glyph ", 0) == 0) {
        std::istringstream words(line.substr(6));
        cases.emplace_back();
        current = &cases.back();
        words >> current->name >> advance;
      } else if (line == "end") {
        current->glyph = MakeGlyph(current->lines, advance);
        byName[current->name] = {current->lines, advance};
      } else if (current != nullptr) {
        current->lines.push_back(line);
      }
    }
  }
  ASSERT_EQ(int32_t(cases.size()), kBuiltGlyphs);
  for (GLYPH_CASE& c : cases) {
    c.glyph->Autohint(0, kAutohintZones, 5, nullptr, 2048, params);
    c.in = std::make_unique<TTH_INTERPRETER>(c.glyph.get(), font.get());
    c.in->SetPPM(20);
    c.in->BuildFromLinks(kBuildOptions);
    c.in->SortProgram();
  }
  for (const auto& [name, rows] : HandPrograms()) {
    ASSERT_EQ(byName.count(name), 1u);
    GLYPH_CASE c;
    c.name = std::string(name) + " (hand-written)";
    c.lines = byName[name].first;
    c.glyph = MakeGlyph(c.lines, byName[name].second);
    c.in = std::make_unique<TTH_INTERPRETER>(c.glyph.get(), font.get());
    SetProgram(*c.in, rows);
    cases.push_back(std::move(c));
  }

  // The font tables and the glyph programs.
  TT_HINTING_BUILDER builder(font->ttinfo.head_lowest_rec_ppem);
  builder.Setup(font->ttinfo, 2048, false);
  builder.SetHintingData(font->ttinfo);
  builder.BuildFontTables();
  std::string outlines;
  int32_t programs = 0;
  for (size_t n = 0; n < cases.size(); n++) {
    GLYPH_CASE& c = cases[n];
    outlines += "glyph " + std::to_string(n) + " " + std::to_string(c.glyph->advance[0].x) + "\n";
    for (const std::string& line : c.lines) outlines += line + "\n";
    outlines += "end\n";
    std::string error;
    ASSERT_EQ(builder.BuildGlyphProgram(c.in->commands, c.name.c_str(), &error), TT_GLYPH_PROGRAM_OK) << error;
    if (builder.glyph_program == nullptr) continue;
    const std::vector<uint8_t> bytes = builder.glyph_program->GetBytes();
    test_files::WriteFile(dir + "glyph_" + std::to_string(n), std::string(bytes.begin(), bytes.end()));
    programs++;
  }
  // Most glyphs get a program from their hints.
  EXPECT_GT(programs, kBuiltGlyphs * 3 / 4);
  test_files::WriteFile(dir + "outlines.txt", outlines);
  auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
    test_files::WriteFile(dir + name, std::string(bytes.begin(), bytes.end()));
  };
  write("fpgm", builder.font_program->GetBytes());
  write("prep", builder.pre_program->GetBytes());
  write("cvt", builder.cvt->TableBytes());
  test_files::WriteFile(dir + "maxp", std::to_string(builder.zones) + " " + std::to_string(builder.twilight_points) +
                                          " " + std::to_string(builder.storage) + " " +
                                          std::to_string(builder.function_defs) + " " +
                                          std::to_string(builder.instruction_defs) + " " +
                                          std::to_string(builder.stack_elements) + "\n");
  const std::string path = dir + "agreement.ttf";
  ASSERT_TRUE(RunScript(std::string("build ") + kDejaVu + " '" + dir + "' '" + path + "'"));

  FREETYPE ft;
  ASSERT_EQ(FT_New_Face(ft.library, path.c_str(), 0, &ft.face), 0);
  InstallHintingScan();
  const int32_t step = glyph_sample::GlyphStep(int32_t(cases.size()));
  int32_t pointsDiffer = 0, advancesDiffer = 0, imagesDiffer = 0, compared = 0;
  const bool verbose = std::getenv("QUORVIN_HINTING_AGREEMENT_VERBOSE") != nullptr;
  for (int32_t ppem = kFirstSize; ppem <= kLastSize; ppem++) {
    ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem)), 0);
    for (size_t n = 0; n < cases.size(); n++) {
      // The sample keeps the hand-written programs.
      if (n % size_t(step) != 0 && n < size_t(kBuiltGlyphs)) continue;
      GLYPH_CASE& c = cases[n];
      TTH_INTERPRETER& in = *c.in;
      in.RunProgram(ppem, 0);
      ASSERT_EQ(FT_Load_Glyph(ft.face, FT_UInt(n + 1), FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT), 0);
      const FT_Outline& o = ft.face->glyph->outline;
      ASSERT_EQ(size_t(o.n_points) + 2, in.outline.size()) << c.name;
      compared++;
      std::string report;
      int32_t differ = 0;
      for (int32_t i = 0; i < o.n_points; i++) {
        const TTH_POINT& p = in.outline[size_t(i)];
        if (p.x == o.points[i].x && p.y == o.points[i].y) continue;
        differ++;
        if (differ <= 4 || verbose)
          report += " point " + std::to_string(i) + " preview (" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                    ") FreeType (" + std::to_string(o.points[i].x) + ", " + std::to_string(o.points[i].y) + ")";
      }
      const size_t m = in.outline.size();
      const int32_t advance = in.outline[m - 1].x - in.outline[m - 2].x;
      const bool advanceDiffers = advance != ft.face->glyph->advance.x;
      IMAGE image;
      int32_t bounds[4], metrics[2];
      ASSERT_EQ(in.RenderBitmap(image, bounds, metrics), 1) << c.name;
      const PIXELS preview = PreviewPixels(image, bounds);
      ASSERT_EQ(FT_Render_Glyph(ft.face->glyph, FT_RENDER_MODE_MONO), 0);
      const FT_GlyphSlot slot = ft.face->glyph;
      const PIXELS reference = FreeTypePixels(slot->bitmap, slot->bitmap_left, slot->bitmap_top);
      const bool imageDiffers = preview != reference;
      if (imageDiffers && verbose) {
        std::string only;
        for (const auto& px : preview)
          if (!reference.count(px)) only += " +(" + std::to_string(px.first) + "," + std::to_string(px.second) + ")";
        for (const auto& px : reference)
          if (!preview.count(px)) only += " -(" + std::to_string(px.first) + "," + std::to_string(px.second) + ")";
        int32_t cbox[4];
        TTH_INTERPRETER::GetPointBounds(cbox, in.outline);
        std::printf("%s %d: %zu vs %zu:%s; FreeType's image %d,%d %ux%u; points %d,%d..%d,%d\n", c.name.c_str(), ppem,
                    preview.size(), reference.size(), only.substr(0, 300).c_str(), slot->bitmap_left,
                    slot->bitmap_top, slot->bitmap.width, slot->bitmap.rows, cbox[0], cbox[1], cbox[2], cbox[3]);
      }
      pointsDiffer += differ > 0;
      advancesDiffer += advanceDiffers;
      imagesDiffer += imageDiffers;
      if (differ > 0 || advanceDiffers || imageDiffers) {
        ADD_FAILURE() << c.name << " at " << ppem << " ppem: " << differ << " points differ" << report
                      << (advanceDiffers ? "; advance " + std::to_string(advance) + " FreeType " +
                                               std::to_string(ft.face->glyph->advance.x)
                                         : "")
                      << (imageDiffers ? "; the images differ" : "") << (verbose ? "\n program" + Rows(in) : "");
      }
    }
  }
  EXPECT_GT(compared, (kLastSize - kFirstSize + 1) * 40);
  std::printf("compared %d: points differ in %d, advances in %d, images in %d\n", compared, pointsDiffer,
              advancesDiffer, imagesDiffer);
}

}  // namespace
