// Reading glyph lists, value records and whole GSUB/GPOS tables into the
// layout data: hand-made bytes for the faults, fontTools-made tables for
// the merged scripts, features and lookups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_subtables.h"
#include "model/layout/ot_tag.h"
#include "tests/model/layout/layout_fixture.h"

namespace {

using layout_test::Fixture;
using layout_test::Ids;
using layout_test::Own;

// Builds table bytes in big-endian order, as OpenType stores them; each call appends and returns
// the builder so writes chain, and the test takes the finished vector from b.
struct Bytes {
  std::vector<uint8_t> b;
  // Writes only the low 16 bits of v, high byte first, so U16(0xFFF6) lays down the two bytes of
  // int16 -10.
  Bytes& U16(uint32_t v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
    return *this;
  }
  // Splits v into its high and low halves and writes the high half first, giving four big-endian
  // bytes.
  Bytes& U32(uint32_t v) { return U16(v >> 16).U16(v & 0xFFFF); }
  // Copies exactly four characters from t, so t must hold at least four.
  Bytes& Tag(const char* t) {
    b.insert(b.end(), t, t + 4);
    return *this;
  }
};

// Reads one coverage list from offset 0 of bytes and returns its glyph ids. *code is reset to 0
// and then holds the OT_EXCEPTION code if the read throws, so a failing case still returns
// whatever the list holds after the throw. font may be null.
std::vector<int> ReadCoverage(const std::vector<uint8_t>& bytes, FONT* font, int32_t* code) {
  OT_BUFFER reader;
  reader.SetData(bytes.data(), uint32_t(bytes.size()));
  OT_COVERAGE list;
  *code = 0;
  try {
    list.Read(reader, 0, font);
  } catch (const OT_EXCEPTION& e) {
    *code = e.code;
  }
  return Ids(list);
}

TEST(OtCoverageRead, Cases) {
  FONT font(0);
  layout_test::AddGlyphs(font, {".notdef", "a", "b", "c", "d", "e"});  // glyphs 0 to 5
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<int> glyphs;
    int32_t code;
  };
  // Each byte string starts with the format word. Format 1 follows it with a count and the glyphs;
  // format 2 follows it with a range count and ranges of start, end and start coverage index. The
  // clamp case asks for 4 to 0xFFFF, but the font has six glyphs, so only 4 and 5 come back. The
  // past-end case declares 0x7FFF glyphs with room for one and expects an empty list with the
  // error.
  const Case cases[] = {
      {"format 1 keeps order and duplicates", Bytes().U16(1).U16(3).U16(4).U16(1).U16(4).b, {4, 1, 4}, 0},
      {"format 2 range", Bytes().U16(2).U16(1).U16(2).U16(4).U16(0).b, {2, 3, 4}, 0},
      {"a range ending below its start adds nothing", Bytes().U16(2).U16(2).U16(4).U16(2).U16(0).U16(1).U16(1).U16(0).b,
       {1}, 0},
      {"a range is clamped to the font's glyphs", Bytes().U16(2).U16(1).U16(4).U16(0xFFFF).U16(0).b, {4, 5}, 0},
      {"a count past the bytes fails", Bytes().U16(1).U16(0x7FFF).U16(1).b, {}, kOtErrPastEnd},
      {"an unknown format fails", Bytes().U16(3).U16(0).b, {}, kOtErrFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t code = 0;
    EXPECT_EQ(c.glyphs, ReadCoverage(c.bytes, &font, &code));
    EXPECT_EQ(c.code, code);
  }
}

TEST(OtCoverageRead, RangesWithoutFontStayWithinGlyphIds) {
  int32_t code = 0;
  // With no font there is no glyph count to clamp to. The range 0xFFF0 to 0xFFFF is read whole, 16
  // ids, so the read stays within the 16-bit glyph id space.
  const std::vector<int> ids = ReadCoverage(Bytes().U16(2).U16(1).U16(0xFFF0).U16(0xFFFF).U16(0).b, nullptr, &code);
  EXPECT_EQ(0, code);
  EXPECT_EQ(16u, ids.size());
}

// Glyph 2 is added with no name, and glyph 9 lies beyond the font's three glyphs. The list names
// both as an underscore and the index, and for glyph 2 writes that name back into the font.
TEST(OtGlyph, NamesFromTheFont) {
  FONT font(0);
  layout_test::AddGlyphs(font, {"a", "null.alt"});
  font.NewGlyph(nullptr);
  OT_COVERAGE list;
  for (int g : {0, 1, 2, 9}) list.AddGlyph(&font, g);
  EXPECT_STREQ("a", list.At(0).name);
  // Only a glyph without a name is named: "null.alt" is the user's name.
  EXPECT_STREQ("null.alt", list.At(1).name);
  EXPECT_STREQ("_2", list.At(2).name);
  EXPECT_STREQ("_2", font.GetGlyph(2)->name);
  EXPECT_STREQ("_9", list.At(3).name);
  // A glyph past the font's end keeps its own index rather than being dropped or clamped.
  EXPECT_EQ(9, list.At(3).glyph_index);
}

// WriteText takes a start, a count and a mode. The cases show mode 0 writing bare space-separated
// names, mode 2 always bracketing, and mode 1 bracketing only when more than one glyph is written.
TEST(OtCoverageText, Cases) {
  OT_DATA data;
  OT_COVERAGE one("a");
  OT_COVERAGE four("a b c d");
  OT_COVERAGE klass("a b");
  // Registers klass as class 0 of data, then names it and sets class_index so the writer can reach
  // the class through data.
  data.AddClass(&klass, false);
  std::strcpy(data.classes.data[0].name, "caps");
  klass.class_index = 0;
  struct Case {
    const char* name;
    const OT_COVERAGE* list;
    int32_t from, count, mode;
    const char* text;
  };
  // The "group of one" case asks for four glyphs from index 3 of a four-glyph list; only d
  // remains, so it is written unbracketed. A list tied to a class is written as the class name
  // when the range starts at 0, and as nothing when it starts at 4.
  const Case cases[] = {
      {"one glyph, mode 1", &one, 0, -1, 1, "a"},
      {"one glyph, mode 2", &one, 0, -1, 2, "[a]"},
      {"mode 0", &four, 0, -1, 0, "a b c d"},
      {"a group", &four, 1, 2, 1, "[b c]"},
      {"a group of one", &four, 3, 4, 1, "d"},
      {"a class from 0", &klass, 0, 4, 1, "@caps"},
      {"a class later", &klass, 4, 4, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    c.list->WriteText(out, &data, c.from, c.count, c.mode);
    EXPECT_EQ(c.text, out);
  }
}

TEST(OtValue, ReadAndWrite) {
  // Three words: 0xFFF6 is -10 as int16, then 40, then 7, which the read must leave alone.
  const std::vector<uint8_t> bytes = Bytes().U16(0xFFF6).U16(40).U16(7).b;
  OT_BUFFER reader;
  reader.SetData(bytes.data(), uint32_t(bytes.size()));
  OT_VALUE value;
  // Format 0x0005 sets bits 0 and 2, so only two fields are read and the reader advances four
  // bytes, stopping before the 7.
  value.Read(reader, 0, 0x0005);  // x placement, x advance
  EXPECT_EQ(-10, value.x_placement);
  EXPECT_EQ(40, value.x_advance);
  EXPECT_EQ(4u, reader.position);
  struct Case {
    int16_t xp, yp, xa, ya;
    const char* compact;
  };
  // The compact form is a lone number when only x advance is set, and the four-value form <xp yp
  // xa ya> otherwise.
  const Case cases[] = {{0, 0, -50, 0, "-50"}, {0, 0, 0, 30, "<0 0 0 30>"}, {5, 0, -50, 0, "<5 0 -50 0>"}};
  for (const Case& c : cases) {
    OT_VALUE v;
    v.x_placement = c.xp;
    v.y_placement = c.yp;
    v.x_advance = c.xa;
    v.y_advance = c.ya;
    std::string out;
    v.WriteCompact(out);
    EXPECT_EQ(c.compact, out);
  }
  // A value with only x_advance_device set still counts as empty, so device fields do not take
  // part in IsEmpty.
  OT_VALUE device;
  device.x_advance_device = 12;
  EXPECT_TRUE(device.IsEmpty());
}

// A LookupList of n lookups of one type, each without subtables.
std::vector<uint8_t> LookupListOf(int n, uint16_t type) {
  Bytes t;
  t.U16(0x0001).U16(0).U16(0).U16(0).U16(10);  // header: version, script, feature, lookup list at 10
  // Offsets in the lookup list count from its start. The count and n offsets take 2 + 2n bytes, so
  // every offset points at the one lookup record written after them; for n = 1000 that is 2002,
  // which fits in 16 bits.
  const uint32_t lookupAt = 2 + 2 * uint32_t(n);
  t.U16(uint16_t(n));
  for (int i = 0; i < n; i++) t.U16(uint16_t(lookupAt));
  // The shared lookup has its type, flag 0 and no subtables, so all n entries read as identical
  // lookups.
  t.U16(type).U16(0).U16(0);
  t.b[2] = 0;
  return t.b;
}

// Lookup names join a letter, s here, to a number counted from 1 and padded to three digits. The
// thousandth grows to four digits in text, while its four-byte tag keeps only "s100", the same as
// the hundredth's text.
TEST(OtRead, LookupNamesStayUniquePastTheThousandth) {
  OT_DATA data;
  std::vector<uint8_t> table = LookupListOf(1000, 1);
  data.SetData(table.data(), uint32_t(table.size()));
  data.table_kind = 2;
  ASSERT_EQ(0, data.ReadLookupList(10, nullptr));
  ASSERT_EQ(1000, data.lookups.count);
  EXPECT_STREQ("s001", data.lookups.data[0]->text);
  EXPECT_STREQ("s100", data.lookups.data[99]->text);
  EXPECT_STREQ("s1000", data.lookups.data[999]->text);
  EXPECT_EQ(0, std::memcmp("s100", data.lookups.data[999]->tag, 4));
}

TEST(OtRead, CutTableKeepsTheLookupsBefore) {
  // Lookup 0 has no subtables; lookup 1's single substitution lies past the end.
  Bytes t;
  // Header of a 30-byte table with the lookup list at 10.
  t.U16(1).U16(0).U16(0).U16(0).U16(10);
  // Offsets 6 and 12 count from the list at 10, placing the lookups at 16 and 22.
  t.U16(2).U16(6).U16(12);                 // lookup list at 10: 2 lookups
  t.U16(1).U16(0).U16(0);                  // lookup 0 at 16
  t.U16(1).U16(0).U16(1).U16(200);         // lookup 1 at 22: subtable at 222
  OT_DATA data;
  // The tag and 1000, the table's place in the file, are given so a fault can be reported against
  // them.
  data.SetData(t.b.data(), uint32_t(t.b.size()), 0x47535542 /* GSUB */, 1000);
  data.table_kind = 2;
  // The read fails on lookup 1 but keeps lookup 0, which was read whole before it.
  EXPECT_EQ(kOtErrPastEnd, data.ReadLookupList(10, nullptr));
  EXPECT_EQ(1, data.lookups.count);
  // The fault names the table by its tag and gives a file offset: the 1000 base plus a place
  // inside the 30 bytes, so it falls between 1000 and 1030.
  EXPECT_EQ(0x47535542, data.Fault().record);
  EXPECT_GE(data.Fault().offset, 1000);
  EXPECT_LE(data.Fault().offset, 1000 + int64_t(t.b.size()));
}

}  // namespace

namespace {

// Returns the index of the first feature whose tag matches, or -1 when none does. The tests use it
// to check that language systems point at features after they are reordered.
int FeaturePosition(const OT_DATA& data, const char* tag) {
  for (int32_t i = 0; i < data.features.count; i++)
    if (MatchTag(data.features.data[i]->tag, tag)) return i;
  return -1;
}

// Joins the feature tags in stored order with single spaces, so the order can be compared as one
// string.
std::string FeatureOrder(const OT_DATA& data) {
  std::string order;
  for (int32_t i = 0; i < data.features.count; i++) {
    if (i > 0) order += ' ';
    order += TagToString(data.features.data[i]->tag);
  }
  return order;
}

// Glyph order for the font fixtures; the tests use the indices directly: a is 1, b 2, c 3, f 4, i
// 5, f_i 6, a.alt 7, b.alt 8, acutecomb 9, dotbelowcomb 10.
const char* kGlyphs = ".notdef,a,b,c,f,i,f_i,a.alt,b.alt,acutecomb,dotbelowcomb";

TEST(OtReadTables, FeaturesScriptsAndLookupsOfBothTables) {
  // kern, salt and liga name no script, so feaLib puts them in every language system; mark is
  // limited to latn TRK. LIG is wrapped in an extension lookup.
  Fixture fixture(kGlyphs,
                  "languagesystem DFLT dflt;\n"
                  "languagesystem latn dflt;\n"
                  "languagesystem latn TRK;\n"
                  "lookup ALT { sub a by a.alt; } ALT;\n"
                  "lookup LIG useExtension { sub f i by f_i; } LIG;\n"
                  "feature liga { lookup LIG; } liga;\n"
                  "feature salt { lookup ALT; } salt;\n"
                  "feature kern { pos a b -40; } kern;\n"
                  "feature mark { script latn; language TRK; pos a b 10; } mark;\n");
  ASSERT_TRUE(fixture.made);
  OT_DATA data;
  // ReadBoth reads GPOS and GSUB into one OT_DATA; no font is passed, so there are no glyphs to
  // take anchors or names.
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, nullptr));
  // GPOS first: its lookups are numbered before GSUB's.
  ASSERT_EQ(4, data.lookups.count);
  EXPECT_STREQ("p001", data.lookups.data[0]->text);
  EXPECT_STREQ("p002", data.lookups.data[1]->text);
  EXPECT_STREQ("s003", data.lookups.data[2]->text);
  // The extension lookup takes the type it wraps, and its letter.
  EXPECT_STREQ("l004", data.lookups.data[3]->text);
  // The lookup reports the wrapped type, 4 for ligatures, rather than the extension type.
  EXPECT_EQ(4, data.lookups.data[3]->type);
  EXPECT_EQ(1, data.lookups.data[3]->subtables.count);
  // Features in the order of their lowest lookup: liga (lookup 3) after
  // salt (lookup 2) though feaLib lists liga first.
  EXPECT_EQ("kern mark salt liga", FeatureOrder(data));
  // latn is one script for both tables; TRK is one language system.
  ASSERT_EQ(2, data.scripts.count);
  // latn is the second of the two scripts, after DFLT.
  const OT_SCRIPT* latn = data.scripts.data[1];
  EXPECT_EQ(0, std::memcmp("latn", latn->tag, 4));
  ASSERT_EQ(1, latn->languages.count);
  const OT_LANGUAGE* trk = latn->languages.data[0];
  EXPECT_EQ(-1, trk->required_feature);
  // Language feature lists hold positions in data.features, so after the reorder they must follow
  // the new order, which FeaturePosition looks up.
  std::vector<int> features(trk->features.data, trk->features.data + trk->features.count);
  EXPECT_EQ((std::vector<int>{FeaturePosition(data, "kern"), FeaturePosition(data, "mark"),
                              FeaturePosition(data, "salt"), FeaturePosition(data, "liga")}),
            features);
  ASSERT_NE(nullptr, latn->default_language);
  EXPECT_EQ(3, latn->default_language->features.count);  // no mark
  // Every lookup is reached from some feature, and each has used equal to 1.
  for (int32_t i = 0; i < data.lookups.count; i++) EXPECT_EQ(1, data.lookups.data[i]->used);

