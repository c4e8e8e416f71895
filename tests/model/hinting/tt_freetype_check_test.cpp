// FreeType as the reference for what the compiled instructions do: the
// font tables and hand-written glyph programs, compiled, go into a font that
// fontTools builds from DejaVu Sans's H and o; FreeType's TrueType
// interpreter (version 35, monochrome) must run them without error at every
// size, and the points the programs align must land on the pixel grid.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "model/font/tt_info.h"
#include "model/glyph/glyph_program.h"
#include "model/hinting/tt_font_program.h"
#include "tests/model/hinting/tt_program_check.h"
#include "tests/support/temp_files.h"

namespace {

using tt_check::AddStem;
using tt_check::AddZone;
using COMMANDS = std::vector<std::unique_ptr<TTH_COMMAND>>;

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

COMMANDS Program(std::initializer_list<std::vector<int32_t>> list) {
  COMMANDS commands;
  for (const std::vector<int32_t>& c : list) {
    auto command = std::make_unique<TTH_EMPTY_COMMAND>();
    command->Init(c[0], int32_t(c.size()) - 1);
    for (size_t i = 1; i < c.size(); i++) command->params[i - 1] = c[i];
    commands.push_back(std::move(command));
  }
  return commands;
}

bool RunScript(const std::string& arguments) {
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/model/hinting/tt_freetype_font.py " + arguments;
  return std::system(command.c_str()) == 0;
}

uint8_t* Block(const std::string& bytes, int32_t& length) {
  length = int32_t(bytes.size());
  if (bytes.empty()) return nullptr;
  auto* block = new uint8_t[bytes.size()];
  std::copy(bytes.begin(), bytes.end(), block);
  return block;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
  test_files::WriteFile(path, std::string(bytes.begin(), bytes.end()));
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
  bool Open(const std::string& path) { return FT_New_Face(library, path.c_str(), 0, &face) == 0; }
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

// Stems and zones of DejaVu Sans's H and o, in its 2048 units.
void DescribeFont(TT_INFO& info) {
  AddStem(info.hstem_data, 170, {19, 31, 43, 55, 67});
  AddStem(info.vstem_data, 202, {16, 26, 36, 46, 56});
  AddZone(info.bottom_zones, 0, -29, "b: 0");
  AddZone(info.bottom_zones, -29, -29, "b: 1");
  AddZone(info.top_zones, 1493, 29, "t: 1");
  AddZone(info.top_zones, 1120, 29, "t: 2");
}

// Compiles the tables and the programs of H and o and has fontTools build
// the font; its path, or "" when that failed.
// extra: commands appended to H's program.
std::string MakeFont(const std::string& dir, bool merge, int32_t codeppm = 0,
                     std::initializer_list<std::vector<int32_t>> extra = {}) {
  TT_INFO info;
  DescribeFont(info);
  info.codeppm = uint16_t(codeppm);
  if (merge) {
    EXPECT_TRUE(RunScript(std::string("stored ") + kDejaVu + " '" + dir + "'"));
    info.fpgm = Block(test_files::ReadFile(dir + "fpgm"), info.fpgm_length);
    info.prep = Block(test_files::ReadFile(dir + "prep"), info.prep_length);
    info.cvt = Block(test_files::ReadFile(dir + "cvt"), info.cvt_length);
    std::FILE* maxp = std::fopen((dir + "maxp").c_str(), "r");
    if (maxp == nullptr) return "";
    EXPECT_EQ(std::fscanf(maxp, "%d %d %d %d %d %d", &info.max_zones, &info.max_twilight_points, &info.max_storage,
                          &info.max_function_defs, &info.max_instruction_defs, &info.max_stack_elements),
              6);
    std::fclose(maxp);
  }
  TT_HINTING_BUILDER builder(info.head_lowest_rec_ppem);
  builder.Setup(info, 2048, merge);
  builder.SetHintingData(info);
  builder.BuildFontTables();
  EXPECT_TRUE(builder.warnings.empty());

  // H: points 0-1 and 10-11 the left stem, 5-6 and 7-8 the right one, 2-3
  // and 8-9 the bar. Every kind of command.
  COMMANDS h = Program({
      {2, 11, 0},             // bottom of the left stem on the baseline zone
      {1, 0, 0},              // its top on the cap-height zone
      {7, 11, 0},             // left edge on the grid
      {3, 11, 1, 0, -1},      // stem width
      {5, 7, 6, 0},           // right stem, at the stem width
      {14, 9, 11, 0, 0},      // bar bottom between baseline and top
      {4, 9, 2, 0, -1},       // bar height
      {6, 8, 3, -1},          // the bar's right end, without a stem
      {3, 10, 9, -2, 0},      // rounded with a one-pixel minimum
      {3, 1, 4, -1, 2},       // no stem, rounded up
      {13, 4, 1, 6, 3},       // interpolated, half grid
      {8, 5, 1},              // rounded down
      {20, 4, 3, 12, 30},     // middle deltas across two ranges
      {21, 3, -20, 9, 60},    // split and past the last range
      {22, 5, 8, 16, 16},     // final deltas
      {23, 8, -1, 24, 48},
  });
  COMMANDS more = Program(extra);
  for (auto& c : more) h.push_back(std::move(c));
  // o: the zone the font lacks, the other bottom zone and x-height.
  const COMMANDS o = Program({{1, 12, 5}, {2, 18, 1}, {1, 13, 1}, {8, 0, 4}, {7, 20, 0}, {5, 14, 20, 0}});
  std::string error;
  if (builder.BuildGlyphProgram(h, "H", &error) != TT_GLYPH_PROGRAM_OK) return "";
  Write(dir + "glyph_H", builder.glyph_program->GetBytes());
  if (builder.BuildGlyphProgram(o, "o", &error) != TT_GLYPH_PROGRAM_OK) return "";
  Write(dir + "glyph_o", builder.glyph_program->GetBytes());
  Write(dir + "fpgm", builder.font_program->GetBytes());
  Write(dir + "prep", builder.pre_program->GetBytes());
  Write(dir + "cvt", builder.cvt->TableBytes());
  test_files::WriteFile(dir + "maxp", std::to_string(builder.zones) + " " + std::to_string(builder.twilight_points) +
                                          " " + std::to_string(builder.storage) + " " +
                                          std::to_string(builder.function_defs) + " " +
                                          std::to_string(builder.instruction_defs) + " " +
                                          std::to_string(builder.stack_elements) + "\n");
  const std::string font = dir + "check.ttf";
  return RunScript(std::string("build ") + kDejaVu + " '" + dir + "' '" + font + "'") ? font : "";
}

// H's left stem as FreeType places it at a size, hinted.
const FT_Vector* LoadH(FREETYPE& ft, int32_t ppem) {
  if (FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem)) != 0) return nullptr;
  if (FT_Load_Glyph(ft.face, 1, FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT) != 0) return nullptr;
  return ft.face->glyph->outline.n_points == 12 ? ft.face->glyph->outline.points : nullptr;
}

