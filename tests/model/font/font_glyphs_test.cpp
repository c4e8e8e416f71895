// Finding glyphs by name and value, removing glyphs with their references,
// the renumbering table, and generated names.
#include <memory>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/font/undo_buffer.h"
#include "model/glyph/glyph.h"
#include "tests/model/font/font_fixture.h"

namespace {

using font_test::Fill;
using font_test::MakeGlyph;
using font_test::Names;

// FindGlyph looks a name up through name_index, which lists glyph slots sorted by name with
// unnamed glyphs at the end. It returns 1 and the slot on a hit.
TEST(FontFindGlyph, NameIndexPutsUnnamedGlyphsLast) {
  FONT font;
  Fill(font, {"b", nullptr, "a"});
  font.glyphs->data[1] = new GLYPH(1);  // present but unnamed
  int32_t index = 7;
  EXPECT_EQ(1, font.FindGlyph("b", &index));
  EXPECT_EQ(0, index);
  // After the lookup the index has one entry per slot. Here that is "a" at 2, "b" at 0, then the
  // unnamed glyph at 1.
  ASSERT_EQ(3, font.name_index.size());
  EXPECT_EQ((std::vector<int32_t>{2, 0, 1}),
            std::vector<int32_t>(font.name_index.data(), font.name_index.data() + 3));
  // A missing name returns 0 and sets the index to -1. A null name, below, returns 0 and leaves
  // the index untouched.
  EXPECT_EQ(0, font.FindGlyph("c", &index));
  EXPECT_EQ(-1, index);
  index = 7;
  EXPECT_EQ(0, font.FindGlyph(nullptr, &index));
  EXPECT_EQ(7, index);
}

TEST(FontFindGlyph, IndexAndScanAgreeWithUnnamedTailAndEmptySlots) {
  FONT font;
  std::vector<std::string> names;
  // 37 and 50 share no factor, so (i*37)%50 gives each of g0 to g49 exactly once in shuffled
  // order: i=1 gives g37 and i=2 gives g24.
  for (int32_t i = 0; i < 50; i++) names.push_back("g" + std::to_string((i * 37) % 50));
  for (int32_t i = 0; i < 50; i++) {
    GLYPH* g = MakeGlyph(names[size_t(i)].c_str());
    font.glyphs->Append(&g, 1);
  }
  for (int32_t i = 0; i < 50; i++) {
    // Even i adds an empty slot and odd i an unnamed glyph. All of them follow the 50 named ones,
    // which the index must skip or sort last.
    GLYPH* g = i % 2 ? new GLYPH(1) : nullptr;  // unnamed glyphs and empty slots
    font.glyphs->Append(&g, 1);
  }
  for (int32_t i = 0; i < 50; i++) {
    int32_t viaIndex = -1, viaScan = -1;
    // The third argument picks the lookup: 1 searches through the sorted index and 0 scans the
    // slots, and both must find slot i.
    ASSERT_EQ(1, font.FindGlyph(names[size_t(i)].c_str(), &viaIndex, 1)) << names[size_t(i)];
    ASSERT_EQ(1, font.FindGlyph(names[size_t(i)].c_str(), &viaScan, 0));
    EXPECT_EQ(i, viaIndex);
    EXPECT_EQ(i, viaScan);
  }
  // A name past every other and one before every other.
  EXPECT_EQ(0, font.FindGlyph("zzz", nullptr));
  // "zzz" sorts after every name and "" before every name, so both searches end at an edge of the
  // index and miss.
  EXPECT_EQ(0, font.FindGlyph("", nullptr));
}

TEST(FontFindGlyph, DeletingGlyphsKeepsTheBuiltIndexEqualToAFreshOne) {
  // Repeated names, unnamed glyphs and glyphs on both sides of the deleted
  // range; each case deletes from a font whose index was built.
  struct CASE {
    int32_t first, last;
  };
  // The cases delete the first slot, one middle slot, a range over the unnamed slot 4, the last
  // slot, and the whole font.
  for (const CASE c : {CASE{0, 0}, CASE{3, 3}, CASE{2, 5}, CASE{8, 8}, CASE{0, 8}}) {
    FONT font;
    Fill(font, {"m", "b", "m", "a", nullptr, "z", "b", "c", "a"});
    font.glyphs->data[4] = new GLYPH(1);  // present but unnamed
    // The index is built before deleting, so DeleteGlyphs must update it rather than leave it
    // stale.
    font.BuildNameIndex();
    font.DeleteGlyphs(c.first, c.last);
    const int32_t n = font.GlyphCount();
    ASSERT_EQ(n, font.name_index.size()) << c.first << ".." << c.last;
    const std::vector<int32_t> kept(font.name_index.data(), font.name_index.data() + n);
    // A fresh build gives the reference order; equal vectors mean the updated index kept the same
    // order, ties included.
    font.BuildNameIndex();
    EXPECT_EQ(std::vector<int32_t>(font.name_index.data(), font.name_index.data() + n), kept)
        << c.first << ".." << c.last;
    for (int32_t i = 0; i < n; i++) {
      const GLYPH* g = font.GetGlyph(i);
      // Unnamed glyphs are not found by name, so they are skipped.
      if (g->name == nullptr || g->name[0] == 0) continue;
      // A repeated name may be found on any of its glyphs.
      int32_t found = -1;
      ASSERT_EQ(1, font.FindGlyph(g->name, &found, 1)) << g->name;
      EXPECT_STREQ(font.GetGlyph(found)->name, g->name);
    }
  }
}

TEST(FontFindGlyph, ComparesBytesUnsigned) {
  FONT font;
  Fill(font, {"\xe9", "e", "z"});
  int32_t index = -1;
  EXPECT_EQ(1, font.FindGlyph("\xe9", &index));
  EXPECT_EQ(0, index);
  // Byte 0xE9 sorts after every ASCII letter.
  EXPECT_EQ((std::vector<int32_t>{1, 2, 0}),
            std::vector<int32_t>(font.name_index.data(), font.name_index.data() + 3));
}

TEST(FontFindGlyph, LongNamesSortByEveryByte) {
  // Names alike in their first eight or sixteen bytes and apart after
  // them, names of exactly eight or sixteen bytes, high bytes early and
  // late, and repeats.
  const std::vector<std::string> names = {
      "uni0041.sc", "uni0041",   "uni0041.alt", "uni00410",  "uni0041.sc", "abcdefgh", "abcdefg",
      "abcdefgh\xe9", "abcdefghz", "\xe9quals",  "uni0041.alt", "abcdefgh", "a",         "uni0041.alt2",
      "glyph00000012345", "glyph000000123456", "glyph0000001234\xe9", "glyph000000123456",
      "glyph00000012345\xe9", "glyph00000012345!", "glyph0000001234", "glyph00000012345"};
  FONT font;
  for (const std::string& name : names) {
    GLYPH* g = MakeGlyph(name.c_str());
    font.glyphs->Append(&g, 1);
  }
  int32_t found = -1;
  ASSERT_EQ(1, font.FindGlyph("abcdefgh\xe9", &found));
  EXPECT_EQ(7, found);
  // By unsigned bytes, then by glyph order.
  std::vector<int32_t> expected(names.size());
  for (size_t i = 0; i < names.size(); i++) expected[i] = int32_t(i);
  // strcmp compares bytes as unsigned char, and stable_sort keeps glyph order among repeats. So
  // "abcdefgh" at 5 stays before its copy at 11.
  std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
    return std::strcmp(names[size_t(a)].c_str(), names[size_t(b)].c_str()) < 0;
  });
  ASSERT_EQ(int32_t(names.size()), font.name_index.size());
  EXPECT_EQ(expected, std::vector<int32_t>(font.name_index.data(), font.name_index.data() + names.size()));
  for (size_t i = 0; i < names.size(); i++) {
    ASSERT_EQ(1, font.FindGlyph(names[i].c_str(), &found)) << names[i];
    EXPECT_EQ(names[i], font.glyphs->data[found]->name);
  }
  // A prefix of stored names and a name falling between two neighbours ("abcdefgh" and
  // "abcdefgh\xe9") must both miss.
  EXPECT_EQ(0, font.FindGlyph("uni0041.al", nullptr));
  EXPECT_EQ(0, font.FindGlyph("abcdefgh!", nullptr));
}

