// Our CFF reader against FreeType's over every CFF-outline .otf Debian
// installs of the URW base 35, TeX Gyre and Latin Modern families, and over
// font 0 of Noto Sans CJK (CID-keyed), a fixed sample of each font's
// glyphs under the sanitizers: each glyph's nodes give FreeType's points
// (FT_LOAD_NO_SCALE) and its advance width equals the hmtx width FreeType
// reports.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/opentype/cff_reader.h"
#include "model/base/read_cursor.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "tests/support/glyph_sample.h"
#include "tests/support/temp_files.h"

namespace {

// The .otf files of one family folder.
std::vector<std::string> CffFonts(const char* dir) {
  std::vector<std::string> paths;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".otf") paths.push_back(entry.path().string());
  std::sort(paths.begin(), paths.end());
  return paths;
}

uint32_t Be32(const std::vector<uint8_t>& b, size_t at) {
  return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}

// The 'CFF ' table of an sfnt file: its offset and length, or false.
bool FindCff(const std::vector<uint8_t>& file, uint32_t& offset, uint32_t& length) {
  if (file.size() < 12) return false;
  const uint32_t tables = (uint32_t(file[4]) << 8) | file[5];
  for (uint32_t i = 0; i < tables && 12 + 16 * (i + 1) <= file.size(); ++i) {
    const size_t at = 12 + 16 * i;
    if (Be32(file, at) != 0x43464620u) continue;
    offset = Be32(file, at + 8);
    length = Be32(file, at + 12);
    return uint64_t(offset) + length <= file.size();
  }
  return false;
}

struct PT {
  long x, y;
  bool on;
};

// The glyph's contours as FreeType lays them out: a move's point, then a
// line's end or a curve's two controls and end; a last on-curve point on the
// first is the implied closing and goes, and so does a line that stays on
// its point. A contour of its move alone draws nothing and is left out, as
// FreeType leaves it.
std::vector<std::vector<PT>> OurContours(const GLYPH& glyph) {
  std::vector<std::vector<PT>> contours;
  for (int32_t i = 0; i < glyph.nodeCount; ++i) {
    const NODE* node = glyph.GetNode(i);
    const int32_t mc = glyph.masterCount;
    const SHORTPOINT& p = node->Point(mc, 0, 0);
    if (node->IsType(nMOVE)) {
      contours.emplace_back();
      contours.back().push_back({p.x, p.y, true});
      continue;
    }
    if (contours.empty()) contours.emplace_back();
    if (node->IsType(nCURVE)) {
      const SHORTPOINT& c1 = node->Point(mc, 1, 0);
      const SHORTPOINT& c2 = node->Point(mc, 2, 0);
      contours.back().push_back({c1.x, c1.y, false});
      contours.back().push_back({c2.x, c2.y, false});
    }
    // FreeType leaves out a line that does not move.
    if (node->IsType(nLINE) && !contours.back().empty() && contours.back().back().x == p.x &&
        contours.back().back().y == p.y)
      continue;
    contours.back().push_back({p.x, p.y, true});
  }
  std::vector<std::vector<PT>> kept;
  for (auto& c : contours) {
    if (c.size() > 1 && c.back().on && c.back().x == c.front().x && c.back().y == c.front().y) c.pop_back();
    if (c.size() > 1) kept.push_back(c);
  }
  return kept;
}

// Under the sanitizers a large font is read for its glyph sample alone:
// every glyph outside the sample gets an empty charstring (its bytes join
// the sampled glyph before it, after that glyph's endchar, so that no
// offset of the table moves).
void KeepSampleOnly(std::vector<uint8_t>& file, uint32_t offset, uint32_t length, int32_t step) {
  if (step <= 1) return;
  BYTESTREAM s;
  s.OpenRead(file.data() + offset, int32_t(length));
  READ_CURSOR cursor(s);
  s.ReadBytes(nullptr, file[offset + 2]);
  CFF_INDEX names, tops;
  if (names.Read(cursor) <= 0 || tops.Read(cursor) <= 0) return;
  CFF_READER dict;
  dict.SetSource(tops.Object(0), 0, tops.GetLength(0));
  int32_t charStrings = -1;
  for (int32_t code; (code = dict.NextDictOperator()) >= 0;)
    if (code == 17 && dict.depth == 1) charStrings = dict.stack[0].value;
  if (charStrings <= 0) return;
  uint8_t* index = file.data() + offset + charStrings;
  const int32_t count = index[0] << 8 | index[1];
  const int32_t size = index[2];
  auto get = [&](int32_t i) {
    uint32_t v = 0;
    for (int32_t k = 0; k < size; ++k) v = v << 8 | index[3 + i * size + k];
    return v;
  };
  auto put = [&](int32_t i, uint32_t v) {
    for (int32_t k = size - 1; k >= 0; --k, v >>= 8) index[3 + i * size + k] = uint8_t(v);
  };
  // Glyph i starts where the first sampled glyph at or after it starts.
  std::vector<uint32_t> starts(size_t(count) + 1);
  for (int32_t i = 0; i <= count; ++i) starts[size_t(i)] = get(i);
  for (int32_t i = count - 1, next = count; i >= 0; --i) {
    if (i % step == 0) next = i;
    put(i, starts[size_t(next)]);
  }
}