void CheckFont(bool merge) {
  test_files::TempFolder folder;
  const std::string font = MakeFont(folder.Path(), merge);
  ASSERT_NE(font, "");
  FREETYPE ft;
  ASSERT_TRUE(ft.Open(font));
  for (int32_t ppem : {9, 12, 16, 24, 36, 48}) {
    SCOPED_TRACE("ppem " + std::to_string(ppem));
    ASSERT_EQ(FT_Set_Pixel_Sizes(ft.face, 0, FT_UInt(ppem)), 0);
    for (FT_UInt gid : {1u, 2u}) {
      SCOPED_TRACE("glyph " + std::to_string(gid));
      const FT_Error e =
          FT_Load_Glyph(ft.face, gid, FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT | FT_LOAD_PEDANTIC);
      EXPECT_EQ(e, 0);
    }
    // H's aligned points: the stem's bottom on the baseline, its top and
    // left edge on the grid, the stem at least a pixel wide.
    const FT_Vector* p = LoadH(ft, ppem);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[11].y, 0);
    EXPECT_EQ(p[0].y % 64, 0) << p[0].y;
    EXPECT_EQ(p[11].x % 64, 0) << p[11].x;
    EXPECT_EQ((p[1].x - p[11].x) % 64, 0) << p[1].x - p[11].x;
    EXPECT_GE(p[1].x - p[11].x, 64);
  }
}