  // Applying what was read: f i becomes f_i, a becomes a.alt.
  OT_COVERAGE in;
  // f i a, by the glyph indices of kGlyphs.
  layout_test::MakeSequence(in, nullptr, {4, 5, 1});
  OT_COVERAGE out;
  // Apply reads in and writes the result to out. The second call swaps the two lists, so lookup 3
  // turns f i into f_i, and lookup 2 then turns the remaining a into a.alt.
  data.lookups.data[3]->Apply(in, out, &data, 0);
  EXPECT_EQ((std::vector<int>{6, 1}), Ids(out));
  data.lookups.data[2]->Apply(out, in, &data, 0);
  EXPECT_EQ((std::vector<int>{6, 7}), Ids(in));
}

TEST(OtReadTables, DroppedFeaturesAreSkippedByLanguageSystems) {
  // Read the GSUB with only its first lookup known: the feature of the
  // second is dropped, and the language systems naming it pass over it.
  Fixture fixture(kGlyphs,
                  "languagesystem DFLT dflt;\n"
                  "lookup A { sub a by a.alt; } A;\n"
                  "lookup B { sub b by b.alt; } B;\n"
                  "feature ss02 { lookup B; } ss02;\n"
                  "feature ss01 { lookup A; } ss01;\n");
  ASSERT_TRUE(fixture.made);
  OT_DATA data;
  data.SetData(fixture.gsub.data(), uint32_t(fixture.gsub.size()));
  data.table_kind = 2;
  // data holds only one lookup, so a feature that refers to lookup index 1, as ss02 does through
  // B, cannot be kept.
  auto* only = new OT_LOOKUP();
  data.lookups.Append(&only, 1);
  // The header words at 4 and 6 hold the script list and feature list offsets.
  const uint16_t scriptList = data.ReadUShort(4);
  const uint16_t featureList = data.ReadUShort(6);
  // The feature list is read first, so the script list reading after it already sees ss02 gone.
  ASSERT_EQ(0, data.ReadFeatureList(featureList));
  EXPECT_EQ("ss01", FeatureOrder(data));
  ASSERT_EQ(0, data.ReadScriptList(scriptList));
  const OT_LANGUAGE* dflt = data.scripts.data[0]->default_language;
  ASSERT_NE(nullptr, dflt);
  ASSERT_EQ(1, dflt->features.count);
  // The one remaining entry is ss01's position, 0.
  EXPECT_EQ(0, dflt->features.data[0]);
}

