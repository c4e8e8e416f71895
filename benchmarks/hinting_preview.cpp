// The hinting tool's preview: one glyph of about 60 visual hinting commands
// run at every size from 8 to 72 ppem (each run rebuilds and rescales the
// points, zones and stems), then rendered; beside it, in the same run and
// in turn (support/alternate.h), FreeType (TrueType interpreter 35,
// monochrome) loading the same glyph hinted from a font made of it, its
// compiled program and the compiled font tables, at the same sizes, and
// rendering it. Counters: ours_ms and peer_ms (the medians of one pass over
// the 65 sizes), ours_over_peer, and ours_per_size_ms.
#include <benchmark/benchmark.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_DRIVER_H
#include FT_MODULE_H

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tt_font_program.h"
#include "model/hinting/tth_commands.h"
#include "model/hinting/tth_interpreter.h"
#include "model/image/image.h"
#include "model/outline/node.h"
#include "render/glyph_rasterizer.h"

namespace {

// The sizes run from 8 to 72 ppem inclusive, so one pass covers 72 - 8 + 1 = 65 sizes, the divisor
// of the per-size counters below.
constexpr int32_t kFirstSize = 8;
constexpr int32_t kLastSize = 72;

// Adds a node with only its first point set, which is enough for the one-point line, move and
// off-curve nodes built here.
void AddNode(GLYPH& g, uint16_t type, int32_t x, int32_t y) {
  NODE_BUFFER b;
  b.node.header = type;
  b.points[0] = SHORTPOINT(int16_t(x), int16_t(y));
  g.AddNode(b.Node());
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Holds the glyph, the font whose hinting data it uses and the interpreter with its commands. Both
// benchmarks build one, so ours runs the same program alone and beside FreeType.
struct PREVIEW {
  FONT font{0};
  GLYPH glyph{1};
  std::unique_ptr<TTH_INTERPRETER> in;
  std::string outline;  // the points as the font script reads them
  PREVIEW() {
    font.info.upm = 2048;
    font.ttinfo.SetDefaults(2048);
    // The zone is zeroed and given a width of 30. It is appended as the bottom zone at position 0,
    // then moved to 1490 and appended again as the top zone, so both zones are 30 units wide.
    TT_ZONE z{};
    z.width = 30;
    font.ttinfo.bottom_zones.Append(&z, 1);
    z.position = 1490;
    font.ttinfo.top_zones.Append(&z, 1);
    TT_STEM s{};
    // One stem of 180 units in a 2048 em, used as both the horizontal and the vertical stem.
    s.Init(180, 2048);
    font.ttinfo.hstem_data.Append(&s, 1);
    font.ttinfo.vstem_data.Append(&s, 1);
    glyph.advance[0].x = 1300;
    outline = "glyph 0 1300\n";
    // Two contours of 40 points each, round-ish, with off-curve points.
    for (int32_t c = 0; c < 2; c++) {
      // Contour 0 has radius 600 and contour 1 radius 420, both around (650, 745). Contour 0 holds
      // points 0 to 39 and contour 1 points 40 to 79. For example, i = 0 of contour 0 gives the
      // move at (1250, 745), and i = 10 gives an on-curve point at (650, 1345).
      const double r = c == 0 ? 600 : 420;
      for (int32_t i = 0; i < 40; i++) {
        const double a = i * 2 * M_PI / 40;
        // Point 0 starts the contour, odd points are off-curve and the other even points are
        // on-curve, so each contour alternates on and off.
        const uint16_t type = i == 0 ? nMOVE : (i % 2 ? nOFF : nLINE);
        const int32_t x = int32_t(650 + r * std::cos(a)), y = int32_t(745 + r * std::sin(a));
        AddNode(glyph, type, x, y);
        // The script's letters M, O and L match the node types chosen above, and the coordinates
        // are the same truncated integers, so both sides see identical points.
        outline += std::string(i == 0 ? "M " : i % 2 ? "O " : "L ") + std::to_string(x) + " " + std::to_string(y) + "\n";
      }
    }
    outline += "end\n";
    in = std::make_unique<TTH_INTERPRETER>(&glyph, &font);
    // Ten rounds of six commands make the 60 commands. Every point index stays within the 80
    // points: at i = 9 the largest are 40 + 36 = 76, 60 + 18 = 78 and 40 + 27 = 67.
    for (int32_t i = 0; i < 10; i++) {
      in->commands.push_back(std::make_unique<TTH_COMMAND_ALIGNV>(i * 4, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_SINGLELINKH>(i * 4, 40 + i * 4, 0, -1));
      in->commands.push_back(std::make_unique<TTH_COMMAND_INTERPOLATEV>(i * 4 + 2, i * 4, i * 4 + 4, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_DOUBLELINKV>(i * 4 + 20, 60 + i * 2, 0));
      in->commands.push_back(std::make_unique<TTH_COMMAND_MIDDLEDELTAH>(i * 4 + 1, 8, 9, 20));
      in->commands.push_back(std::make_unique<TTH_COMMAND_ALIGNH>(40 + i * 3, 1));
    }
    // The commands are pushed out of order, so they are sorted before any run.
    in->SortProgram();
    InstallHintingScan();
  }

  // The font with this glyph, its compiled program and the font tables, made
  // in a fresh folder; "" when it could not be made.
  std::string MakeFont(const std::string& dir) {
    // The builder steps go in this order: setup, hinting data, font tables, then the glyph
    // program. If the glyph program fails, nothing is written and "" is returned.
    TT_HINTING_BUILDER builder(font.ttinfo.head_lowest_rec_ppem);
    builder.Setup(font.ttinfo, 2048, false);
    builder.SetHintingData(font.ttinfo);
    builder.BuildFontTables();
    std::string error;
    if (builder.BuildGlyphProgram(in->commands, "preview", &error) != TT_GLYPH_PROGRAM_OK) return "";
    std::filesystem::create_directories(dir);
    WriteFile(dir + "/glyph_0", builder.glyph_program->GetBytes());
    WriteFile(dir + "/fpgm", builder.font_program->GetBytes());
    WriteFile(dir + "/prep", builder.pre_program->GetBytes());
    WriteFile(dir + "/cvt", builder.cvt->TableBytes());
    std::ofstream(dir + "/outlines.txt") << outline;
    // maxp is written as text: six counts on one line, separated by spaces.
    std::ofstream(dir + "/maxp") << builder.zones << " " << builder.twilight_points << " " << builder.storage << " "
                                 << builder.function_defs << " " << builder.instruction_defs << " "
                                 << builder.stack_elements << "\n";
    const std::string font = dir + "/preview.ttf";
    // Each path is wrapped in single quotes for the shell. The script gets the build command, a
    // base font, the folder of table files and the output path.
    const std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR +
                                "/tests/model/hinting/tth_agreement_font.py' build "
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf '" +
                                dir + "' '" + font + "'";
    // The font path is returned only when the command exits with 0.
    return std::system(command.c_str()) == 0 ? font : "";
  }
};

void BM_HintingPreviewAllSizes(benchmark::State& state) {
  PREVIEW p;
  IMAGE image;
  int32_t bounds[4], metrics[2];
  for (auto _ : state) {
    for (int32_t ppm = kFirstSize; ppm <= kLastSize; ppm++) {
      // Each size runs the whole program and then renders. Only the last size's image survives the
      // pass, and DoNotOptimize keeps that one.
      p.in->RunProgram(ppm, 0);
      p.in->RenderBitmap(image, bounds, metrics);
    }
    benchmark::DoNotOptimize(image.data);
  }
  state.counters["sizes"] = kLastSize - kFirstSize + 1;
}
BENCHMARK(BM_HintingPreviewAllSizes)->Unit(benchmark::kMillisecond);

void BM_HintingPreviewBesideFreeType(benchmark::State& state) {
  PREVIEW p;
  // Anything left in the folder from an earlier run is removed before the font is made.
  const std::string dir = (std::filesystem::temp_directory_path() / "quorvin_bench_hinting_preview").string();
  std::filesystem::remove_all(dir);
  const std::string path = p.MakeFont(dir);
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Init_FreeType(&library);
  // The interpreter version is set on the library before the face is opened, so the face uses
  // version 35.
  FT_UInt version = TT_INTERPRETER_VERSION_35;
  FT_Property_Set(library, "truetype", "interpreter-version", &version);
  // The test skips with an error if the font was not made or cannot be opened, and the library is
  // freed first.
  if (path.empty() || FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    state.SkipWithError("the font could not be made");
    FT_Done_FreeType(library);
    return;
  }
  IMAGE image;
  int32_t bounds[4], metrics[2];
  bool failed = false;
  bench::Alternate(
      state,
      [&] {
        for (int32_t ppm = kFirstSize; ppm <= kLastSize; ppm++) {
          p.in->RunProgram(ppm, 0);
          p.in->RenderBitmap(image, bounds, metrics);
        }
        benchmark::DoNotOptimize(image.data);
      },
      [&] {
        for (int32_t ppm = kFirstSize; ppm <= kLastSize; ppm++) {
          // A failure at any size, whether setting the size, loading or rendering, sets failed for
          // the whole run. The failure is reported only after timing ends.
          failed |= FT_Set_Pixel_Sizes(face, 0, FT_UInt(ppm)) != 0 ||
                    FT_Load_Glyph(face, 1, FT_LOAD_TARGET_MONO | FT_LOAD_NO_AUTOHINT) != 0 ||
                    FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0;
        }
        benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
      });
  if (failed) state.SkipWithError("FreeType could not load the glyph");
  // The counters Alternate filled are divided by the 65 sizes; for example, 13 ms for a pass is
  // 0.2 ms per size.
  state.counters["ours_per_size_ms"] = state.counters["ours_ms"] / (kLastSize - kFirstSize + 1);
  state.counters["peer_per_size_ms"] = state.counters["peer_ms"] / (kLastSize - kFirstSize + 1);
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HintingPreviewBesideFreeType)->Unit(benchmark::kMillisecond);

}  // namespace