TEST(TtFreeTypeCheck, CompiledProgramsRunAtEverySize) { CheckFont(false); }

TEST(TtFreeTypeCheck, ProgramsMergedWithTheFontsOwnRunAtEverySize) { CheckFont(true); }

TEST(TtFreeTypeCheck, InstructionsRunOnlyBetweenTheDeltaBaseAndTheInstructionLimit) {
  // Delta base 9, instruction limit 40: the left edge of H is on the grid
  // only where the glyph program runs (unhinted it lies at 201 units, off
  // the grid at each of these sizes).
  test_files::TempFolder folder;
  const std::string font = MakeFont(folder.Path(), false, 40);
  ASSERT_NE(font, "");
  FREETYPE ft;
  ASSERT_TRUE(ft.Open(font));
  const struct {
    int32_t ppem;
    bool hinted;
  } cases[] = {{8, false}, {9, true}, {24, true}, {40, true}, {41, false}, {48, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE("ppem " + std::to_string(c.ppem));
    const FT_Vector* p = LoadH(ft, c.ppem);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[11].x % 64 == 0, c.hinted) << p[11].x;
  }
}

}  // namespace

namespace {

TEST(TtFreeTypeCheck, DeltaPastOneEntryMovesTheWholeShift) {
  // A final delta of 16 eighths at 20 ppem moves H's point 5 two pixels to
  // the right there and nowhere else; as one entry it would have moved it
  // a pixel to the left.
  test_files::TempFolder plainFolder, deltaFolder;
  const std::string plain = MakeFont(plainFolder.Path(), false);
  const std::string delta = MakeFont(deltaFolder.Path(), false, 0, {{22, 5, 16, 20, 20}, {23, 5, -12, 20, 20}});
  ASSERT_NE(plain, "");
  ASSERT_NE(delta, "");
  FREETYPE a, b;
  ASSERT_TRUE(a.Open(plain));
  ASSERT_TRUE(b.Open(delta));
  for (int32_t ppem : {19, 20, 21}) {
    SCOPED_TRACE("ppem " + std::to_string(ppem));
    const FT_Vector* p = LoadH(a, ppem);
    const FT_Vector* q = LoadH(b, ppem);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q[5].x - p[5].x, ppem == 20 ? 128 : 0);
    EXPECT_EQ(q[5].y - p[5].y, ppem == 20 ? -96 : 0);
    EXPECT_EQ(q[4].x, p[4].x);
  }
}

}  // namespace

namespace {

TEST(TtFreeTypeCheck, InterpolationBetweenReferencesOfOneCoordinateKeepsTheFontUnitDistance) {
  // H's points 10 and 9 both lie at x 403; point 3 at 1137. Interpolated
  // between them (IP with rp1 = 9), FreeType has no ratio and keeps the
  // point's original distance from rp1, but takes it in font units, 734,
  // as 26.6: 11.5 pixels at every size. The preview keeps the distance at
  // the size (4.3 pixels at 12 ppem): the one place where it does not
  // follow FreeType, whose distance depends on the units per em.
  test_files::TempFolder folder;
  const std::string path = MakeFont(folder.Path(), false, 0, {{13, 3, 10, 9, -1}});
  ASSERT_NE(path, "");
  FREETYPE ft;
  ASSERT_TRUE(ft.Open(path));
  for (int32_t ppem : {12, 24, 48}) {
    SCOPED_TRACE("ppem " + std::to_string(ppem));
    const FT_Vector* p = LoadH(ft, ppem);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p[3].x - p[9].x, 734);
  }
}

}  // namespace