TEST(OtReadTables, ShortSingleSubstitutionOfFormat2) {
  // Format 2 with a glyph count below the coverage: only the pairs that exist.
  Bytes t;
  // Format 2 with the coverage at offset 10, a glyph count of 2, and substitutes 30 and 31.
  t.U16(2).U16(10).U16(2).U16(30).U16(31);  // 10: format 2, coverage at +10... see below
  t.b[3] = 10;
  // The coverage at 10 lists three glyphs, one more than there are substitutes.
  t.U16(1).U16(3).U16(1).U16(2).U16(3);     // coverage at 10: glyphs 1 2 3
  OT_DATA data;
  data.SetData(t.b.data(), uint32_t(t.b.size()));
  OT_LSS_SINGLE single;
  single.Read(data, 0, nullptr);
  // The input keeps all three covered glyphs while the output has two. The written rule pairs only
  // the first two, naming glyphs as an underscore and index because no font is given.
  EXPECT_EQ((std::vector<int>{1, 2, 3}), Ids(single.input));
  EXPECT_EQ((std::vector<int>{30, 31}), Ids(single.output));
  std::string text;
  single.WriteFeatureText(text, &data);
  EXPECT_EQ("    sub [_1 _2] by [_30 _31];\n", text);
}

TEST(OtReadTables, MoreSequencesThanCoveredGlyphsFailsTheLookup) {
  Bytes t;
  // Format 1, coverage at 8, a sequence count of 2 and one sequence offset; the coverage after it
  // holds only glyph 5.
  t.U16(1).U16(8).U16(2).U16(0);  // multiple, coverage at 8, 2 sequences
  t.U16(1).U16(1).U16(5);         // coverage: glyph 5
  OT_DATA data;
  data.SetData(t.b.data(), uint32_t(t.b.size()));
  OT_LSS_MULTIPLE multiple;
  int32_t code = 0;
  try {
    multiple.Read(data, 0, nullptr);
  } catch (const OT_EXCEPTION& e) {
    code = e.code;
  }
  // A count of 2 against one covered glyph throws kOtErrSequences, and the fault also records a
  // reason code.
  EXPECT_EQ(kOtErrSequences, code);
  EXPECT_EQ(64402u, data.Fault().reason);
}

