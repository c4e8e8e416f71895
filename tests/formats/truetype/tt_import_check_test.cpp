// The import against two independent readers over every DejaVu and
// Liberation font Debian installs, one test per font: outlines against
// FreeType's (decomposed, unscaled: the same points, rotated to an on-curve
// start, midpoints where a contour has none; a fixed sample of the glyphs
// under the sanitizers), Unicode values, advances,
// kerning and names against fontTools (import_reference.py).
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "tests/support/glyph_sample.h"

namespace {

// Missing directories yield nothing, and the sorted list fixes the order in which the
// parameterised tests are made.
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

// The defaulted == compares the kind and both coordinates, so a node of the wrong type fails just
// as a moved point does.
struct NODE_POINT {
  char kind;  // M, L, O, C
  int32_t x, y;
  bool operator==(const NODE_POINT&) const = default;
};

// The nodes the import makes of a FreeType outline: each contour of two
// points or more from its first on-curve point (or the midpoint of its last
// and first points), off-curve points as O, a closing line onto the start
// left out.
std::vector<NODE_POINT> Expected(const FT_Outline& o) {
  std::vector<NODE_POINT> out;
  int32_t start = 0;
  for (int32_t c = 0; c < o.n_contours; ++c) {
    const int32_t end = o.contours[c];
    std::vector<NODE_POINT> pts;
    for (int32_t i = start; i <= end; ++i)
      pts.push_back({(FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON) ? 'L' : 'O', int32_t(o.points[i].x),
                     int32_t(o.points[i].y)});
    start = end + 1;
    // Contours of fewer than two points produce no nodes.
    if (pts.size() < 2) continue;
    auto first = std::find_if(pts.begin(), pts.end(), [](const NODE_POINT& p) { return p.kind == 'L'; });
    // A contour of only off-curve points starts at the integer midpoint of its last and first
    // points: last (10, 0) and first (0, 21) give (5, 10).
    if (first == pts.end())
      pts.insert(pts.begin(), {'L', (pts.back().x + pts.front().x) / 2, (pts.back().y + pts.front().y) / 2});
    else
      std::rotate(pts.begin(), first, pts.end());
    pts.front().kind = 'M';
    // A final on-curve point equal to the start is the closing line that the import leaves out.
    if (pts.back().kind == 'L' && pts.back().x == pts.front().x && pts.back().y == pts.front().y) pts.pop_back();
    out.insert(out.end(), pts.begin(), pts.end());
  }
  return out;
}

// A node that is none of move, line or off-curve is reported as C.
std::vector<NODE_POINT> Actual(const GLYPH* g) {
  std::vector<NODE_POINT> out;
  for (int32_t i = 0; i < g->nodeCount; ++i) {
    const NODE* n = g->GetNode(i);
    const SHORTPOINT p = n->Point(g->masterCount, 0, 0);
    out.push_back({n->IsType(nMOVE) ? 'M' : n->IsType(nLINE) ? 'L' : n->IsType(nOFF) ? 'O' : 'C', p.x, p.y});
  }
  return out;
}

// Runs the Python script on the font and returns its whole standard output, read in 64 KiB pieces
// until end of file. If popen fails the text stays empty. The pclose deleter closes the pipe on
// return.
std::string Reference(const std::string& font) {
  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/formats/truetype/import_reference.py '" + font + "'";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string text;
  char buffer[65536];
  size_t n;
  while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) text.append(buffer, n);
  return text;
}

// Writes two lowercase digits per byte, high nibble first, so "Ab" gives "4162". The uint8_t cast
// keeps bytes of 0x80 and above from indexing negatively, and a null name gives the empty string.
std::string Hex(const char* text) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (const char* p = text ? text : ""; *p; ++p) {
    out += digits[uint8_t(*p) >> 4];
    out += digits[uint8_t(*p) & 15];
  }
  return out;
}