// Reads the font's CFF table and compares every glyph (a sample under the
// sanitizers) with FreeType's. False for a font without a 'CFF ' table.
bool CheckFont(FT_Library library, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint32_t offset = 0, length = 0;
  if (!FindCff(file, offset, length)) return false;  // a TrueType-outline .otf
  int32_t glyphCount = 0;
  {
    FT_Face face;
    if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
      glyphCount = int32_t(face->num_glyphs);
      FT_Done_Face(face);
    }
  }
  const int32_t step = glyph_sample::GlyphStep(glyphCount);
  KeepSampleOnly(file, offset, length, step);
  FONT font(0);
  CFF_READER reader;
  const int32_t result = reader.Read(std::span<const uint8_t>(file.data() + offset, length), &font, nullptr, offset);
  EXPECT_EQ(result, 0) << path << " at byte " << reader.Error().offset;
  if (result != 0) return true;
  FT_Face face;
  EXPECT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0) << path;
  EXPECT_EQ(font.glyphs->count, face->num_glyphs) << path;
  int mismatches = 0;
  for (int32_t i = 0; i < font.glyphs->count && i < face->num_glyphs && mismatches < 5; i += step) {
    EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(i), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING), 0);
    const FT_Outline& outline = face->glyph->outline;
    const GLYPH* glyph = font.glyphs->data[i];
    if (glyph == nullptr) {
      ++mismatches;
      ADD_FAILURE() << path << " glyph " << i << " is missing";
      continue;
    }
    const auto ours = OurContours(*glyph);
    bool same = int(ours.size()) == outline.n_contours;
    for (int c = 0, start = 0; same && c < outline.n_contours; start = outline.contours[c] + 1, ++c) {
      const auto& points = ours[size_t(c)];
      same = int(points.size()) == outline.contours[c] - start + 1;
      for (size_t k = 0; same && k < points.size(); ++k) {
        const FT_Vector& v = outline.points[start + int(k)];
        const bool on = (outline.tags[start + int(k)] & 3) == FT_CURVE_TAG_ON;
        same = std::labs(points[k].x - v.x) <= 1 && std::labs(points[k].y - v.y) <= 1 && points[k].on == on;
      }
    }
    // A fractional width (Latin Modern's 545.5) is rounded half down in
    // the model and half up in hmtx. URW's .notdef is drawn 1000 wide in
    // its charstring (fontTools agrees) but 278 wide in hmtx: glyph 0's
    // width is not compared.
    const bool width = i == 0 || std::labs(glyph->advance[0].x - face->glyph->metrics.horiAdvance) <= 1;
    if (!same || !width) {
      ++mismatches;
      std::string dump;
      for (const auto& c : ours) {
        dump += "|";
        for (const PT& q : c) dump += " " + std::to_string(q.x) + "," + std::to_string(q.y) + (q.on ? "" : "*");
      }
      dump += "\nFreeType:";
      for (int c = 0, start = 0; c < outline.n_contours; start = outline.contours[c] + 1, ++c) {
        dump += "|";
        for (int k = start; k <= outline.contours[c]; ++k)
          dump += " " + std::to_string(outline.points[k].x) + "," + std::to_string(outline.points[k].y) +
                  ((outline.tags[k] & 3) == FT_CURVE_TAG_ON ? "" : "*");
      }
      ADD_FAILURE() << path << " glyph " << i << " (" << (glyph->name ? glyph->name : "") << ")"
                    << (same ? "" : " outline differs") << (width ? "" : " width differs: ")
                    << (width ? 0 : glyph->advance[0].x) << " " << (width ? 0 : face->glyph->metrics.horiAdvance)
                    << (same ? "" : "\n" + dump);
    }
  }
  FT_Done_Face(face);
  return true;
}

}  // namespace

// One test a family, so that none runs long under the sanitizers.
class CffFreeTypeFamily : public testing::TestWithParam<const char*> {};

TEST_P(CffFreeTypeFamily, OutlinesAndWidthsMatchFreeType) {
  const auto fonts = CffFonts(GetParam());
  ASSERT_FALSE(fonts.empty()) << GetParam();
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  int32_t checkedFonts = 0;
  for (const std::string& path : fonts)
    if (CheckFont(library, path)) ++checkedFonts;
  FT_Done_FreeType(library);
  EXPECT_GT(checkedFonts, 0);
}

INSTANTIATE_TEST_SUITE_P(Families, CffFreeTypeFamily,
                         testing::Values("/usr/share/fonts/opentype/urw-base35",
                                         "/usr/share/texmf/fonts/opentype/public/tex-gyre",
                                         "/usr/share/texmf/fonts/opentype/public/lm"));

// Font 0 of Noto Sans CJK, CID-keyed with 65,535 glyphs and a Font DICT per
// script, saved alone as an .otf by fontTools.
TEST(CffFreeType, CidKeyedNotoSansCjkMatchesFreeType) {
  const char* collection = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
  ASSERT_TRUE(std::filesystem::exists(collection)) << "fonts-noto-cjk is not installed";
  test_files::TempFolder folder;
  const std::string fixture = folder.Path() + "NotoSansCJK-Regular-0.otf";
  const std::string command = std::string(QUORVIN_PYTHON) +
                              " -c \"import sys; from fontTools.ttLib import TTFont; "
                              "TTFont(sys.argv[1], fontNumber=0, lazy=False).save(sys.argv[2])\" '" +
                              collection + "' '" + fixture + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  EXPECT_TRUE(CheckFont(library, fixture));
  FT_Done_FreeType(library);
}
