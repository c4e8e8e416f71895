/*
 * Tests GLYPH_GUIDES, which keeps per-master guides as SHINT records (position and slant) in
 * arrays whose multiplicity is the master count, beside one extras pointer per guide holding an
 * optional name and colour. AddGuide keeps both arrays the same length, GuideAt reads one master
 * of one guide, and Forms streams guides then extras so whole objects compare by bytes. The tests
 * cover slanted offsets rounded with halves down, axis and master operations, one-master copies
 * and blends, assignment and deletion, streaming that rejects malformed records, and hit testing
 * through a VIEWPORT.
 */
#include "model/glyph/guides.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/base/bytestream.h"
#include "tests/model/stream_bytes.h"

namespace {

using stream_test::Builder;
using stream_test::Bytes;
using stream_test::Input;
using stream_test::Written;

// Goes in the VIEWPORT slot where the hidden view passes 0, and with 0 that view hits nothing even
// on a guide.
constexpr uint32_t kShowGuides = 0x40000;

// Appends a guide given per master, with an optional name.
void AddGuide(GLYPH_GUIDES& g, int32_t direction, std::vector<SHINT> perMaster,
              const char* name = nullptr, int32_t colour = -1) {
  // Resizing to the master count makes Append take exactly one record of masters values; a short
  // list is padded with default SHINTs, which are (0, 21).
  perMaster.resize(size_t(g.masters));
  g.Guides(direction)->Append(perMaster.data(), 1);
  // An unnamed guide still gets an entry, null, so the extras array stays as long as the guide
  // array and extras can be read by guide index.
  GUIDE_EXTRA* e = nullptr;
  if (name) {
    e = new GUIDE_EXTRA;
    std::strncpy(e->name, name, GUIDE_EXTRA::kNameChars);
    e->colour = colour;
  }
  g.Extras(direction).Append(&e, 1);
}

SHINT GuideAt(const GLYPH_GUIDES& g, int32_t direction, int32_t i, int32_t m) {
  const EXARRAY<SHINT>* a = g.Guides(direction);
  // The values of guide i lie side by side, one per master, so master m sits at i × multiplicity +
  // m; the product is formed in 64 bits.
  return a->data[int64_t(i) * a->multiplicity + m];
}

Bytes Forms(const GLYPH_GUIDES& g) {
  BYTESTREAM s;
  s.growable = 1;
  g.Write(s);
  g.WriteExtras(s);
  return Written(s);
}

TEST(GuidesTest, OffsetAlongASlantedGuide) {
  struct Case {
    SHINT guide;
    int32_t c;
    int32_t offset;
  } cases[] = {
      {{300, 0}, 1000, 300},  {{300, 0}, -99999, 300},
      {{300, 1763}, 1000, 476},  // 300 + ceil(176.3 - 0.5)
      {{0, -10000}, 250, -250},  // 45 degrees
      {{40, 5000}, 1, 40},       // halves go down
      {{40, 5000}, -1, 39},
      {{-32768, 32767}, 32767, 74600},  // -32768 + 107368: no 16-bit wrap
  };
  // GuideOffsetAt adds slant × c / 10000 to the position and rounds as ceil(x − 0.5): at c 1 the
  // slant 5000 adds 0.5, which becomes 0, and at c -1 the -0.5 becomes -1, giving 39.
  for (const Case& c : cases)
    EXPECT_EQ(GuideOffsetAt(c.guide, c.c), c.offset)
        << c.guide.position << "/" << c.guide.width << " at " << c.c;
}

TEST(GuidesTest, MasterOperations) {
  GLYPH_GUIDES g(2);
  AddGuide(g, 1, {{100, 0}, {200, 101}}, "base");
  AddGuide(g, 2, {{-5, 3}, {7, -3}});

  // One pair, masters 0 and 1, blended at 0.5 leaves one master: positions (100 + 200) / 2 = 150,
  // vertical (-5 + 7) / 2 = 1; the extra is a new record carrying the same name.
  std::unique_ptr<GLYPH_GUIDES> reduced = g.RemoveAxis(1, std::vector<int32_t>{0, 1}.data(), 0.5);
  ASSERT_TRUE(reduced);
  EXPECT_EQ(reduced->masters, 1);
  EXPECT_EQ(GuideAt(*reduced, 1, 0, 0), SHINT(150, 50));  // slant ceil(50.5 - 0.5)
  EXPECT_EQ(GuideAt(*reduced, 2, 0, 0), SHINT(1, 0));
  ASSERT_NE(reduced->horizontalExtras.data[0], nullptr);
  EXPECT_NE(reduced->horizontalExtras.data[0], g.horizontalExtras.data[0]);
  EXPECT_STREQ(reduced->horizontalExtras.data[0]->name, "base");
  EXPECT_EQ(reduced->verticalExtras.count, 1);
  // Master 2 does not exist in a two-master object, so the pair is refused with nullptr.
  EXPECT_EQ(g.RemoveAxis(1, std::vector<int32_t>{0, 2}.data(), 0.5), nullptr);

  // AddAxis doubles the masters, masters 2 and 3 repeating masters 0 and 1, and keeps the names.
  std::unique_ptr<GLYPH_GUIDES> grown = g.AddAxis();
  EXPECT_EQ(grown->masters, 4);
  EXPECT_EQ(GuideAt(*grown, 1, 0, 2), SHINT(100, 0));
  EXPECT_EQ(GuideAt(*grown, 1, 0, 3), SHINT(200, 101));
  EXPECT_STREQ(grown->horizontalExtras.data[0]->name, "base");

  GUIDE_EXTRA* extra = g.horizontalExtras.data[0];
  int32_t map[] = {1, 0};
  // Entry m of the map names the old master that becomes master m, applied to both directions in
  // place; the extras records stay the same objects.
  g.ReorderMasters(map);
  EXPECT_EQ(GuideAt(g, 1, 0, 0), SHINT(200, 101));
  EXPECT_EQ(GuideAt(g, 1, 0, 1), SHINT(100, 0));
  EXPECT_EQ(GuideAt(g, 2, 0, 0), SHINT(7, -3));
  EXPECT_EQ(g.horizontalExtras.data[0], extra);
}

TEST(GuidesTest, OneMasterCopy) {
  GLYPH_GUIDES g(2);
  AddGuide(g, 1, {{100, 0}, {201, 10}}, "h");
  AddGuide(g, 2, {{-10, 0}, {-21, 0}});
  GLYPH_GUIDES one(g, 1, nullptr);
  EXPECT_EQ(one.masters, 1);
  EXPECT_EQ(GuideAt(one, 1, 0, 0), SHINT(201, 10));
  EXPECT_STREQ(one.horizontalExtras.data[0]->name, "h");
  EXPECT_EQ(one.verticalExtras.data[0], nullptr);

  // Horizontal guides blend by the y weights, vertical ones by the x weights.
  WEIGHTVECTOR w(2);
  w.x[0] = 0.5, w.x[1] = 0.5;
  w.y[0] = 0.0, w.y[1] = 1.0;
  GLYPH_GUIDES blend(g, -1, &w);
  EXPECT_EQ(GuideAt(blend, 1, 0, 0), SHINT(201, 10));
  EXPECT_EQ(GuideAt(blend, 2, 0, 0), SHINT(-16, 0));  // ceil(-15.5 - 0.5)

  GLYPH_GUIDES none(g, -1, nullptr);
  EXPECT_EQ(none.horizontalGuides->count, 0);
  EXPECT_EQ(none.verticalGuides->count, 0);
}

TEST(GuidesTest, AssignEqualsAndDelete) {
  GLYPH_GUIDES g(2);
  AddGuide(g, 1, {{1, 0}, {2, 0}}, "a", 0xFF);
  AddGuide(g, 1, {{3, 0}, {4, 0}});
  AddGuide(g, 2, {{5, 0}, {6, 0}}, "v");
  EXPECT_EQ(g.Equals(g), 1);

  GLYPH_GUIDES copy(1);
  // Assign takes the source's master count and guides, so the written forms match, yet Equals
  // reports 0 because named guides compare by their extras records and the copy holds different
  // ones.
  copy.Assign(&g);
  EXPECT_EQ(copy.masters, 2);
  EXPECT_EQ(Forms(copy), Forms(g));
  EXPECT_EQ(copy.Equals(g), 0) << "named guides are equal only as the same records";

  GLYPH_GUIDES plain(2), plainCopy(2);
  AddGuide(plain, 2, {{5, 0}, {6, 0}});
  plainCopy.Assign(&plain);
  EXPECT_EQ(plainCopy.Equals(plain), 1);
  GLYPH_GUIDES oneMaster(1);
  // These two differ only in master count and hold no guides, yet they are not equal.
  EXPECT_EQ(oneMaster.Equals(GLYPH_GUIDES(2)), 0);

  // Deleting removes the guide and its extra together, so the guide with values (3, 0) and (4, 0)
  // moves to index 0 with its null extra.
  copy.DeleteHorizontal(0);
  ASSERT_EQ(copy.horizontalGuides->count, 1);
  ASSERT_EQ(copy.horizontalExtras.count, 1);
  EXPECT_EQ(GuideAt(copy, 1, 0, 1), SHINT(4, 0));
  EXPECT_EQ(copy.horizontalExtras.data[0], nullptr);
  copy.DeleteVertical(0);
  EXPECT_EQ(copy.verticalGuides->count, 0);
  EXPECT_EQ(copy.verticalExtras.count, 0);
  copy.DeleteVertical(0);  // no guide: nothing
  // A negative index also changes nothing.
  copy.DeleteHorizontal(-1);
  EXPECT_EQ(copy.horizontalGuides->count, 1);

  // Assign with null empties guides and extras but keeps the master count of 2.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.masters, 2);
  EXPECT_EQ(copy.horizontalGuides->count, 0);
  EXPECT_EQ(copy.horizontalExtras.count, 0);
}

TEST(GuidesTest, StreamRoundTrip) {
  GLYPH_GUIDES g(2);
  AddGuide(g, 1, {{100, 0}, {-2000, 1763}}, "baseline", 0x00FF00);
  AddGuide(g, 1, {{700, 0}, {720, 0}});
  AddGuide(g, 2, {{50, -10000}, {60, 0}}, std::string(40, 'n').c_str());
  BYTESTREAM s;
  s.growable = 1;
  g.Write(s);
  g.WriteExtras(s);
  Input in(Written(s));

  GLYPH_GUIDES back(2);
  AddGuide(back, 2, {{1, 1}, {1, 1}}, "replaced");
  // Read replaces the named vertical guide set up above and gives every guide read a null extra,
  // sized to the guide counts, before ReadExtras supplies any names.
  ASSERT_TRUE(back.Read(in.stream));
  ASSERT_EQ(back.horizontalGuides->count, 2);
  ASSERT_EQ(back.horizontalExtras.count, 2);
  ASSERT_EQ(back.verticalExtras.count, 1);
  EXPECT_EQ(back.horizontalExtras.data[0], nullptr);
  EXPECT_EQ(back.verticalExtras.data[0], nullptr);
  EXPECT_EQ(GuideAt(back, 1, 0, 1), SHINT(-2000, 1763));

  ASSERT_TRUE(back.ReadExtras(in.stream));
  EXPECT_EQ(in.stream.GetRemaining(), 0);
  ASSERT_NE(back.horizontalExtras.data[0], nullptr);
  EXPECT_STREQ(back.horizontalExtras.data[0]->name, "baseline");
  EXPECT_EQ(back.horizontalExtras.data[0]->colour, 0x00FF00);
  EXPECT_EQ(back.horizontalExtras.data[1], nullptr);  // only the listed guides
  // The 40-character name comes back with 31 characters.
  EXPECT_EQ(std::string(back.verticalExtras.data[0]->name), std::string(31, 'n'));

  GLYPH_GUIDES bare(1);
  AddGuide(bare, 1, {{1, 0}});
  BYTESTREAM e;
  e.growable = 1;
  // With no named guide, WriteExtras writes only two bytes, the same one twice.
  bare.WriteExtras(e);
  EXPECT_EQ(Written(e), Bytes({139, 139}));
}

TEST(GuidesTest, ReadExtrasFillsAShortExtrasArrayWithinTheGuides) {
  GLYPH_GUIDES g(1);
  AddGuide(g, 1, {{1, 0}});
  AddGuide(g, 1, {{2, 0}});
  // FreeExtras leaves the extras array shorter than the two guides, so ReadExtras must grow it to
  // the guide count.
  g.FreeExtras();
  // Number 2 addresses the second guide, so data[1] gets the record and data[0] stays null; the
  // two zeros close the horizontal and vertical lists.
  Input in(Builder().Int(2).Int(5).Str("second").Int(0).Int(0).Done());
  ASSERT_TRUE(g.ReadExtras(in.stream));
  ASSERT_EQ(g.horizontalExtras.count, 2);
  EXPECT_EQ(g.horizontalExtras.data[0], nullptr);
  EXPECT_STREQ(g.horizontalExtras.data[1]->name, "second");
}

TEST(GuidesTest, HostileRecordsChangeNothing) {
  struct Case {
    const char* what;
    bool extras;
    Bytes stream;
  } cases[] = {
      {"empty", false, {}},
      {"guide count beyond the data", false, Builder().Int(100000).Int(1).Int(2).Done()},
      {"huge guide count", false, Builder().Int(INT32_MAX).Done()},
      {"negative guide count", false, Builder().Int(-1).Int(0).Done()},
      {"second master missing", false, Builder().Int(1).Int(10).Int(0).Done()},
      {"vertical guides missing", false, Builder().Int(1).Int(10).Int(0).Int(11).Int(0).Done()},
      {"an extra for a guide that does not exist", true, Builder().Int(3).Int(1).Str("x").Int(0).Int(0).Done()},
      {"a huge index", true, Builder().Int(INT32_MAX).Int(1).Str("x").Int(0).Int(0).Done()},
      {"an extra past the vertical guides", true, Builder().Int(0).Int(2).Int(1).Str("x").Int(0).Done()},
      {"name cut short", true, Builder().Int(1).Int(1).Int(20).Int('a').Done()},
      {"no end of the vertical list", true, Builder().Int(1).Int(1).Str("x").Int(0).Done()},
  };
  // Each malformed stream must fail and leave the written form, the first extra's record and the
  // extras count as they were, so a failed read leaves no partial result.
  for (const Case& c : cases) {
    GLYPH_GUIDES g(2);
    AddGuide(g, 1, {{10, 0}, {11, 0}}, "keep");
    AddGuide(g, 1, {{20, 0}, {21, 0}});
    AddGuide(g, 2, {{30, 0}, {31, 0}});
    GUIDE_EXTRA* extra = g.horizontalExtras.data[0];
    Bytes before = Forms(g);
    Input in(c.stream);
    EXPECT_FALSE(c.extras ? g.ReadExtras(in.stream) : g.Read(in.stream)) << c.what;
    EXPECT_EQ(Forms(g), before) << c.what;
    EXPECT_EQ(g.horizontalExtras.data[0], extra) << c.what;
    EXPECT_EQ(g.horizontalExtras.count, 2) << c.what;
  }
}

TEST(GuidesTest, HitTestFollowsTheShownGuide) {
  GLYPH_GUIDES g(2);
  AddGuide(g, 1, {{100, 0}, {300, 0}});
  AddGuide(g, 1, {{500, 10000}, {500, 10000}});  // rises one unit per unit of x
  AddGuide(g, 2, {{40, 0}, {60, 0}});

  // Screen = origin + scale × design: design y 100 maps to 400 − 50 = 350, design x 40 to 10 + 20
  // = 30, and x 200 to 110.
  SCALEMAP map;
  map.scaleX = 0.5;
  map.scaleY = -0.5;
  map.originX = 10;
  map.originY = 400;
  VIEWPORT master0(0, nullptr, kShowGuides, &map, 0, 0);
  int32_t at = 0;
  // Design y 100 is screen y 350.
  EXPECT_EQ(g.HitGuide(master0, 2, SHORTPOINT(60, 351), 1, &at), 0);
  // at receives the guide's design value at the point: 100 for this level guide, and 500 + 200 =
  // 700 for the slanted one below.
  EXPECT_EQ(at, 100);
  // Screen y 353 lies three pixels off the guide and misses.
  EXPECT_EQ(g.HitGuide(master0, 2, SHORTPOINT(60, 353), 1, &at), -1);
  // The slanted guide at design x 200 is at y 700: screen (110, 50).
  EXPECT_EQ(g.HitGuide(master0, 1, SHORTPOINT(110, 49), 1, &at), 1);
  EXPECT_EQ(at, 700);
  // Vertical guides test x; any direction but 1 means vertical.
  EXPECT_EQ(g.HitGuide(master0, 1, SHORTPOINT(30, 0), 2, nullptr), 0);
  EXPECT_EQ(g.HitGuide(master0, 1, SHORTPOINT(30, 0), 7, nullptr), 0);

  VIEWPORT hidden(0, nullptr, 0, &map, 0, 0);
  // The same point right on the guide misses when the view lacks the guides flag.
  EXPECT_EQ(g.HitGuide(hidden, 2, SHORTPOINT(60, 350), 1, nullptr), -1);

  // A blending view tests the blended guide, the one it paints: y 200.
  WEIGHTVECTOR w(2);
  w.SetEqual();
  // With no scale map the point is compared in design units against the blended guides: (100 +
  // 300) / 2 = 200 horizontally and (40 + 60) / 2 = 50 for the vertical guide, so master 0's own y
  // 100 misses.
  VIEWPORT blend(-1, &w, kShowGuides, nullptr, 0, 0);
  EXPECT_EQ(g.HitGuide(blend, 0, SHORTPOINT(0, 200), 1, &at), 0);
  EXPECT_EQ(at, 200);
  EXPECT_EQ(g.HitGuide(blend, 0, SHORTPOINT(0, 100), 1, nullptr), -1);
  EXPECT_EQ(g.HitGuide(blend, 0, SHORTPOINT(50, 0), 2, nullptr), 0);
}

}  // namespace