// FreeType's outline as line pieces: quadratic runs cut into 16 steps.
std::vector<std::pair<double, double>> Flatten(const FT_Outline& o, std::vector<int32_t>& starts) {
  std::vector<std::pair<double, double>> out;
  int32_t start = 0;
  for (int32_t c = 0; c < o.n_contours; ++c) {
    const int32_t end = o.contours[c];
    std::vector<NODE_POINT> pts;
    for (int32_t i = start; i <= end; ++i)
      pts.push_back({FT_CURVE_TAG(o.tags[i]) == FT_CURVE_TAG_ON ? 'L' : 'O', int32_t(o.points[i].x),
                     int32_t(o.points[i].y)});
    start = end + 1;
    if (pts.size() < 2) continue;
    auto first = std::find_if(pts.begin(), pts.end(), [](const NODE_POINT& p) { return p.kind == 'L'; });
    if (first == pts.end())
      pts.insert(pts.begin(), {'L', (pts.back().x + pts.front().x) / 2, (pts.back().y + pts.front().y) / 2});
    else
      std::rotate(pts.begin(), first, pts.end());
    // Repeating the start point closes the contour. The front point is on-curve, so the last point
    // is too, and every off-curve point has a pts[i + 1].
    pts.push_back(pts.front());
    // starts holds the first index of each contour in out. The entry pushed after the loop marks
    // the end of the last contour, so Distance never joins two contours.
    starts.push_back(int32_t(out.size()));
    out.emplace_back(pts[0].x, pts[0].y);
    for (size_t i = 1; i < pts.size(); ++i) {
      if (pts[i].kind == 'L') {
        out.emplace_back(pts[i].x, pts[i].y);
        continue;
      }
      // The off-curve point; the segment ends at the next on-curve point
      // or the midpoint to the next off-curve one.
      const double px = out.back().first, py = out.back().second;
      const double cx = pts[i].x, cy = pts[i].y;
      double ex = pts[i + 1].x, ey = pts[i + 1].y;
      // Between two off-curve points the implied on-curve point is their midpoint: controls at (0,
      // 0) and (10, 20) end the segment at (5, 10).
      if (pts[i + 1].kind != 'L') ex = (cx + ex) / 2, ey = (cy + ey) / 2;
      // Takes sixteen samples, at t = 1/16 through 1, of the quadratic from the last emitted point
      // through the control point. The last sample lands on the segment's end.
      for (int k = 1; k <= 16; ++k) {
        const double t = k / 16.0, u = 1 - t;
        out.emplace_back(u * u * px + 2 * u * t * cx + t * t * ex, u * u * py + 2 * u * t * cy + t * t * ey);
      }
    }
  }
  starts.push_back(int32_t(out.size()));
  return out;
}

// The distance from a point to the nearest piece of the flattened outline.
double Distance(double x, double y, const std::vector<std::pair<double, double>>& line,
                const std::vector<int32_t>& starts) {
  double best = 1e18;
  // Only consecutive points within one contour form a segment.
  for (size_t c = 0; c + 1 < starts.size(); ++c)
    for (int32_t i = starts[c]; i + 1 < starts[c + 1]; ++i) {
      const double ax = line[size_t(i)].first, ay = line[size_t(i)].second;
      const double dx = line[size_t(i) + 1].first - ax, dy = line[size_t(i) + 1].second - ay;
      const double len = dx * dx + dy * dy;
      // t is the projection of the point onto the segment, clamped to 0..1 so the nearest point
      // stays on the piece. A zero-length piece uses its start.
      double t = len > 0 ? ((x - ax) * dx + (y - ay) * dy) / len : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = ax + t * dx - x, ey = ay + t * dy - y;
      best = std::min(best, ex * ex + ey * ey);
    }
  return std::sqrt(best);
}