TEST(FontFindGlyph, RenameDuplicatesLeavesOneOfEach) {
  FONT font;
  Fill(font, {"a", "a", "b", "a"});
  // It returns 1 when it renamed something and 0 when nothing was repeated. The first "a" keeps
  // its name and the others get .001 and .002.
  EXPECT_EQ(1, font.RenameDuplicates());
  std::vector<std::string> names = Names(font);
  std::sort(names.begin(), names.end());
  EXPECT_EQ((std::vector<std::string>{"a", "a.001", "a.002", "b"}), names);
  EXPECT_EQ(0, font.RenameDuplicates());
}

TEST(FontFindGlyph, RenameDuplicatesSkipsSuffixesInUse) {
  // Suffixes already held by other glyphs, and numbered names whose count
  // goes on from their own number, among many duplicates.
  FONT font;
  // Slot 1 already holds a.002 and slot 4 holds x.009, so the suffixes given out must step around
  // these.
  std::vector<const char*> names = {"a", "a.002", "a", "a", "x.009", "x.009", "a"};
  for (int i = 0; i < 2000; i++) names.push_back("b");
  Fill(font, names);
  EXPECT_EQ(1, font.RenameDuplicates());
  std::vector<std::string> got = Names(font);
  EXPECT_EQ("a.001", got[2]);
  // a.002 is taken, so the third "a" skips to a.003.
  EXPECT_EQ("a.003", got[3]);
  // A repeated numbered name counts on from its own number: x.009 becomes x.010.
  EXPECT_EQ("x.010", got[5]);
  EXPECT_EQ("a.004", got[6]);
  // 2000 copies of "b" keep one plain name and number the other 1999. The suffix grows past three
  // digits, up to b.1999.
  EXPECT_EQ("b.1999", got.back());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got.end(), std::adjacent_find(got.begin(), got.end()));
  EXPECT_EQ(0, font.RenameDuplicates());
}