TEST(OtReadTables, PairAdjustment) {
  Fixture fixture(kGlyphs,
                  "languagesystem DFLT dflt;\n"
                  "@L = [a b];\n@R = [c f];\n"
                  "feature kern {\n"
                  "  pos a c -30;\n  pos b f <0 0 0 0>;\n"
                  "  subtable;\n"
                  "  pos @L @R -50;\n"
                  "} kern;\n");
  ASSERT_TRUE(fixture.made);
  OT_DATA data;
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, nullptr));
  ASSERT_EQ(1, data.lookups.count);
  OT_LOOKUP* kern = data.lookups.data[0];
  ASSERT_EQ(2, kern->subtables.count);
  // The zero pair is dropped; the class pair keeps only second class 1.
  auto* glyphs = static_cast<OT_LSP_PAIR*>(kern->subtables.data[0]);
  EXPECT_EQ(1, glyphs->pairs.count);
  auto* classes = static_cast<OT_LSP_PAIR*>(kern->subtables.data[1]);
  ASSERT_EQ(1, classes->pairs.count);
  EXPECT_EQ((std::vector<int>{1, 2}), Ids(classes->pairs.data[0]->first));
  EXPECT_EQ((std::vector<int>{3, 4}), Ids(classes->pairs.data[0]->second));
  // Positions: a c takes the glyph pair, b c the class pair, c a nothing.
  OT_COVERAGE sequence;
  // a c b c a.
  layout_test::MakeSequence(sequence, nullptr, {1, 3, 2, 3, 1});
  std::vector<OT_PREVIEW_POSITION> records(5);
  // Each record starts with its glyph and zero values, and ApplyPositions adds adjustments into
  // them.
  for (int i = 0; i < 5; i++) records[size_t(i)] = {sequence.At(i).glyph_index, 0, 0, 0, 0};
  kern->ApplyPositions(sequence, records.data(), &data, 0);
  std::vector<int> advances;
  for (const auto& r : records) advances.push_back(r.x_advance);
  // a before c gets -30 from the first subtable, not the class pair's -50, so the earlier subtable
  // decides. b before c gets -50, while c before a and the final a get nothing. The value lands on
  // the first glyph of each pair.
  EXPECT_EQ((std::vector<int>{-30, 0, -50, 0, 0}), advances);
}

