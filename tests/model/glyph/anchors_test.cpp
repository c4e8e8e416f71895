/*
 * Exercises GLYPH_ANCHORS, which holds a glyph's anchors, carets and point list, and OTANCHOR,
 * whose x and y coordinates carry a value, a contour point and optional delta arrays beside
 * per-master positions. Helpers add an anchor by name, give a coordinate a fresh delta array, and
 * collect all three stream forms into one byte vector, so a before/after check covers everything
 * written. The main record, the positions and the colours are written and read separately. Read
 * restores neither deltas nor colours nor positions past master 0. Every malformed stream must
 * fail while keeping the list storage and the delta arrays in place.
 */
#include "model/glyph/anchors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/base/bytestream.h"
#include "tests/model/stream_bytes.h"

namespace {

using stream_test::Builder;
using stream_test::Bytes;
using stream_test::Input;
using stream_test::Written;

void AddAnchor(GLYPH_ANCHORS& g, const char* name, int16_t x = 0, int16_t y = 0) {
  OTANCHOR a;
  std::strncpy(a.name, name, OTANCHOR::kNameChars);
  a.x.value = x;
  a.y.value = y;
  // The name's value and master 0 both get the given coordinates.
  a.positions[0] = {x, y};
  g.anchors.Append(&a, 1);
}

void GiveDeltas(ANCHOR_COORD& c, std::initializer_list<int16_t> values) {
  // Free comes first, so deltas already on the coordinate are released before the new array
  // replaces them.
  c.Free();
  c.deltas = new int16_t[values.size()];
  std::copy(values.begin(), values.end(), c.deltas);
  c.deltaCount = uint16_t(values.size());
}

std::vector<int32_t> CaretValues(const GLYPH_ANCHORS& g) {
  std::vector<int32_t> v;
  for (int32_t i = 0; i < g.carets.count; i++) v.push_back(g.carets.data[i].value);
  return v;
}

// Everything the stream forms carry, for before/after comparisons.
Bytes AllForms(const GLYPH_ANCHORS& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.Write(s);
  // Positions are written for 16 masters, so every stored position takes part in comparisons.
  g.WritePositions(s, 16);
  g.WriteColours(s);
  return Written(s);
}

TEST(AnchorsTest, NewRecordsHaveTheirInitialValues) {
  OTANCHOR a;
  EXPECT_EQ(a.colour, 1);
  EXPECT_EQ(a.extra, 0);
  EXPECT_EQ(a.name[0], 0);
  EXPECT_EQ(a.x.contourPoint, -1);
  EXPECT_EQ(a.x.deltas, nullptr);
  GLYPH_ANCHORS g;
  EXPECT_EQ(g.glyphClass, 0);
  // The list's default item is all zero bytes, not a new anchor.
  EXPECT_EQ(g.anchors.defaultItem.colour, 0);
  EXPECT_EQ(g.anchors.defaultItem.x.contourPoint, 0);
}

TEST(AnchorsTest, SetComponentCountMakesEvenCarets) {
  GLYPH_ANCHORS g;
  // Three components over 600 give two carets spaced 600 / 3 apart, each with no contour point
  // (-1).
  g.SetComponentCount(3, 600);
  EXPECT_EQ(CaretValues(g), std::vector<int32_t>({200, 400}));
  EXPECT_EQ(g.carets.data[1].contourPoint, -1);
  g.SetComponentCount(2, 600);
  EXPECT_EQ(CaretValues(g), std::vector<int32_t>({200}));
  g.SetComponentCount(4, 601);  // step (601 - 200) / 3 = 133
  EXPECT_EQ(CaretValues(g), std::vector<int32_t>({200, 333, 466}));
  g.SetComponentCount(4, 9999);  // n = carets + 1: nothing changes
  EXPECT_EQ(CaretValues(g), std::vector<int32_t>({200, 333, 466}));
  GiveDeltas(g.carets.data[2], {1, 2});  // dropped carets release their deltas
  g.SetComponentCount(1, 600);
  EXPECT_TRUE(CaretValues(g).empty());
  // -600 / 3 = -200, and the second caret is at -400.
  g.SetComponentCount(3, -600);  // truncation toward zero
  EXPECT_EQ(CaretValues(g), std::vector<int32_t>({-200, -400}));
  g.SetComponentCount(0, 600);
  EXPECT_TRUE(CaretValues(g).empty());
}

TEST(AnchorsTest, FindAnchorWithAndWithoutTheStripRule) {
  GLYPH_ANCHORS g;
  // The indices are: 0 "tops", 1 "", 2 "top2", 3 "12", 4 "top", 5 "bottom_1".
  for (const char* name : {"tops", "", "top2", "12", "top", "bottom_1"}) AddAnchor(g, name);
  struct Case {
    const char* name;
    int32_t strip;
    int32_t found;
  } cases[] = {
      {"top", 1, 2},      // "top2" stripped; "tops" is not
      {"top", 0, 4},      // only the exact name
      {"tops", 0, 0},
      {"top2", 0, 2},
      {"top2", 1, -1},    // the anchor's digits are cut, the query's are not
      {"12", 1, 3},       // all digits: compared whole
      {"1", 1, -1},
      {"", 0, 1},
      {"", 1, -1},        // empty names are passed over
      {"bottom_", 1, 5},
      {"left", 1, -1},
  };
  // With strip set, trailing digits are cut from each stored name and the first match wins. "top"
  // therefore finds "top2" at 2 before the exact "top" at 4, and "bottom_" finds "bottom_1".
  for (const Case& c : cases)
    EXPECT_EQ(g.FindAnchor(c.name, c.strip), c.found) << c.name << " strip " << c.strip;
  // A null name finds nothing.
  EXPECT_EQ(g.FindAnchor(nullptr, 1), -1);

  // Names are compared over at most 63 characters.
  GLYPH_ANCHORS h;
  std::string longName(63, 'a');
  AddAnchor(h, longName.c_str());
  // Only the first 63 characters are compared, so the added "zzz" does not matter.
  EXPECT_EQ(h.FindAnchor((longName + "zzz").c_str(), 0), 0);
}

TEST(AnchorsTest, SetFromMasterTakesOneMasterOrTheBlend) {
  OTANCHOR a;
  a.positions[0] = {10, 20};
  a.positions[1] = {30, 40};
  OTANCHOR b = a;
  // Master 1 becomes the value and is copied into every position.
  a.SetFromMaster(1, nullptr);
  EXPECT_EQ(a.x.value, 30);
  EXPECT_EQ(a.y.value, 40);
  for (const auto& p : a.positions) EXPECT_EQ(p, (__POINT<int32_t, int32_t>(30, 40)));

  b.positions[1] = {21, -21};
  b.positions[0] = {10, -10};
  WEIGHTVECTOR w(2);
  w.SetEqual();
  // With index -1 and weights, the value is the blend of the positions, rounded with halves down.
  b.SetFromMaster(-1, &w);
  EXPECT_EQ(b.x.value, 15);   // ceil(15.5 - 0.5)
  EXPECT_EQ(b.y.value, -16);  // ceil(-15.5 - 0.5)
  EXPECT_EQ(b.positions[7], (__POINT<int32_t, int32_t>(15, -16)));

  OTANCHOR c;
  c.x.value = 5;
  c.positions[3] = {1, 1};
  c.SetFromMaster(-1, nullptr);  // x and y stay, all masters take them
  // c.y.value is still 0, so every position becomes (5, 0).
  EXPECT_EQ(c.positions[3], (__POINT<int32_t, int32_t>(5, 0)));

  OTANCHOR d;
  d.positions[0] = {70000, -70000};  // cut to 16 bits
  d.SetFromMaster(0, nullptr);
  EXPECT_EQ(d.x.value, int16_t(70000));
  EXPECT_EQ(d.positions[1].x, int16_t(70000));
}

TEST(AnchorsTest, MasterOperations) {
  OTANCHOR a;
  for (int32_t i = 0; i < 4; i++) a.positions[i] = {i * 10, -i};
  OTANCHOR grown = a;
  // AddAxis(2) repeats masters 0 and 1 as masters 2 and 3.
  grown.AddAxis(2);
  EXPECT_EQ(grown.positions[2], (__POINT<int32_t, int32_t>(0, 0)));
  EXPECT_EQ(grown.positions[3], (__POINT<int32_t, int32_t>(10, -1)));

  OTANCHOR reduced = a;
  int32_t pairs[] = {0, 1, 2, 3};
  // Each pair (a, b) becomes a + 0.25 × (b - a). For example, 20 + 0.25 × 10 = 22.5, which rounds
  // to 22.
  reduced.RemoveAxis(2, pairs, 0.25);
  EXPECT_EQ(reduced.positions[0], (__POINT<int32_t, int32_t>(2, 0)));    // ceil(2.5 - 0.5), ceil(-0.25 - 0.5)
  EXPECT_EQ(reduced.positions[1], (__POINT<int32_t, int32_t>(22, -2)));  // 20 + 2, -2 + 0
  // Masters past the new count of two are cleared.
  EXPECT_EQ(reduced.positions[2], (__POINT<int32_t, int32_t>(0, 0)));

  GLYPH_ANCHORS g;
  g.anchors.Append(&a, 1);
  int32_t map[] = {1, 0};
  // The map swaps masters 0 and 1. Master 2 is left as it was.
  g.ReorderMasters(map, 2);
  EXPECT_EQ(g.anchors.data[0].positions[0], (__POINT<int32_t, int32_t>(10, -1)));
  EXPECT_EQ(g.anchors.data[0].positions[1], (__POINT<int32_t, int32_t>(0, 0)));
  EXPECT_EQ(g.anchors.data[0].positions[2], (__POINT<int32_t, int32_t>(20, -2)));
}

// Builds a glyph with non-default class, contour point, colour, extra and second-master position.
// It also gives anchor 0's y three deltas, sets carets 300 and 600 with a delta on the first, and
// adds two points, one of them at the 16-bit limit.
GLYPH_ANCHORS Sample() {
  GLYPH_ANCHORS g;
  g.glyphClass = 2;
  AddAnchor(g, "top", 250, 700);
  AddAnchor(g, "bottom", -5, -20000);
  g.anchors.data[0].x.contourPoint = 7;
  g.anchors.data[1].colour = 170;
  g.anchors.data[1].extra = -3;
  g.anchors.data[1].positions[1] = {9, 99};
  GiveDeltas(g.anchors.data[0].y, {1, -1, 2});
  g.SetComponentCount(3, 900);
  GiveDeltas(g.carets.data[0], {4});
  uint16_t pts[] = {1, 65535};
  g.points.Append(pts, 2);
  return g;
}

TEST(AnchorsTest, CopiesAreDeepAndClearingReleasesDeltas) {
  GLYPH_ANCHORS source = Sample();
  // The copy constructor must duplicate delta arrays rather than share them. A write through the
  // source leaves the copy's 1 in place.
  GLYPH_ANCHORS copy(source);
  EXPECT_EQ(AllForms(copy), AllForms(source));
  ASSERT_NE(copy.anchors.data[0].y.deltas, nullptr);
  EXPECT_NE(copy.anchors.data[0].y.deltas, source.anchors.data[0].y.deltas);
  source.anchors.data[0].y.deltas[0] = 50;
  EXPECT_EQ(copy.anchors.data[0].y.deltas[0], 1);
  EXPECT_EQ(copy.carets.data[0].deltaCount, 1);

  // Assigning over records with deltas, and clearing them, frees those
  // arrays (the leak checker of the sanitizer build sees any left).
  copy.Assign(&source);
  copy.ClearLists();
  EXPECT_EQ(copy.anchors.count, 0);
  EXPECT_EQ(copy.carets.count, 0);
  EXPECT_EQ(copy.points.count, 0);
  EXPECT_EQ(copy.glyphClass, 2);  // ClearLists keeps the class
  copy.Assign(&source);
  copy.Assign(nullptr);
  EXPECT_EQ(copy.glyphClass, 0);
  EXPECT_EQ(copy.anchors.count, 0);
  // Self-assignment is only run here. The sanitizer build watches it for freed or leaked memory.
  copy.Assign(&copy);
}

TEST(AnchorsTest, OneMasterCopy) {
  GLYPH_ANCHORS source = Sample();
  // Taking master 1 gives anchor 1 the value (9, 99) at every position. Carets survive and the
  // source is unchanged.
  GLYPH_ANCHORS copy(source, 1, nullptr);
  EXPECT_EQ(copy.anchors.data[1].x.value, 9);
  EXPECT_EQ(copy.anchors.data[1].positions[0], (__POINT<int32_t, int32_t>(9, 99)));
  EXPECT_EQ(copy.carets.count, 2);
  EXPECT_EQ(source.anchors.data[1].x.value, -5);
}

TEST(AnchorsTest, WriteThenReadKeepsAllButDeltas) {
  GLYPH_ANCHORS source = Sample();
  BYTESTREAM s;
  s.growable = 1;
  source.Write(s);
  Input in(Written(s));
  GLYPH_ANCHORS back;
  // This anchor must be replaced by the read, not kept ahead of the new ones.
  AddAnchor(back, "old");
  ASSERT_TRUE(back.Read(in.stream));
  // The main record is consumed exactly, with no trailing bytes.
  EXPECT_EQ(in.stream.GetRemaining(), 0);
  EXPECT_EQ(back.glyphClass, 2);
  ASSERT_EQ(back.anchors.count, 2);
  EXPECT_STREQ(back.anchors.data[0].name, "top");
  EXPECT_EQ(back.anchors.data[0].x.value, 250);
  EXPECT_EQ(back.anchors.data[0].x.contourPoint, 7);
  EXPECT_EQ(back.anchors.data[0].y.value, 700);
  EXPECT_EQ(back.anchors.data[0].y.deltas, nullptr);
  EXPECT_EQ(back.anchors.data[1].y.value, -20000);
  EXPECT_EQ(back.anchors.data[1].positions[0], (__POINT<int32_t, int32_t>(-5, -20000)));
  EXPECT_EQ(back.anchors.data[1].positions[1], (__POINT<int32_t, int32_t>(0, 0)));
  // Colours come in their own record.
  EXPECT_EQ(back.anchors.data[1].colour, 1);
  EXPECT_EQ(CaretValues(back), CaretValues(source));
  EXPECT_EQ(back.carets.data[0].deltas, nullptr);
  ASSERT_EQ(back.points.count, 2);
  EXPECT_EQ(back.points.data[1], 65535);

  BYTESTREAM p;
  p.growable = 1;
  // Positions for two masters are enough to restore anchor 1's second master.
  source.WritePositions(p, 2);
  source.WriteColours(p);
  Input more(Written(p));
  ASSERT_TRUE(back.ReadPositions(more.stream));
  ASSERT_TRUE(back.ReadColours(more.stream));
  EXPECT_EQ(back.anchors.data[1].positions[1], (__POINT<int32_t, int32_t>(9, 99)));
  EXPECT_EQ(back.anchors.data[1].colour, 170);
  EXPECT_EQ(back.anchors.data[1].extra, -3);
}

TEST(AnchorsTest, LongNamesAreCutTo63Characters) {
  std::string name(80, 'n');
  // The fields in order are class 0, one anchor, the name, then value and contour point for x (1,
  // 2) and for y (3, 4), then no carets and no points.
  Input in(Builder().Int(0).Int(1).Str(name.c_str()).Int(1).Int(2).Int(3).Int(4).Int(0).Int(0).Done());
  GLYPH_ANCHORS g;
  ASSERT_TRUE(g.Read(in.stream));
  EXPECT_EQ(std::string(g.anchors.data[0].name), std::string(63, 'n'));
  EXPECT_EQ(g.anchors.data[0].y.contourPoint, 4);
}

TEST(AnchorsTest, ColoursForMissingAnchorsAreDropped) {
  GLYPH_ANCHORS g;
  AddAnchor(g, "a");
  AddAnchor(g, "b");
  // Three colour/extra pairs for two anchors. The third pair is read and dropped.
  Input in(Builder().Int(3).Int(80).Int(1).Int(130).Int(2).Int(210).Int(3).Done());
  ASSERT_TRUE(g.ReadColours(in.stream));
  EXPECT_EQ(g.anchors.count, 2);
  EXPECT_EQ(g.anchors.data[0].colour, 80);
  EXPECT_EQ(g.anchors.data[1].colour, 130);
  EXPECT_EQ(g.anchors.data[1].extra, 2);
}

TEST(AnchorsTest, PositionsFillTheFirstAnchorsOnly) {
  GLYPH_ANCHORS g;
  AddAnchor(g, "a");
  AddAnchor(g, "b");
  // One anchor and two masters: (5, 6) and (7, 8) fill anchor 0. Anchor 1 keeps its zero position.
  Input in(Builder().Int(1).Int(2).Int(5).Int(6).Int(7).Int(8).Done());
  ASSERT_TRUE(g.ReadPositions(in.stream));
  EXPECT_EQ(g.anchors.data[0].positions[1], (__POINT<int32_t, int32_t>(7, 8)));
  EXPECT_EQ(g.anchors.data[1].positions[1], (__POINT<int32_t, int32_t>(0, 0)));
}

TEST(AnchorsTest, PositionsPastTheLastAnchorAddZeroAnchors) {
  GLYPH_ANCHORS g;
  AddAnchor(g, "a");
  Builder b;
  // Three anchors × two masters × two coordinates use all twelve values. Anchors 1 and 2 are
  // created to hold theirs.
  b.Int(3).Int(2);
  for (int32_t v = 1; v <= 12; v++) b.Int(v);
  Input in(b.Done());
  ASSERT_TRUE(g.ReadPositions(in.stream));
  ASSERT_EQ(g.anchors.count, 3);
  EXPECT_STREQ(g.anchors.data[0].name, "a");
  EXPECT_EQ(g.anchors.data[0].positions[1], (__POINT<int32_t, int32_t>(3, 4)));
  const OTANCHOR& added = g.anchors.data[2];
  EXPECT_EQ(added.positions[0], (__POINT<int32_t, int32_t>(9, 10)));
  EXPECT_EQ(added.positions[1], (__POINT<int32_t, int32_t>(11, 12)));
  EXPECT_STREQ(added.name, "");
  // Created anchors take the list's all-zero default item, so colour is 0 rather than the 1 a new
  // OTANCHOR gets.
  EXPECT_EQ(added.colour, 0);
  EXPECT_EQ(added.extra, 0);
  EXPECT_EQ(added.x.contourPoint, 0);
  EXPECT_EQ(added.y.contourPoint, 0);
  EXPECT_EQ(added.y.deltas, nullptr);
}

TEST(AnchorsTest, HostileRecordsChangeNothing) {
  // A full position record for the sample's two anchors, and one for three.
  auto positions = [](int32_t anchors, int32_t masters, int32_t pairs) {
    Builder b;
    b.Int(anchors).Int(masters);
    for (int32_t i = 0; i < pairs; i++) b.Int(i).Int(-i);
    return b.Done();
  };
  enum Reader { kRead, kPositions, kColours };
  struct Case {
    const char* what;
    Reader reader;
    Bytes stream;
  } cases[] = {
      {"empty", kRead, {}},
      {"anchor count beyond the data", kRead, Builder().Int(1).Int(1000000).Str("a").Done()},
      {"huge anchor count", kRead, Builder().Int(1).Int(INT32_MAX).Done()},
      {"negative anchor count", kRead, Builder().Int(1).Int(-1).Int(0).Int(0).Done()},
      {"anchor cut short", kRead, Builder().Int(1).Int(1).Str("top").Int(5).Int(6).Done()},
      {"caret count beyond the data", kRead, Builder().Int(1).Int(0).Int(500).Int(1).Int(1).Int(0).Done()},
      {"negative caret count", kRead, Builder().Int(1).Int(0).Int(-2).Int(0).Done()},
      {"point count beyond the data", kRead, Builder().Int(1).Int(0).Int(0).Int(9).Int(1).Done()},
      {"points cut short", kRead, [] { Bytes b = Builder().Int(1).Int(0).Int(0).Int(2).Int(5).Int(40000).Done(); b.pop_back(); return b; }()},
      {"more masters than an anchor holds", kPositions, positions(2, 17, 34)},
      {"more than 16 masters, one anchor", kPositions, positions(1, 40, 40)},
      {"no masters", kPositions, positions(2, 0, 0)},
      {"negative anchor count", kPositions, positions(-1, 1, 0)},
      {"positions cut short", kPositions, positions(2, 2, 3)},
      {"huge position count", kPositions, positions(INT32_MAX, 16, 1)},
      {"colour count beyond the data", kColours, Builder().Int(100).Int(1).Int(1).Done()},
      {"negative colour count", kColours, Builder().Int(-1).Done()},
      {"colours cut short", kColours, Builder().Int(2).Int(80).Int(1).Int(130).Done()},
  };
  for (const Case& c : cases) {
    GLYPH_ANCHORS g = Sample();
    // The delta and storage pointers are kept so that a failed read can be shown neither to
    // reallocate the list nor to free or replace the deltas.
    const int16_t* deltas = g.anchors.data[0].y.deltas;
    const OTANCHOR* storage = g.anchors.data;
    Bytes before = AllForms(g);
    Input in(c.stream);
    bool ok = c.reader == kRead ? g.Read(in.stream)
              : c.reader == kPositions ? g.ReadPositions(in.stream)
                                       : g.ReadColours(in.stream);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_EQ(AllForms(g), before) << c.what;
    EXPECT_EQ(g.anchors.data, storage) << c.what;
    EXPECT_EQ(g.anchors.data[0].y.deltas, deltas) << c.what;
    EXPECT_EQ(g.anchors.data[0].y.deltaCount, 3) << c.what;
  }
}

}  // namespace
