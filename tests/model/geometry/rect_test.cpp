/*
 * Tests the rectangle types SHORTRECT, LONGRECT and DOUBLERECT. Empty is one canonical inverted
 * value from SetEmpty, which union and extend treat as neutral. Operations that leave the edges
 * crossed store that value again. The tests also cover normalising constructors, inclusive edges,
 * and how 16-bit and 32-bit edges wrap or clamp. The builders below set fields directly, so the
 * expected values are exactly what is stored.
 */
#include "model/geometry/rect.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <type_traits>

namespace {

using LPOINT = __POINT<int32_t, int32_t>;

static_assert(std::is_trivially_copyable_v<SHORTRECT>);
static_assert(std::is_trivially_copyable_v<LONGRECT>);

// Bypasses the normalising constructors, so unordered or empty edge sets can be written as stored.
SHORTRECT Short(int16_t l, int16_t t, int16_t r, int16_t b) {
  SHORTRECT s;
  s.left = l;
  s.top = t;
  s.right = r;
  s.bottom = b;
  return s;
}

LONGRECT Long(int32_t l, int32_t t, int32_t r, int32_t b) {
  LONGRECT s;
  s.left = l;
  s.top = t;
  s.right = r;
  s.bottom = b;
  return s;
}

SHORTRECT EmptyShort() {
  SHORTRECT s;
  s.SetEmpty();
  return s;
}

LONGRECT EmptyLong() {
  LONGRECT s;
  s.SetEmpty();
  return s;
}

// Offset and Scale leave the empty value as it is rather than moving its sentinel edges.
TEST(ShortRect, CanonicalEmptyIsNeutral) {
  SHORTRECT e = EmptyShort();
  EXPECT_EQ(e, Short(32767, 32767, -32767, -32767));
  EXPECT_EQ(e.IsEmpty(), 1);
  SHORTRECT r = e;
  r.Extend({5, -7});
  EXPECT_EQ(r, Short(5, -7, 5, -7));
  EXPECT_EQ(r.IsEmpty(), 0);
  r.Union(e);
  EXPECT_EQ(r, Short(5, -7, 5, -7));
  EXPECT_EQ(e.GetUnion(Short(1, 2, 3, 4)), Short(1, 2, 3, 4));

  SHORTRECT moved = e;
  moved.Offset(10, 10);
  EXPECT_EQ(moved, e);
  moved.Scale(2.0, -1.0);
  EXPECT_EQ(moved, e);
}

// Constructors swap edges into order: (10, 20, 0, 5) becomes left 0, top 5, right 10, bottom 20.
TEST(ShortRect, SetNormalisesSixteenBitValues) {
  struct Case {
    SHORTRECT got, expected;
  } cases[] = {
      {SHORTRECT(10, 20, 0, 5), Short(0, 5, 10, 20)},
      {SHORTRECT(SHORTPOINT(3, -1), SHORTPOINT(-3, 1)), Short(-3, -1, 3, 1)},
      {SHORTRECT(40000, 0, 0, 0), Short(-25536, 0, 0, 0)},  // compared after the 16-bit store
      {SHORTRECT(4, 4, 4, 4), Short(4, 4, 4, 4)},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

// Bounds at a high zoom reach past 16 bits: they are clamped, never wrapped
// (wrapped, 70000 would become 4464 and a visible glyph would be skipped).
TEST(ShortRect, SetFromLongRectClampsToSixteenBits) {
  // Long edges are ordered first, then clamped: in (70000, 5, -2, 1), left and right swap, 70000
  // clamps to 32767, and top and bottom swap to 1 and 5.
  struct Case {
    LONGRECT in;
    SHORTRECT expected;
  } cases[] = {
      {Long(70000, 5, -2, 1), Short(-2, 1, 32767, 5)},
      {Long(-70000, -90000, 100, 200), Short(-32768, -32768, 100, 200)},
      {Long(-5, 40000, 5, -40000), Short(-5, -32768, 5, 32767)},
      {Long(1, 2, 3, 4), Short(1, 2, 3, 4)},
  };
  for (const Case& c : cases) {
    SHORTRECT got;
    got.SetFromLongRect(c.in);
    EXPECT_EQ(got, c.expected);
  }
}

// A single point (1, 1, 1, 1) still counts as non-empty. Only crossed edges become the canonical
// empty value.
TEST(ShortRect, ShrinkingToEmptyStoresCanonicalEmpty) {
  SHORTRECT a = Short(0, 0, 10, 10);
  a.Intersect(Short(20, 20, 30, 30));
  EXPECT_EQ(a, EmptyShort());
  SHORTRECT b = Short(0, 0, 10, 10);
  b.Intersect(Short(5, -5, 15, 5));
  EXPECT_EQ(b, Short(5, 0, 10, 5));
  SHORTRECT c = Short(0, 0, 2, 2);
  c.Inflate(-1);
  EXPECT_EQ(c, Short(1, 1, 1, 1));
  c.Inflate(-1);
  EXPECT_EQ(c, EmptyShort());
  SHORTRECT d = Short(0, 0, 2, 2);
  d.Inflate(3);
  EXPECT_EQ(d, Short(-3, -3, 5, 5));
}

// Both containment and overlap count shared edges and corners.
TEST(ShortRect, ContainsAndIntersectsIncludeEdges) {
  SHORTRECT r = Short(0, 0, 10, 10);
  struct Case {
    SHORTPOINT p;
    int32_t expected;
  } points[] = {{{0, 0}, 1}, {{10, 10}, 1}, {{10, 0}, 1}, {{11, 5}, 0}, {{5, -1}, 0}};
  for (const Case& c : points) EXPECT_EQ(r.Contains(c.p), c.expected) << c.p.x << "," << c.p.y;
  EXPECT_EQ(r.Intersects(Short(10, 3, 20, 4)), 1);    // shared edge
  EXPECT_EQ(r.Intersects(Short(10, 10, 20, 20)), 1);  // shared corner
  EXPECT_EQ(r.Intersects(Short(11, 0, 20, 10)), 0);
}

TEST(ShortRect, ScaleRoundsAndNormalises) {
  SHORTRECT r = Short(10, 0, 20, 5);
  // Negating x gives -10 and -20, which are then reordered.
  r.Scale(-1.0, 1.0);
  EXPECT_EQ(r, Short(-20, 0, -10, 5));
  SHORTRECT h = Short(5, -5, 7, 3);
  h.Scale(0.5, 0.5);  // 2.5, -2.5, 3.5, 1.5: halves toward -infinity
  EXPECT_EQ(h, Short(2, -3, 3, 1));
}

TEST(ShortRect, OffsetWraps) {
  SHORTRECT r = Short(32760, 0, 32767, 1);
  // 32760 + 10 = 32770 wraps to -32766 in 16 bits; no clamping here.
  r.Offset(10, -1);
  EXPECT_EQ(r, Short(-32766, -1, -32759, 0));
}

TEST(LongRect, NewIsCanonicalEmpty) {
  LONGRECT r;
  EXPECT_EQ(r, Long(2147483647, 2147483647, -2147483647, -2147483647));
  EXPECT_EQ(r.IsEmpty(), 1);
  r.Extend({-3, 4});
  EXPECT_EQ(r, Long(-3, 4, -3, 4));
  r.Union(EmptyLong());
  EXPECT_EQ(r, Long(-3, 4, -3, 4));
  EXPECT_EQ(EmptyLong().GetUnion(Long(1, 2, 3, 4)), Long(1, 2, 3, 4));
}

// Converting the empty value reorders its sentinel edges, so the result is a nearly full-range
// rectangle, not an empty one.
TEST(LongRect, ConvertingEmptyValuesGivesHugeRectangles) {
  LONGRECT fromShort;
  fromShort.SetFromShortRect(EmptyShort());
  EXPECT_EQ(fromShort, Long(-32767, -32767, 32767, 32767));
  LONGRECT fromLong;
  fromLong.SetFromRect(EmptyLong());
  EXPECT_EQ(fromLong, Long(-2147483647, -2147483647, 2147483647, 2147483647));
  EXPECT_EQ(LONGRECT(LPOINT(5, 9), LPOINT(-5, 1)), Long(-5, 1, 5, 9));
  EXPECT_EQ(LONGRECT(7, 1, 3, 2), Long(3, 1, 7, 2));
}

TEST(LongRect, ClipsAndInflations) {
  struct Case {
    const char* what;
    LONGRECT got, expected;
  };
  // Copies the rectangle, applies the edit and returns the copy, so each case is one expression.
  auto op = [](LONGRECT r, auto f) {
    f(r);
    return r;
  };
  // Inflate by (2, -3) widens x by 2 and narrows y by 3. Narrowing y by 6 puts top 6 below bottom
  // 4, so the empty value is stored. Deflating by 2147483647 brings the outermost edges to 0
  // without overflow. InflateBy(1) wraps the right edge 2147483647 negative, crossing the edges.
  Case cases[] = {
      {"disjoint intersect", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Intersect(Long(20, 20, 30, 30)); }),
       EmptyLong()},
      {"overlap intersect", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Intersect(Long(5, -5, 15, 5)); }),
       Long(5, 0, 10, 5)},
      {"inflate", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Inflate({2, -3}); }), Long(-2, 3, 12, 7)},
      {"inflate to empty", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Inflate({0, -6}); }), EmptyLong()},
      {"inflate by", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.InflateBy(5); }), Long(-5, -5, 15, 15)},
      {"inflate by one", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.InflateByOne(); }), Long(-1, -1, 11, 11)},
      {"deflate to a point", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Deflate(5); }), Long(5, 5, 5, 5)},
      {"deflate to empty", op(Long(0, 0, 10, 10), [](LONGRECT& r) { r.Deflate(6); }), EmptyLong()},
      {"deflate by a vector", op(Long(0, 0, 60, 30), [](LONGRECT& r) { r.Deflate(LPOINT(10, 5)); }),
       Long(10, 5, 50, 25)},
      {"deflate a vector to empty in y", op(Long(0, 0, 60, 30), [](LONGRECT& r) { r.Deflate(LPOINT(0, 16)); }),
       EmptyLong()},
      {"deflate a vector past huge edges",
       op(Long(-2147483647, 0, 2147483647, 4), [](LONGRECT& r) { r.Deflate(LPOINT(2147483647, 1)); }),
       Long(0, 1, 0, 3)},
      {"inflate wraps", op(Long(0, 0, 2147483647, 10), [](LONGRECT& r) { r.InflateBy(1); }), EmptyLong()},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;

  // GetIntersection returns a new rectangle and leaves its receiver unchanged.
  LONGRECT a = Long(0, 0, 10, 10);
  EXPECT_EQ(a.GetIntersection(Long(20, 20, 30, 30)), EmptyLong());
  EXPECT_EQ(a.GetIntersection(Long(5, 5, 30, 30)), Long(5, 5, 10, 10));
  EXPECT_EQ(a, Long(0, 0, 10, 10));  // unchanged
  EXPECT_EQ(a.Contains({10, 0}), 1);
  EXPECT_EQ(a.Contains({0, 11}), 0);
}

// The first Extend sets all four edges to the point; later ones move only the edges the point lies
// beyond.
TEST(DoubleRect, EmptyValueAndExtend) {
  DOUBLERECT r;
  r.SetEmpty();
  EXPECT_EQ(std::bit_cast<uint64_t>(r.left), 0x7feffffffffffffbULL);
  EXPECT_EQ(std::bit_cast<uint64_t>(r.top), 0x7feffffffffffffbULL);
  EXPECT_EQ(std::bit_cast<uint64_t>(r.right), 0xffeffffffffffffbULL);
  EXPECT_EQ(std::bit_cast<uint64_t>(r.bottom), 0xffeffffffffffffbULL);
  r.Extend({1.5, -2.0});
  EXPECT_EQ(r.left, 1.5);
  EXPECT_EQ(r.top, -2.0);
  EXPECT_EQ(r.right, 1.5);
  EXPECT_EQ(r.bottom, -2.0);
  r.Extend({-1.0, 3.0});
  EXPECT_EQ(r.left, -1.0);
  EXPECT_EQ(r.bottom, 3.0);
  EXPECT_EQ(r.right, 1.5);
  EXPECT_EQ(r.top, -2.0);
}

}  // namespace