// Base a has no anchor for the bottom class while base b has both, which lets the tests check that
// the absent one keeps its slot.
const char* kMarkFea =
    "languagesystem DFLT dflt;\n"
    "markClass acutecomb <anchor 250 0> @TOP;\n"
    "markClass dotbelowcomb <anchor 100 0> @BOTTOM;\n"
    "feature mark {\n"
    "  pos base a <anchor 250 500> mark @TOP <anchor NULL> mark @BOTTOM;\n"
    "  pos base b <anchor 260 510> mark @TOP <anchor 90 -10> mark @BOTTOM;\n"
    "} mark;\n";

// Number of anchors on a glyph, 0 when the glyph or its anchor set does not exist.
int AnchorCount(const FONT& font, int glyph) {
  const GLYPH* g = font.GetGlyph(glyph);
  return g != nullptr && g->anchors != nullptr ? g->anchors->anchors.count : 0;
}

TEST(OtReadTables, MarkToBaseAnchors) {
  Fixture fixture(kGlyphs, kMarkFea);
  ASSERT_TRUE(fixture.made);
  FONT font(0);
  // Same order as kGlyphs, so the indices in the tables match the font's glyphs.
  layout_test::AddGlyphs(font, {".notdef", "a", "b", "c", "f", "i", "f_i", "a.alt", "b.alt", "acutecomb", "dotbelowcomb"});
  OT_DATA data;
  // Passing the font makes the read add the anchors to its glyphs.
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, &font));
  ASSERT_EQ(1, data.lookups.count);
  auto* marks = static_cast<OT_LSP_MARKTOBASE*>(data.lookups.data[0]->subtables.data[0]);
  ASSERT_EQ(2, marks->class_count);
  // a has no anchor for the bottom class: its offset 0 is no anchor.
  EXPECT_EQ(1, AnchorCount(font, 1));
  // Anchors on bases are named by mark class, mark0 for the first; the mark glyph's own anchor
  // carries an underscore before the same name.
  EXPECT_STREQ("mark0", font.GetGlyph(1)->anchors->anchors.data[0].name);
  EXPECT_EQ(2, AnchorCount(font, 2));
  // Two bases by two classes, stored base by base. Slot 1 is a's bottom slot, read from an offset
  // of 0, and slot 3 is b's bottom anchor at x 90.
  ASSERT_EQ(4, marks->base_anchors.count);
  EXPECT_EQ(-2, marks->base_anchors.data[1].x.contourPoint);
  EXPECT_EQ(90, marks->base_anchors.data[3].x.value);
  const OTANCHOR& top = font.GetGlyph(9)->anchors->anchors.data[0];
  EXPECT_STREQ("_mark0", top.name);
  // The mark anchor has the same x, 250, in the first and the last master.
  EXPECT_EQ(250, top.positions[0].x);
  EXPECT_EQ(250, top.positions[OTANCHOR::kMasters - 1].x);

  // A second read of the same GPOS adds no anchors.
  OT_DATA again;
  ASSERT_EQ(0, layout_test::ReadBoth(again, fixture, &font));
  EXPECT_EQ(1, AnchorCount(font, 1));
  EXPECT_EQ(2, AnchorCount(font, 2));
  EXPECT_EQ(1, AnchorCount(font, 9));
}

