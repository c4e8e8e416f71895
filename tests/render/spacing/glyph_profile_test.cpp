// Glyph profiles: row scans, the straightening clamp, the text forms, and
// the rasterizer's measures of small drawn glyphs.
#include "render/glyph_profile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/glyph/glyph.h"
#include "render/glyph_rasterizer.h"
#include "tests/render/glyph_test_util.h"

namespace {

// A profile over hand-made rows (bytes per row as the bitmap holds them).
struct BITS_PROFILE {
  std::vector<uint8_t> bits;
  GLYPH_PROFILE profile;
  BITS_PROFILE(int32_t width, int32_t top, const std::vector<std::vector<uint8_t>>& rows) {
    const int32_t rowBytes = CellRowBytes(width);
    for (const auto& r : rows) {
      std::vector<uint8_t> padded(size_t(rowBytes), 0xFF);
      std::memcpy(padded.data(), r.data(), std::min(r.size(), padded.size()));
      bits.insert(bits.end(), padded.begin(), padded.end());
    }
    profile.Init(bits.data(), SHORTPOINT(0, int16_t(top)), SHORTPOINT(int16_t(width - 1), int16_t(top + rows.size() - 1)));
  }
};

TEST(GlyphProfile, ScanRowMargins) {
  struct Case {
    const char* name;
    int32_t width;
    std::vector<uint8_t> row;
    int32_t left, right, ink;
  };
  const Case cases[] = {
      {"all paper, 16 wide", 16, {0xFF, 0xFF}, 16, 15, 0},
      {"ink from column 3 to the end, 10 wide", 10, {0xE0, 0x00}, 3, -1, 7},
      {"ink at columns 2 to 4, 8 wide", 8, {0xC7}, 2, 3, 3},
      {"two runs: the last one's end counts", 16, {0x3F, 0x0F}, 0, 4, 6},
      {"a whole ink byte inside a run", 24, {0xFE, 0x00, 0x7F}, 7, 7, 10},
      // The padding after column 10 is zero bits here: it must not count
      // as ink, neither through the whole-byte step nor otherwise.
      {"ink to the end with zero padding, 10 wide", 10, {0x00, 0x00}, 0, -1, 10},
      {"paper byte then ink to the end of a short byte", 12, {0xFF, 0x0F}, 8, -1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bits(size_t(CellRowBytes(c.width)), 0x00);
    std::memcpy(bits.data(), c.row.data(), c.row.size());
    GLYPH_PROFILE p;
    p.Init(bits.data(), SHORTPOINT(0, 0), SHORTPOINT(int16_t(c.width - 1), 0));
    p.ScanRow(0);
    EXPECT_EQ(p.rows[0].left, c.left);
    EXPECT_EQ(p.rows[0].right, c.right);
    EXPECT_EQ(p.rows[0].ink, c.ink);
  }
}

// Rows of a 16-wide profile whose left margins are the given columns (ink
// from there to column 15).
BITS_PROFILE LeftMargins(const std::vector<int32_t>& margins, int32_t top = 0) {
  std::vector<std::vector<uint8_t>> rows;
  for (int32_t m : margins) {
    const uint16_t paper = m >= 16 ? 0xFFFF : uint16_t(0xFFFF << (16 - m));
    rows.push_back({uint8_t(paper >> 8), uint8_t(paper & 0xFF)});
  }
  return BITS_PROFILE(16, top, rows);
}

std::vector<int32_t> Lefts(const GLYPH_PROFILE& p) {
  std::vector<int32_t> out;
  for (int32_t i = 0; i < p.RowCount(); i++) out.push_back(p.rows[i].left);
  return out;
}

TEST(GlyphProfile, ClampLeftFillsBaysUpToTheLineOfTheEnds) {
  // Thirteen rows; count 12, sixths of 2 rows: top average 1, bottom 1.
  // The bay in the middle (a "C"'s counter side) is cut at the line.
  BITS_PROFILE b = LeftMargins({1, 1, 4, 9, 12, 12, 12, 12, 9, 4, 1, 1, 14});
  b.profile.ScanAll();
  b.profile.ClampLeft(0);
  EXPECT_EQ(Lefts(b.profile), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 14}));
  // With an offset of 3 the line lies 3 further in.
  BITS_PROFILE c = LeftMargins({1, 1, 4, 9, 12, 12, 12, 12, 9, 4, 1, 1, 14});
  c.profile.ScanAll();
  c.profile.ClampLeft(3);
  EXPECT_EQ(Lefts(c.profile), (std::vector<int32_t>{1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 14}));
}