TEST(FontFindGlyph, UnicodeLookupScansOutsideUnicodeModes) {
  FONT font;
  GLYPH* g = MakeGlyph("A", {0x41});
  font.glyphs->Append(&g, 1);
  font.unicode_table.Allocate(65536);
  // Every table entry holds 0xffff. Mode 1 ignores the table and scans the glyph values, while
  // mode 2 reads the table and so finds nothing for 0x41.
  font.unicode_table.Fill(0xffff);  // a stale table in names mode
  font.mode = 1;
  EXPECT_EQ(0, font.FindGlyphByUnicode(0x41));
  font.mode = 2;
  EXPECT_EQ(-1, font.FindGlyphByUnicode(0x41));
  // A code above 0xFFFF set through SetUnicodeMapEntry is found afterwards.
  font.SetUnicodeMapEntry(0x1F600, 0);
  EXPECT_EQ(0, font.FindGlyphByUnicode(0x1F600));
  int32_t index = 5;
  // With no glyph for the code, FindUnicode returns 0 and sets the index to -1.
  EXPECT_EQ(0, font.FindUnicode(0x42, &index));
  EXPECT_EQ(-1, index);
}

TEST(FontCollection, DeleteRangeAndRemap) {
  struct Case {
    std::vector<int32_t> before;
    int32_t first, last;
    std::vector<int32_t> after;
  } cases[] = {
      {{1, 3, 6}, 2, 4, {1, 3}},
      {{0, 5, 9, 2}, 0, 0, {4, 8, 1}},
      {{4, 4}, 4, 4, {}},
  };
  for (const Case& c : cases) {
    FONT font;
    for (int32_t e : c.before) font.collection.Append(&e, 1);
    font.CollectionDeleteRange(c.first, c.last);
    EXPECT_EQ(c.after, std::vector<int32_t>(font.collection.data, font.collection.data + font.collection.count));
  }
  FONT font;
  for (int32_t e : {0, 1, 2, 7}) font.collection.Append(&e, 1);
  const int32_t table[3] = {2, -1, 0};
  // The table maps 0 to 2 and 2 to 0, and drops 1 because it maps to -1.
  font.CollectionRemap(table, 3);  // 7 lies past the table: it names no glyph
  EXPECT_EQ((std::vector<int32_t>{2, 0}),
            std::vector<int32_t>(font.collection.data, font.collection.data + font.collection.count));
}

