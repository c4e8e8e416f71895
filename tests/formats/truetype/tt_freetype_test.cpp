// Our glyph reader against FreeType's, over every DejaVu and Liberation
// font Debian installs (a fixed sample of each font's glyphs under the
// sanitizers): simple glyphs give the same points, on-curve tags
// and contour ends; composites flatten to FreeType's outline within one
// unit (a mirrored component's contours come out reversed).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/truetype/tt_glyph.h"
#include "formats/truetype/ttf.h"
#include "tests/support/glyph_sample.h"

namespace {

// Gathers the .ttf files of the three font directories. The error_code form of directory_iterator
// leaves a missing directory empty instead of throwing. Sorting keeps the visiting order the same
// from run to run.
std::vector<std::string> DebianFonts() {
  std::vector<std::string> paths;
  for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/liberation",
                          "/usr/share/fonts/truetype/liberation2"}) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      if (entry.path().extension() == ".ttf") paths.push_back(entry.path().string());
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// FreeType places the glyph so that xMin lies at the left side bearing.
bool Near(const TTpoint& p, int shift, const FT_Vector& v, int tolerance) {
  return std::abs(p.x + shift - v.x) <= tolerance && std::abs(p.y - v.y) <= tolerance;
}

}  // namespace

TEST(TtFreeType, GlyphOutlinesMatchFreeType) {
  const auto fonts = DebianFonts();
  // An empty list fails here, so a machine without these fonts cannot pass with nothing checked.
  ASSERT_FALSE(fonts.empty());
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : fonts) {
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
    TTF_FILE_BUFFERED file(path.c_str(), kTtfOpenRead);
    TTF font(TTF_LAZY_GLYPHS);
    ASSERT_EQ(font.Read(&file), TT_ERR_NONE) << path;
    ASSERT_EQ(font.GetGlyphCount(), face->num_glyphs) << path;
    int mismatches = 0;
    const int32_t step = glyph_sample::GlyphStep(font.GetGlyphCount());
    // A font stops being sampled after five mismatching glyphs, which keeps the report short.
    for (int32_t i = 0; i < font.GetGlyphCount() && mismatches < 5; i += step) {
      ASSERT_EQ(FT_Load_Glyph(face, static_cast<FT_UInt>(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
      const FT_Outline& outline = face->glyph->outline;
      TTGLYPH* glyph = font.GetGlyph(i);
      std::vector<TTpoint> points;
      std::vector<uint16_t> ends;
      int32_t n = 0, contours = 0;
      ASSERT_EQ(glyph->GetFlattened(points, n, ends, contours), TT_ERR_NONE) << path << " glyph " << i;
      const bool composite = glyph->kind == TT_GLYPH_COMPOSITE;
      // Example: leftSideBearing 50 and xMin 30 give shift 20, so our point at x 100 is matched
      // against FreeType's x 120.
      const int shift = glyph->leftSideBearing - glyph->xMin;
      bool same = n == outline.n_points && contours == outline.n_contours;
      for (int32_t c = 0; same && c < contours; ++c) same = ends[c] == outline.contours[c];
      // Each contour begins one past the previous contour's end, so ends 3 and 7 give the ranges
      // 0..3 and 4..7.
      for (int32_t c = 0, start = 0; same && c < contours; start = ends[c] + 1, ++c) {
        const int32_t end = ends[c];
        // Only composites may match in reverse, since a mirrored component's contours come out
        // backwards.
        bool forward = true, backward = composite;
        for (int32_t k = start; k <= end; ++k) {
          const FT_Vector& v = outline.points[k];
          const bool onCurve = outline.tags[k] & 1;
          const TTpoint& f = points[static_cast<size_t>(k)];
          // The mirrored index pairs the first point with the last: in a contour 4..7, k = 5 is
          // compared with point 6.
          const TTpoint& b = points[static_cast<size_t>(start + end - k)];
          // Simple glyphs must match exactly and composites within one unit. Bit 0 of our flags
          // and bit 0 of FreeType's tags both mark an on-curve point.
          forward = forward && Near(f, shift, v, composite ? 1 : 0) && ((f.flags & 1) != 0) == onCurve;
          backward = backward && Near(b, shift, v, 1) && ((b.flags & 1) != 0) == onCurve;
        }
        // A contour passes if either reading order matched all of its points.
        same = forward || backward;
      }
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << path << " glyph " << i << (composite ? " (composite)" : "") << ": ours " << n
                      << " points in " << contours << " contours, FreeType " << outline.n_points << " in "
                      << outline.n_contours;
      }
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}