TEST(OtReadTables, AnchorListsStayAlignedWithMissingGlyphs) {
  Fixture fixture(kGlyphs, kMarkFea);
  ASSERT_TRUE(fixture.made);
  FONT font(0);
  // b, acutecomb and dotbelowcomb are not in the font.
  layout_test::AddGlyphs(font, {".notdef", "a"});  // b and the marks are missing
  OT_DATA data;
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, &font));
  auto* marks = static_cast<OT_LSP_MARKTOBASE*>(data.lookups.data[0]->subtables.data[0]);
  // Marks and bases that are not in the font still keep their records, so slot 2 is still b's top
  // anchor at x 260; only a, which is in the font, gets an anchor.
  EXPECT_EQ(2, marks->mark_records.count);
  ASSERT_EQ(4, marks->base_anchors.count);
  EXPECT_EQ(260, marks->base_anchors.data[2].x.value);
  EXPECT_EQ(1, AnchorCount(font, 1));
}

TEST(OtReadTables, CursiveAnchors) {
  Fixture fixture(kGlyphs,
                  "languagesystem DFLT dflt;\n"
                  "feature curs { pos cursive a <anchor 100 200> <anchor NULL>;"
                  " pos cursive b <anchor NULL> <anchor 300 40>; } curs;\n");
  ASSERT_TRUE(fixture.made);
  FONT font(0);
  layout_test::AddGlyphs(font, {".notdef", "a", "b"});
  OT_DATA data;
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, &font));
  auto* cursive = static_cast<OT_LSP_CURSIVE*>(data.lookups.data[0]->subtables.data[0]);
  ASSERT_EQ(2, cursive->entry_exit.count);
  std::string text;
  // A null anchor is written as 0.
  WriteAnchor(cursive->entry_exit.data[0].entry, text);
  text += ", ";
  WriteAnchor(cursive->entry_exit.data[0].exit, text);
  EXPECT_EQ("100 200, 0", text);
  EXPECT_EQ(1, AnchorCount(font, 1));
  // a's entry-only anchor and b's exit-only anchor differ in the underscore prefix and in the
  // number, which follows the record: 0 for a, 1 for b.
  EXPECT_STREQ("cursive0", font.GetGlyph(1)->anchors->anchors.data[0].name);
  EXPECT_STREQ("_cursive1", font.GetGlyph(2)->anchors->anchors.data[0].name);
}

}  // namespace

namespace {

// A chaining context subtable of format 3 with backtrack [1] [2], input
// [3] and lookahead [4], one record (0, lookup 0).
std::vector<uint8_t> ChainFormat3() {
  // Offsets count from the subtable start. The word at 22 only pads, so the four one-glyph
  // coverages begin at 24, each 6 bytes apart.
  Bytes u;
  u.U16(3);                          // 0 format
  u.U16(2).U16(24).U16(30);          // 2 backtrack: [1] at 24, [2] at 30
  u.U16(1).U16(36);                  // 8 input: [3]
  u.U16(1).U16(42);                  // 12 lookahead: [4]
  // One record: sequence index 0, lookup 0.
  u.U16(1).U16(0).U16(0);            // 16 one record
  u.U16(0);                          // 22 padding
  u.U16(1).U16(1).U16(1);            // 24
  u.U16(1).U16(1).U16(2);            // 30
  u.U16(1).U16(1).U16(3);            // 36
  u.U16(1).U16(1).U16(4);            // 42
  return u.b;
}

TEST(OtContextRead, ChainCases) {
  struct Case {
    const char* name;
    uint32_t flags;
    std::vector<int> nearest;  // the backtrack list stored first
  };
  // Bit 0 of data.flags chooses the stored order of the backtrack coverages. With it clear, table
  // order keeps [1] first; with it set, the order is reversed and [2] comes first.
  const Case cases[] = {{"table order", 0, {1}}, {"reversed by flag bit 0", 1, {2}}};
  const std::vector<uint8_t> bytes = ChainFormat3();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    data.flags = c.flags;
    data.SetData(bytes.data(), uint32_t(bytes.size()));
    OT_LSS_CHAINED_CONTEXT chain;
    chain.Read(data, 0, nullptr);
    ASSERT_EQ(1, chain.rules.count);
    const OT_CONTEXT* rule = chain.rules.data[0];
    ASSERT_EQ(2, rule->backtrack.count);
    EXPECT_EQ(c.nearest, Ids(*rule->backtrack.data[0]));
    EXPECT_EQ(1, rule->input.count);
    EXPECT_EQ(1, rule->lookahead.count);
    EXPECT_EQ(1, rule->records.count);
  }
  // Formats 1 and 2 of chaining keep no rules and never apply.
  for (uint16_t format : {1, 2}) {
    // Minimal bytes of format 1 or 2, with zero counts and offsets.
    const std::vector<uint8_t> other = Bytes().U16(format).U16(0).U16(0).U16(0).b;
    OT_DATA data;
    data.SetData(other.data(), uint32_t(other.size()));
    OT_LSS_CHAINED_CONTEXT chain;
    chain.Read(data, 0, nullptr);
    EXPECT_EQ(0, chain.rules.count);
  }
}