class TtImportCheck : public testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(TtImportCheck, MatchesFreeTypeAndFontTools) {
  const std::string path = GetParam();
  TT_IMPORTER importer(path.c_str());
  FONT* raw = nullptr;
  READ_ERROR reason;
  ASSERT_EQ(importer.ImportFont(&raw, nullptr, TTI_DECOMPOSE, &reason), 0);
  // The FONT is handed to a unique_ptr right away, so it is freed on every return, including a
  // failed assertion.
  std::unique_ptr<FONT> font(raw);
  // A sound font: no table and no glyph was left out.
  EXPECT_FALSE(reason.IsSet()) << reason.record << " " << reason.item << " " << reason.reason;

  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  // Glyph indices are compared one to one, so both readers must see the same count.
  ASSERT_EQ(font->GlyphCount(), face->num_glyphs);
  int32_t wrong = 0;
  const int32_t step = glyph_sample::GlyphStep(font->GlyphCount());
  for (int32_t i = 0; i < font->GlyphCount(); i += step) {
    // The first load, without recursion, only tells whether the glyph is a composite. The second
    // load yields the full outline in font units to compare with.
    ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_RECURSE), 0);
    const bool composite = face->glyph->format == FT_GLYPH_FORMAT_COMPOSITE;
    ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const std::vector<NODE_POINT> actual = Actual(font->GetGlyph(i)), expected = Expected(face->glyph->outline);
    // Composites flatten within one unit of FreeType's, a mirrored
    // component's contours reversed: there only the node count must agree.
    const bool same = composite ? actual.size() == expected.size() : actual == expected;
    // Every differing glyph is counted, but only the first three are reported.
    if (!same && ++wrong <= 3)
      ADD_FAILURE() << "glyph " << i << (composite ? " (composite)" : "") << " differs from FreeType's outline";
  }
  EXPECT_EQ(wrong, 0);

  // With "TTIConvert" the cubic curves stay within the fitting's tolerance
  // (sqrt 3 units) of FreeType's quadratic outline, plus the rounding of
  // their points: sampled on every 16th glyph.
  TT_IMPORTER converter(path.c_str());
  FONT* convertedRaw = nullptr;
  ASSERT_EQ(converter.ImportFont(&convertedRaw, nullptr, TTI_DECOMPOSE | TTI_CONVERT | TTI_REVERSE), 0);
  std::unique_ptr<FONT> converted(convertedRaw);
  int32_t far = 0, curves = 0;
  for (int32_t i = 0; i < converted->GlyphCount(); i += 16 * step) {
    ASSERT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    std::vector<int32_t> starts;
    const auto line = Flatten(face->glyph->outline, starts);
    const GLYPH* g = converted->GetGlyph(i);
    // Starting at node 1 guarantees a previous node, whose point is the curve's start.
    for (int32_t n = 1; n < g->nodeCount; ++n) {
      const NODE* node = g->GetNode(n);
      if (!node->IsType(nCURVE)) continue;
      const NODE* previous = g->GetNode(n - 1);
      ++curves;
      // p1 and p2 are the node's control points and p3 its own point; the cubic below uses them
      // with p0 from the previous node.
      const SHORTPOINT p0 = previous->Point(1, 0, 0), p1 = node->Point(1, 1, 0), p2 = node->Point(1, 2, 0),
                       p3 = node->Point(1, 0, 0);
      for (double t : {0.25, 0.5, 0.75}) {
        const double u = 1 - t;
        const double x = u * u * u * p0.x + 3 * u * u * t * p1.x + 3 * u * t * t * p2.x + t * t * t * p3.x;
        const double y = u * u * u * p0.y + 3 * u * u * t * p1.y + 3 * u * t * t * p2.y + t * t * t * p3.y;
        const double d = Distance(x, y, line, starts);
        // The limit is sqrt(3) plus one unit of rounding, about 2.73 units.
        if (d > std::sqrt(3.0) + 1.0 && ++far <= 3)
          ADD_FAILURE() << "glyph " << i << " curve node " << n << " lies " << d << " units off";
      }
    }
  }
  EXPECT_EQ(far, 0);
  // At least one curve must have been measured, so a conversion that made no curves does not pass.
  EXPECT_GT(curves, 0);
  FT_Done_Face(face);
  FT_Done_FreeType(library);

  std::istringstream lines(Reference(path));
  std::string kind;
  int32_t checked = 0;
  // Each record starts with a one-letter kind (U, A, K or N) followed by its fields. Reading stops
  // when no kind is left.
  while (lines >> kind) {
    if (kind == "U") {
      int32_t glyph, code;
      lines >> glyph >> code;
      const GLYPH* g = font->GetGlyph(glyph);
      ASSERT_NE(g, nullptr);
      // Code 0 is not checked, and neither is a glyph that has a unicodeList and a unicode of 64
      // or more.
      if (code > 0 && !(g->unicodeList && g->unicode >= 64))
        EXPECT_GE(g->FindUnicode(code), 0) << "glyph " << glyph << " U+" << std::hex << code;
    } else if (kind == "A") {
      int32_t glyph, advance;
      lines >> glyph >> advance;
      EXPECT_EQ(font->GetGlyph(glyph)->advance[0].x, advance) << "glyph " << glyph;
    } else if (kind == "K") {
      int32_t left, right, value;
      lines >> left >> right >> value;
      const GLYPH* g = font->GetGlyph(left);
      const int32_t pair = g->FindKerningPair(right);
      // A pair with a zero kerning value need not exist. A pair with a non-zero value must be
      // found and carry exactly that value.
      if (value != 0) {
        ASSERT_GE(pair, 0) << left << " " << right;
        EXPECT_EQ(g->GetKerningValue(pair, 0, nullptr), value);
      }
    } else if (kind == "N") {
      int32_t id;
      std::string hex;
      lines >> id >> hex;
      // Name IDs 1 and 2 are compared as hex, so a name containing spaces still reads as one
      // token.
      if (id == 1) EXPECT_EQ(Hex(font->info.family_name), hex);
      if (id == 2) EXPECT_EQ(Hex(font->info.style_name), hex);
    }
    ++checked;
  }
  // More records than glyphs are required, so an empty or cut-short reference output fails.
  EXPECT_GT(checked, font->GlyphCount()) << "fontTools gave too little";
}

// Each test name joins the directory and the file stem, with non-alphanumeric characters turned
// into underscores as test names require: .../dejavu/DejaVuSans-Bold.ttf becomes
// dejavu_DejaVuSans_Bold.
INSTANTIATE_TEST_SUITE_P(DebianFonts, TtImportCheck, testing::ValuesIn(DebianFonts()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           const std::filesystem::path path(info.param);
                           std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
                           for (char& c : name)
                             if (!isalnum(uint8_t(c))) c = '_';
                           return name;
                         });
