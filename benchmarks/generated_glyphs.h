// The benchmarks' generated glyph set: 65,535 glyphs of 30 to 300 nodes of
// lines and quadratic runs in one to three contours (every sixteenth glyph a
// composite of the two before it), as a FONT and as a TrueType font that
// tests/render/make_check_fonts.py builds with FontBuilder from the same
// tables, opened with FreeType at kCell pixels per em. A program including
// this defines QUORVIN_SOURCE_DIR, QUORVIN_BINARY_DIR and QUORVIN_PYTHON.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "benchmarks/support/ring_outline.h"
#include "model/font/font.h"
#include "tests/support/outline_text.h"

namespace generated_glyphs {

constexpr int32_t kGlyphs = 65535;
constexpr int32_t kCell = 64;

// The generated outlines in the outline text form, the same for both sides.
inline std::string GeneratedTables() {
  std::mt19937 random(20261214);
  auto uniform = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(random); };
  std::ostringstream out;
  for (int32_t g = 0; g < kGlyphs; g++) {
    out << "glyph " << (g == 0 ? std::string(".notdef") : "g" + std::to_string(g)) << "\n";
    if (g % 16 == 15) {
      out << "component g" << g - 1 << " " << uniform(-40, 40) << " " << uniform(-40, 40) << "\n";
      out << "component g" << g - 2 << " " << uniform(-40, 40) << " " << uniform(-40, 40) << "\n";
    } else {
      const int32_t nodes = uniform(30, 300);
      const int32_t contours = uniform(1, 3);
      for (int32_t c = 0; c < contours; c++) {
        int32_t m = nodes / contours;
        m -= m % 2;
        bench::WriteRingContour(out, uniform, m);
      }
    }
    out << "end\n";
  }
  return out.str();
}

struct Data {
  GLYPH_LIST glyphs;
  FONT font{0};
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  std::vector<std::string> names;

  Data() {
    const std::string tables = GeneratedTables();
    const std::string dir = QUORVIN_BINARY_DIR;
    const std::string text = dir + "/glyph_cells.txt", ttf = dir + "/glyph_cells.ttf", otf = dir + "/glyph_cells.otf";
    struct stat st;
    std::ifstream old(text);
    std::stringstream previous;
    previous << old.rdbuf();
    if (previous.str() != tables || stat(ttf.c_str(), &st) != 0) {
      std::ofstream(text) << tables;
      const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                  "/tests/render/make_check_fonts.py " + text + " " + ttf + " " + otf;
      if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the comparison font could not be built\n");
    }
    std::istringstream in(tables);
    std::map<std::string, int32_t> index;
    std::vector<std::vector<std::string>> blocks;
    ForEachOutlineTextGlyph(in, [&](const std::string& n, const std::vector<std::string>& lines) {
      index[n] = int32_t(names.size());
      names.push_back(n);
      blocks.push_back(lines);
    });
    for (size_t i = 0; i < blocks.size(); i++) {
      GLYPH* g = new GLYPH(1);
      g->advance[0] = SHORTPOINT(1000, 0);
      for (const std::string& line : blocks[i]) {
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
          AddOutlineTextNode(*g, line);
        }
      }
      g->SetName(names[i].c_str(), 0);
      font.glyphs->Append(&g, 1);
    }
    FT_Init_FreeType(&library);
    if (FT_New_Face(library, ttf.c_str(), 0, &face) == 0) FT_Set_Pixel_Sizes(face, 0, kCell);
  }
  ~Data() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
  }
};

inline Data& Shared() {
  static Data data;
  return data;
}

}  // namespace generated_glyphs