TEST(OtContextRead, ContextFormatsMatchHarfBuzz) {
  // Contextual rules made by feaLib, applied to sequences, against hb-shape
  // of the same font with only calt on.
  const char* names = ".notdef,a,b,c,f,i";
  // S and M are the nested lookups; calt's anonymous chaining lookup comes third.
  Fixture fixture(names,
                  "languagesystem DFLT dflt;\n"
                  "lookup S { sub a by b; sub f by i; } S;\n"
                  "lookup M { sub c by a c; } M;\n"
                  "feature calt { sub [a b]' lookup S c' lookup M f; sub c f' lookup S i; } calt;\n");
  ASSERT_TRUE(fixture.made);
  OT_DATA data;
  ASSERT_EQ(0, layout_test::ReadBoth(data, fixture, nullptr));
  ASSERT_EQ(3, data.lookups.count);
  const OT_LOOKUP* calt = data.lookups.data[2];
  // Type 6 is chaining context substitution.
  EXPECT_EQ(6, calt->type);
  const char* samples[] = {"acf", "bcf", "acfi", "cfi", "aacfcfi", "ca", "f"};
  for (const char* sample : samples) {
    SCOPED_TRACE(sample);
    // Needs hb-shape on the PATH. With names and positions turned off, it prints glyph ids such as
    // [1|2|3].
    const std::string command = std::string("hb-shape --no-clusters --no-glyph-names --no-positions --features=-kern,+calt ") +
                                fixture.FontPath() + " " + sample;
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(nullptr, pipe);
    char buffer[512] = {};
    // One byte is left for the zero from the buffer's initializer, so strchr and strtol stop
    // inside the buffer.
    const size_t n = std::fread(buffer, 1, sizeof buffer - 1, pipe);
    ::pclose(pipe);
    // [1|2|3]
    std::vector<int> expected;
    char* p = std::strchr(buffer, '[');
    ASSERT_NE(nullptr, p);
    while (p < buffer + n && *p != ']') expected.push_back(int(std::strtol(p + 1, &p, 10)));
    OT_COVERAGE in;
    // Each letter's index in "?abcfi" is its glyph id, with ? filling index 0 for .notdef; samples
    // may use only these letters.
    for (const char* c = sample; *c != 0; c++) in.AddGlyph(nullptr, int(std::strchr("?abcfi", *c) - "?abcfi"));
    OT_COVERAGE out;
    // Lookup 2 is calt.
    data.lookups.data[2]->Apply(in, out, &data, 0);
    EXPECT_EQ(expected, Ids(out));
  }
}

}  // namespace

namespace {

TEST(OtContextRead, ContextFormats) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::vector<std::vector<std::vector<int>>> rules;  // per rule, per input position, the glyphs
  };
  // Format 1: the coverage at 10 holds 7 and 8, and rule set 0 at 18 has one rule at 22 with three
  // glyphs, inputs 9 and 10, and one record. The rule's first position is its set's coverage
  // glyph, 7. Format 2: the classes at 12 give glyph 5 class 1 and glyph 6 class 2. Set 0 has a
  // rule of classes 0 then 2, and set 1 a rule of class 1 alone. Class 0 gets no glyphs, so its
  // position is empty.
  const Case cases[] = {
      {"format 1: the covered glyph, then the rule's glyphs",
       Bytes().U16(1).U16(10).U16(1).U16(18).U16(0).U16(1).U16(2).U16(7).U16(8)
           .U16(1).U16(4).U16(3).U16(1).U16(9).U16(10).U16(1).U16(0).b,
       {{{7}, {9}, {10}}}},
      {"format 2: class 0 is empty unless listed",
       Bytes().U16(2).U16(0).U16(12).U16(2).U16(22).U16(36)
           .U16(1).U16(5).U16(2).U16(1).U16(2)
           .U16(1).U16(4).U16(2).U16(1).U16(2).U16(0).U16(0)
           .U16(1).U16(4).U16(1).U16(0).b,
       {{{}, {6}}, {{5}}}},
      {"format 3: one rule of coverages",
       Bytes().U16(3).U16(2).U16(1).U16(14).U16(20).U16(0).U16(0).U16(1).U16(1).U16(3).U16(1).U16(1).U16(4).b,
       {{{3}, {4}}}},
      {"another format: no rules", Bytes().U16(4).U16(0).b, {}},
  };
  // In the format 3 case, the two coverages at 14 and 20 hold glyphs 3 and 4, one per input
  // position.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OT_DATA data;
    data.SetData(c.bytes.data(), uint32_t(c.bytes.size()));
    OT_LSS_CONTEXT context;
    context.Read(data, 0, nullptr);
    std::vector<std::vector<std::vector<int>>> rules;
    for (int32_t r = 0; r < context.rules.count; r++) {
      std::vector<std::vector<int>> positions;
      for (int32_t k = 0; k < context.rules.data[r]->input.count; k++)
        positions.push_back(Ids(*context.rules.data[r]->input.data[k]));
      rules.push_back(positions);
      // Only chaining rules carry backtrack; plain context leaves it empty in every format.
      EXPECT_EQ(0, context.rules.data[r]->backtrack.count);
    }
    EXPECT_EQ(c.rules, rules);
  }
}

}  // namespace