TEST(FontRemap, RemoveLowersLaterEntries) {
  FONT font;
  Fill(font, {"a", "b", "c", "d", "e"});
  // The table starts as the identity over the five glyphs. RemapRemove takes original indexes,
  // marks them -1 and lowers every later entry by one.
  font.StartRemap();
  font.RemapRemove(1);
  font.RemapRemove(3);
  EXPECT_EQ((std::vector<int32_t>{0, -1, 1, -1, 2}),
            std::vector<int32_t>(font.remap.data(), font.remap.data() + 5));
  // Indexes outside the table map to -1.
  EXPECT_EQ(-1, font.RemapIndex(5));
  EXPECT_EQ(-1, font.RemapIndex(-1));
  font.RemapRemove(9);  // outside the table: nothing
  // ResetRemap brings back the identity, and EndRemap drops the table, after which every lookup
  // gives -1.
  font.ResetRemap();
  EXPECT_EQ(3, font.RemapIndex(3));
  font.EndRemap();
  EXPECT_EQ(-1, font.RemapIndex(0));
}

TEST(FontDeleteGlyphs, ReferencesFollowAndComponentsBecomeOutlines) {
  FONT font;
  Fill(font, {"a", "b", "c", "d", "e"});
  // d uses b as a component; b has a square outline; e kerns with c and e.
  GLYPH* b = font.glyphs->data[1];
  NODE_BUFFER nb;
  const SHORTPOINT p[1] = {SHORTPOINT(10, 20)};
  nb->Set(1, nMOVE, p);
  b->AddNode(nb.Node());
  GLYPH* d = font.glyphs->data[3];
  d->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA component;
  component.glyphIndex = 1;
  d->components->Append(&component, 1);
  GLYPH* e = font.glyphs->data[4];
  e->kernValues = std::make_unique<EXARRAY<int16_t>>(1);
  for (int32_t right : {2, 4}) {
    const int16_t v = int16_t(right * 10);
    e->kernPairs.Append(&right, 1);
    e->kernValues->Append(&v, 1);
  }
  for (int32_t entry : {0, 1, 4}) font.collection.Append(&entry, 1);
  font_test::EventLog log(font);
  // Deleting b and c must rewrite each reference to a later glyph and remove each reference to a
  // deleted one.
  font.DeleteGlyphs(1, 2);
  EXPECT_EQ((std::vector<std::string>{"a", "d", "e"}), Names(font));
  // Two events are expected: the first is a removal, and they carry 1 and 2.
  ASSERT_EQ(2u, log.events.size());
  EXPECT_EQ(FONT_EVENT_REMOVED, log.events[0].kind);
  EXPECT_EQ(1, log.events[0].a);
  EXPECT_EQ(2, log.events[1].a);
  // d holds b's outline now, and no component.
  EXPECT_EQ(nullptr, d->components);
  ASSERT_EQ(1, d->nodeCount);
  EXPECT_EQ(SHORTPOINT(10, 20), d->GetNode(0)->Point(1, 0, 0));
  // e's pair on c is gone, its pair on itself follows it to 2.
  ASSERT_EQ(1, e->kernPairs.count);
  EXPECT_EQ(2, e->kernPairs.data[0]);
  EXPECT_EQ(40, e->kernValues->data[0]);
  // The collection loses entry 1, and 4 is lowered by the two deleted glyphs to 2.
  EXPECT_EQ((std::vector<int32_t>{0, 2}),
            std::vector<int32_t>(font.collection.data, font.collection.data + font.collection.count));
}

