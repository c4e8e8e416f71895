// Reading every Type 1 file of fonts-urw-base35, Latin Modern and
// cm-super-minimal (all outlines): our reader into a FONT beside FreeType
// (a face and every glyph's unscaled outline) in the same run, one call of
// each a round, alternating (support/alternate.h: ours_ms, peer_ms,
// ours_over_peer); and fontTools' t1Lib parsing the same files and drawing
// every glyph, in a Python process of its own, once a round
// (t1lib_cpu_ms, the median, and ours_over_t1lib). Counter files: the
// number of fonts; glyphs, all of their glyphs.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchmarks/support/alternate.h"
#include "formats/type1/t1_reader.h"
#include "model/font/font.h"

namespace {

std::vector<std::string> Files() {
  std::vector<std::string> out;
  for (const char* folder : {"/usr/share/fonts/type1/urw-base35", "/usr/share/texmf/fonts/type1/public/lm",
                             "/usr/share/texmf/fonts/type1/public/cm-super"}) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      const std::string ext = entry.path().extension().string();
      if (ext == ".t1" || ext == ".pfb" || ext == ".pfa") out.push_back(entry.path().string());
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

double T1LibCpuMs(const std::vector<std::string>& files) {
  std::string command = std::string("'") + QUORVIN_PYTHON + "' '" + QUORVIN_SOURCE_DIR + "/benchmarks/t1_read.py' t1lib";
  for (const std::string& f : files) command += " '" + f + "'";
  command += " 2>/dev/null";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  double cpu = 0, wall = 0, peak = 0;
  const int got = std::fscanf(pipe, "%lf %lf %lf", &cpu, &wall, &peak);
  return pclose(pipe) == 0 && got == 3 ? cpu * 1e3 : -1;
}

void BM_Type1Read(benchmark::State& state) {
  const std::vector<std::string> files = Files();
  if (files.empty()) {
    state.SkipWithError("no Type 1 fonts");
    return;
  }
  int64_t glyphs = 0;
  auto ours = [&] {
    glyphs = 0;
    for (const std::string& path : files) {
      T1_READER reader(path.c_str());
      FONT* font = nullptr;
      if (reader.ReadFont(&font) == 1) glyphs += font->GlyphCount();
      delete font;
    }
  };
  FT_Library library;
  FT_Init_FreeType(&library);
  auto peer = [&] {
    for (const std::string& path : files) {
      FT_Face face;
      if (FT_New_Face(library, path.c_str(), 0, &face) != 0) continue;
      for (FT_Long g = 0; g < face->num_glyphs; g++) FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE);
      FT_Done_Face(face);
    }
  };
  bench::Alternate(state, ours, peer);
  FT_Done_FreeType(library);
  std::vector<double> t1lib;
  for (int32_t i = 0; i < 5; i++) t1lib.push_back(T1LibCpuMs(files));
  const double t = bench::MedianOf(t1lib);
  state.counters["t1lib_cpu_ms"] = t;
  state.counters["ours_over_t1lib"] = t > 0 ? state.counters["ours_ms"] / t : 0;
  state.counters["files"] = double(files.size());
  state.counters["glyphs"] = double(glyphs);
}

BENCHMARK(BM_Type1Read)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