namespace {

TEST(OtNaming, SingleSubstitutionOutputs) {
  struct Case {
    const char* name;
    std::vector<const char*> glyphs;  // glyph 0 is the input, the last the unnamed output
    const char* made;
  };
  // The name tries the input's name cut at each dot in turn, followed by the tag: a.smcp first,
  // and when that exists, a.alt followed by _smcp. An output with a real name keeps it, but one
  // named as underscore and index counts as unnamed.
  const Case cases[] = {
      {"a gives a.smcp", {"a", ""}, "a.smcp"},
      {"a.alt gives a.smcp", {"a.alt", ""}, "a.smcp"},
      {"a.alt gives a.alt_smcp when a.smcp exists", {"a.alt", "a.smcp", ""}, "a.alt_smcp"},
      {"a.alt.ss01 walks its later dots", {"a.alt.ss01", "a.smcp", ""}, "a.alt_smcp"},
      {"an output with a name of its own keeps it", {"a", "b"}, "b"},
      {"an output named _7 is automatic", {"a", "_7"}, "a.smcp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FONT font(0);
    // An empty name makes an unnamed glyph.
    for (const char* name : c.glyphs) font.NewGlyph(name[0] != 0 ? name : nullptr);
    const int out = int(c.glyphs.size()) - 1;
    OT_LSS_SINGLE single;
    single.input.AddGlyph(nullptr, 0);
    single.output.AddGlyph(nullptr, out);
    // The output glyph is renamed in the font.
    single.NameOutputGlyphs(nullptr, "smcp", &font, nullptr);
    EXPECT_STREQ(c.made, font.GetGlyph(out)->name);
  }
}

TEST(OtNaming, Ligatures) {
  FONT font(0);
  layout_test::AddGlyphs(font, {"f", "i"});
  font.NewGlyph(nullptr);  // 2: the ligature f i
  font.NewGlyph(nullptr);  // 3: an unnamed component
  font.NewGlyph(nullptr);  // 4: the ligature f and glyph 3
  OT_LSS_LIGATURE lig;
  lig.ligatures.AddGlyph(nullptr, 2);
  lig.ligatures.AddGlyph(nullptr, 4);
  // Own appends a new list to lig.components and returns it. Component lists pair with the
  // ligatures in the same order, so glyph 2 takes f i and glyph 4 takes f and glyph 3.
  layout_test::MakeSequence(*Own(lig.components, new OT_COVERAGE()), nullptr, {0, 1});
  layout_test::MakeSequence(*Own(lig.components, new OT_COVERAGE()), nullptr, {0, 3});
  lig.NameOutputGlyphs(nullptr, "liga", &font, nullptr);
  EXPECT_STREQ("f_i", font.GetGlyph(2)->name);
  // A ligature with an unnamed component gets no name.
  EXPECT_EQ(nullptr, font.GetGlyph(4)->name);
}

TEST(OtNaming, MutuallyReferringContextsEnd) {
  FONT font(0);
  layout_test::AddGlyphs(font, {"a"});
  font.NewGlyph(nullptr);
  OT_DATA data;
  OT_LOOKUP* names[3];
  for (int i = 0; i < 3; i++) {
    names[i] = new OT_LOOKUP();
    // Lookups 0 and 1 are chaining context, type 6, and lookup 2 is a single substitution.
    names[i]->type = uint16_t(i < 2 ? 6 : 1);
    data.lookups.Append(&names[i], 1);
  }
  // Lookups 0 and 1 refer to each other and to lookup 2, a single
  // substitution a -> glyph 1.
  for (int i = 0; i < 2; i++) {
    auto* chain = Own<OT_LOOKUP_SUBTABLE>(names[i]->subtables, new OT_LSS_CHAINED_CONTEXT());
    OT_CONTEXT* rule = static_cast<OT_LSS_CHAINED_CONTEXT*>(chain)->AddRule();
    // Each record is a sequence index and a lookup index: lookup 0 calls 1, lookup 1 calls 0, and
    // both call 2.
    const OT_CONTEXT::RECORD records[] = {{0, uint16_t(1 - i)}, {0, 2}};
    rule->records.Append(records, 2);
  }
  auto* single = static_cast<OT_LSS_SINGLE*>(Own<OT_LOOKUP_SUBTABLE>(names[2]->subtables, new OT_LSS_SINGLE()));
  single->input.AddGlyph(nullptr, 0);
  single->output.AddGlyph(nullptr, 1);
  // Naming starts from lookup 0's subtable and follows its records. The loop between 0 and 1 must
  // end, lookup 2 still names glyph 1 from a and the ss01 tag, and data.applying is left empty
  // afterwards.
  names[0]->subtables.data[0]->NameOutputGlyphs(&data, "ss01", &font, nullptr);
  EXPECT_STREQ("a.ss01", font.GetGlyph(1)->name);
  EXPECT_EQ(0, data.applying.count);
}

}  // namespace