TEST(GlyphProfile, ClampFollowsASlantedLine) {
  // Top sixth average 0, bottom sixth average 12: the limit climbs by one
  // per row (round(12 i / 12)); a row above the line is lowered to it.
  BITS_PROFILE b = LeftMargins({0, 0, 16, 16, 16, 16, 16, 16, 16, 16, 12, 12, 0});
  b.profile.ScanAll();
  b.profile.ClampLeft(0);
  EXPECT_EQ(Lefts(b.profile), (std::vector<int32_t>{0, 0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0}));
}

TEST(GlyphProfile, FewerThanSixRowsAreLeftAsTheyAre) {
  for (size_t n = 1; n <= 6; n++) {
    SCOPED_TRACE(n);
    std::vector<int32_t> margins(n, 9);
    margins[0] = 0;
    BITS_PROFILE b = LeftMargins(margins);
    b.profile.ScanAll();
    b.profile.ClampLeft(0);
    b.profile.ClampRight(0);
    EXPECT_EQ(Lefts(b.profile), margins);
  }
}

TEST(GlyphProfile, SumsLeaveOutTheLastRowAndAreaIsTheBoxSides) {
  BITS_PROFILE b = LeftMargins({2, 3, 4, 15});
  b.profile.ScanAll();
  EXPECT_EQ(b.profile.SumLeft(), 9.0);
  EXPECT_EQ(b.profile.SumRight(), -3.0);  // every row ends in ink
  EXPECT_EQ(b.profile.Area(), 15 * 3);
  BITS_PROFILE flat = LeftMargins({2});
  flat.profile.ScanAll();
  EXPECT_EQ(flat.profile.Area(), 0);
}

TEST(GlyphProfile, LeftStringGroups) {
  // Rows 10 .. 17 absolute: margins 4 4 6 8 4 4 5 5.
  BITS_PROFILE b = LeftMargins({4, 4, 6, 8, 4, 4, 5, 5}, 10);
  b.profile.ScanAll();
  struct Case {
    const char* name;
    int32_t capacity, step, divisor, high, low;
    std::string text;
  };
  const Case cases[] = {
      {"low at high", 64, 2, 1, 12, 12, ""},
      {"low above high", 64, 2, 1, 11, 12, ""},
      {"pairs of rows", 64, 2, 1, 17, 10, "!$!\""},
      {"divided by two", 64, 2, 2, 17, 10, "!\"!!"},
      {"groups outside the rows are blanks", 64, 2, 1, 21, 8, " !$!\"  "},
      {"nothing inside: empty", 64, 2, 1, 40, 30, ""},
      {"step 0 counts as 1", 64, 0, 1, 13, 10, "!!#%"},
      {"divisor 0 counts as 1", 64, 2, 0, 17, 10, "!$!\""},
      {"cut at the capacity", 4, 2, 1, 17, 10, "!$!"},
      {"one byte holds only the end", 1, 2, 1, 17, 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<char> buffer(size_t(c.capacity) + 8, 'x');
    const int32_t n = b.profile.LeftString(buffer.data(), c.capacity, c.step, c.divisor, c.high, c.low);
    EXPECT_EQ(std::string(buffer.data()), c.text);
    EXPECT_EQ(n, int32_t(c.text.size()));
    EXPECT_EQ(buffer[size_t(c.capacity)], 'x');  // nothing past the capacity
  }
}

TEST(GlyphProfile, LargeExcessGivesByte128) {
  std::vector<std::vector<uint8_t>> rows(4, std::vector<uint8_t>(32, 0x00));
  for (int i = 0; i < 26; i++) rows[2][size_t(i)] = 0xFF;  // 208 columns of paper
  BITS_PROFILE b(256, 0, rows);
  b.profile.ScanAll();
  char text[8];
  EXPECT_EQ(b.profile.LeftString(text, 8, 1, 1, 3, 0), 4);
  EXPECT_EQ(std::string(text), std::string("!!") + char(128) + "!");
  EXPECT_EQ(b.profile.LeftString(text, 8, 1, 4, 3, 0), 4);
  EXPECT_EQ(std::string(text), "!!U!");  // 208 / 4 = 52
}

}  // namespace