TEST(FontNames, GeneratedNames) {
  FONT font;
  char name[64];
  // In an empty font glyph 0 is named .notdef; once that name is taken, glyph 0 becomes "_0".
  font.MakeGlyphName(0, name, 0);
  EXPECT_STREQ(".notdef", name);
  Fill(font, {".notdef", "_5", "_6"});
  font.MakeGlyphName(0, name, 0);
  EXPECT_STREQ("_0", name);
  // A third argument of 1 writes the number in hexadecimal as _00FFh (255).
  font.MakeGlyphName(255, name, 1);
  EXPECT_STREQ("_00FFh", name);
  // _5 and _6 are taken, so the name is _7 and the number to try next, 8, is returned.
  EXPECT_EQ(8, font.MakeUniqueName(5, name, 0));
  EXPECT_STREQ("_7", name);
  struct Case {
    const char *base, *taken, *expected;
  } cases[] = {
      {"A", nullptr, "A.001"},     {"A", "A.001", "A.002"}, {"A.001", nullptr, "A.002"},
      {"B.xyz", nullptr, "B.xyz.001"}, {"C.123", nullptr, "C.124"}, {".999", nullptr, ".1000"},
  };
  for (const Case& c : cases) {
    FONT f;
    if (c.taken != nullptr) Fill(f, {c.taken});
    f.MakeSuffixedName(c.base, name);
    EXPECT_STREQ(c.expected, name) << c.base;
  }
}

TEST(FontNames, PatternIsNeverAFormatString) {
  FONT font;
  std::strcpy(font.glyph_name_pattern, "g%s%n%u%%x");
  char name[64];
  font.MakeGlyphName(12, name, 0);
  // Only %u takes the number and %% becomes a single %. %s and %n come out as plain text.
  EXPECT_STREQ("g%s%n12%x", name);
}

TEST(FontNames, UniqueNameEndsWhenEveryDrawableNumberIsTaken) {
  FONT font;
  std::vector<std::string> taken;
  for (int32_t i = 0; i <= 4100; i++) {
    GLYPH* g = MakeGlyph(("_" + std::to_string(i)).c_str());
    font.glyphs->Append(&g, 1);
  }
  // Numbers 0 to 2 are named by their reserved names while those are free.
  for (const char* reserved : {".notdef", "NULL", "CR"}) {
    GLYPH* g = MakeGlyph(reserved);
    font.glyphs->Append(&g, 1);
  }
  font.InvalidateNameIndex();
  char name[64];
  // Starting from 3, every number through 4100 is already held by a _N name, so the first free one
  // is 4101 and 4102 is returned as the next number.
  const int32_t next = font.MakeUniqueName(3, name, 0);
  EXPECT_STREQ("_4101", name);
  EXPECT_EQ(4102, next);
}

TEST(FontNames, NewGlyphTakesHalfTheEmPerMaster) {
  FONT font;
  font.info.upm = 1000;
  font.design_space->master_count = 2;
  const int32_t index = font.NewGlyph("x");
  ASSERT_EQ(0, index);
  const GLYPH* g = font.GetGlyph(0);
  ASSERT_EQ(2, g->masterCount);
  // The advance is half of 1000 units in each of the two masters, and adding the glyph marks the
  // font modified.
  EXPECT_EQ(500, g->advance[0].x);
  EXPECT_EQ(500, g->advance[1].x);
  EXPECT_EQ(1, font.modified);
}

}  // namespace
