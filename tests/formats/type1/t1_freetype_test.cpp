// Our Type 1 reader against FreeType's over real fonts: every glyph of the
// fonts-urw-base35 fonts and a few Latin Modern PFB files (a fixed sample
// under the sanitizers) has FreeType's outline point for point, with the
// same on- and off-curve tags and contour ends, and the same advance. A seac
// glyph's two components, placed, give FreeType's merged outline.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "formats/type1/t1_reader.h"
#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/support/glyph_sample.h"

namespace {

// Holds one outline in FT_Outline's shape. `ends` holds the index of each contour's last point, as
// FreeType's `contours` array does. A tag here is only 1 or 2, so the test folds FreeType's tags
// to the same two values before comparing.
struct FLAT {
  std::vector<FT_Vector> points;
  std::vector<char> tags;  // 1 on, 2 cubic off
  std::vector<int> ends;
};

// One master of an outline as FreeType lays it out: a curve's two handles,
// then its end; a contour's last on-curve point on its start is dropped.
void Flatten(const GLYPH* glyph, SHORTPOINT shift, FLAT& out) {
  const int32_t n = glyph->masterCount;
  // `start` is the index of the current contour's first point. It begins at the points already in
  // `out`, so a seac glyph's own contours follow its components' points without joining them.
  size_t start = out.points.size();
  // Ends the current contour. An empty contour records nothing. A final on-curve point equal to
  // the start is dropped, as FreeType drops it. The check `last > start` keeps a one-point
  // contour. Example: move (0,0), line (100,0), line (0,0) gives three points; the third equals
  // the first, so it is popped and the end is start + 1.
  auto close = [&]() {
    if (out.points.size() == start) return;
    const size_t last = out.points.size() - 1;
    if (last > start && out.tags[last] == 1 && out.points[last].x == out.points[start].x &&
        out.points[last].y == out.points[start].y) {
      out.points.pop_back();
      out.tags.pop_back();
    }
    out.ends.push_back(int(out.points.size()) - 1);
  };
  // Each point is moved by `shift`, which places a seac component; the glyph's own outline is
  // passed (0,0).
  auto add = [&](SHORTPOINT p, char tag) {
    out.points.push_back(FT_Vector{p.x + shift.x, p.y + shift.y});
    out.tags.push_back(tag);
  };
  for (int32_t i = 0; i < glyph->nodeCount; i++) {
    const NODE* node = glyph->GetNode(i);
    // A move closes the previous contour and starts a new one. A curve adds its two handles
    // (indices 1 and 2) before its end point, the order FreeType stores them in.
    if (node->IsType(nMOVE)) {
      close();
      start = out.points.size();
      add(node->Point(n, 0, 0), 1);
    } else if (node->IsType(nCURVE)) {
      add(node->Point(n, 1, 0), 2);
      add(node->Point(n, 2, 0), 2);
      add(node->Point(n, 0, 0), 1);
    } else {
      add(node->Point(n, 0, 0), 1);
    }
  }
  // Only a move closes the contour before it, so the last contour is closed here.
  close();
}

// The error code keeps a missing URW folder from throwing; the loop then yields nothing. Only the
// five Latin Modern files that exist are added. Sorting fixes the order of the fonts and so of the
// test's traces.
std::vector<std::string> Type1Fonts() {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/share/fonts/type1/urw-base35", ec))
    if (entry.path().extension() == ".t1") paths.push_back(entry.path().string());
  for (const char* lm : {"lmr10", "lmbx12", "lmtt10", "lmri10", "lmssbo10"}) {
    const std::string p = std::string("/usr/share/texmf/fonts/type1/public/lm/") + lm + ".pfb";
    if (std::filesystem::exists(p)) paths.push_back(p);
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

}  // namespace

TEST(Type1FreeType, OutlinesAndAdvancesMatchFreeType) {
  const auto fonts = Type1Fonts();
  // Fewer than 35 paths means the URW fonts are not installed, and the test stops there rather
  // than passing on a few fonts.
  ASSERT_GE(fonts.size(), 35u);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const std::string& path : fonts) {
    SCOPED_TRACE(path);
    T1_READER reader(path.c_str());
    FONT* font = nullptr;
    std::vector<std::string> dropped;
    ASSERT_EQ(reader.ReadFont(&font, nullptr, nullptr, &dropped), 1);
    std::unique_ptr<FONT> owned(font);
    EXPECT_TRUE(dropped.empty());
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    // Glyphs are matched by name below, not by index, so the counts must agree first.
    ASSERT_EQ(font->GlyphCount(), face->num_glyphs);
    std::unordered_map<std::string, int32_t> byName;
    for (int32_t g = 0; g < font->GlyphCount(); g++) byName[font->glyphs->data[g]->name] = g;
    int mismatches = 0;
    const int32_t step = glyph_sample::GlyphStep(int32_t(face->num_glyphs));
    // Every step-th glyph is visited. After five mismatching glyphs the font's loop stops, which
    // keeps the output short.
    for (FT_Long i = 0; i < face->num_glyphs && mismatches < 5; i += step) {
      char name[128];
      ASSERT_EQ(FT_Get_Glyph_Name(face, FT_UInt(i), name, sizeof name), 0);
      // Loading unscaled and unhinted gives coordinates in font units, the same units as the
      // reader's points.
      ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
      auto it = byName.find(name);
      ASSERT_NE(it, byName.end()) << name;
      const GLYPH* glyph = font->glyphs->data[it->second];
      EXPECT_EQ(glyph->advance[0].x, face->glyph->metrics.horiAdvance) << name;
      FLAT ours;
      // For a seac glyph the two components are flattened first, each placed by its first master's
      // shift, and then the glyph's own nodes. Together they should give FreeType's merged
      // outline.
      if (glyph->components && glyph->components->count == 2) {
        for (int32_t c = 0; c < 2; c++) {
          const SEACDATA& s = glyph->components->data[c];
          Flatten(font->glyphs->data[s.glyphIndex], s.shift[0], ours);
        }
      }
      Flatten(glyph, SHORTPOINT(0, 0), ours);
      const FT_Outline& outline = face->glyph->outline;
      // The sizes are compared first, so the loops below never index past either outline.
      bool same = int(ours.points.size()) == outline.n_points && int(ours.ends.size()) == outline.n_contours;
      // Any tag that is not on-curve counts as 2, so a point's on/off state must match as well as
      // its coordinates.
      for (int k = 0; same && k < outline.n_points; k++)
        same = ours.points[size_t(k)].x == outline.points[k].x && ours.points[size_t(k)].y == outline.points[k].y &&
               ours.tags[size_t(k)] == (FT_CURVE_TAG(outline.tags[k]) == FT_CURVE_TAG_ON ? 1 : 2);
      for (int k = 0; same && k < outline.n_contours; k++) same = ours.ends[size_t(k)] == outline.contours[k];
      if (!same) {
        mismatches++;
        ADD_FAILURE() << name << ": " << ours.points.size() << " points, " << ours.ends.size()
                      << " contours; FreeType " << outline.n_points << ", " << outline.n_contours;
      }
    }
    // Each face is freed inside the loop; the library is freed once after all fonts.
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
}
