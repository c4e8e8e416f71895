/*
 * Exercises GLYPH_COLLECTION, which copies glyphs with AddGlyph, writes them with Write into a
 * block (header, name list, then each record with its trailer) and rebuilds them with Read against
 * a destination font. On write, component and kerning references to glyphs in the collection
 * become GLYPH_COLLECTION_SELF plus a position, references to other glyphs become indexes into the
 * name list, and a composite gets a decomposed copy after it. On read, glyphs still referring to
 * collection members are listed in pending, and Resolve maps name references into the destination.
 * A refused block leaves the glyphs already held and records why in readError. ReadPlain reads a
 * shorter older block and leaves references as written.
 */
#include "model/font/glyph_collection.h"

#include <gtest/gtest.h>

#include "model/base/read_reasons.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/glyph/guides.h"
#include "model/glyph/hints.h"
#include "model/base/bytestream.h"
#include "model/base/strings.h"
#include "tests/model/glyph/glyph_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;
using glyph_test::AddSquare;

// Arbitrary module tokens: a reader whose token differs from the block's treats the block as
// coming from another program, as the foreign-composite test shows.
constexpr int32_t kToken = 0x5a17c0de;
constexpr int32_t kOtherToken = 0x0badf00d;

Bytes Take(const BYTESTREAM& s) { return Bytes(s.GetStart(), s.GetStart() + s.GetLength()); }

// Encodes with BYTESTREAM::WriteInt itself, whose length depends on the value (the tokens take
// five bytes), so expected blocks and byte offsets are built with it rather than counted by hand.
Bytes Ints(std::initializer_list<int32_t> values) {
  BYTESTREAM s;
  s.growable = 1;
  for (int32_t v : values) s.WriteInt(v);
  return Take(s);
}

// Appends b to a copy of a, so blocks can be assembled from header, record and trailer parts.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A glyph with a square of side s at x (master k shifted by 10 k) and the
// advance 500.
GLYPH* Square(int32_t masters, const char* name, int32_t x, int32_t s = 100) {
  GLYPH* g = new GLYPH(masters);
  g->SetName(name, 0);
  AddSquare(*g, x, 0, s);
  // The same advance in every master; the box itself comes from AddSquare.
  for (int32_t k = 0; k < masters; k++) g->advance[k] = SHORTPOINT(500, 0);
  return g;
}

void AddComponentRef(GLYPH* g, int32_t index, int32_t dx) {
  // Creates the component list on first use; dx becomes the shift in every master.
  if (g->components == nullptr) g->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA c;
  c.glyphIndex = index;
  for (int32_t k = 0; k < g->masterCount; k++) c.shift[k] = SHORTPOINT(dx, 0);
  g->components->Append(&c, 1);
}

void AddPair(GLYPH* g, int32_t right, int32_t value) {
  // Kerning values are stored as one row of masterCount entries per pair, so pair p in master k
  // sits at p * masterCount + k, the indexing the kerning test relies on.
  if (g->kernValues == nullptr) g->kernValues = std::make_unique<EXARRAY<int16_t>>(g->masterCount);
  g->kernPairs.Append(&right, 1);
  std::vector<int16_t> row(size_t(g->masterCount), int16_t(value));
  g->kernValues->Append(row.data(), 1);
}

void SetProgram(GLYPH* g, std::initializer_list<uint8_t> bytes) {
  // Replaces any program with a copy of the given bytes and records their count.
  g->ttProgram.reset(new uint8_t[bytes.size()]);
  std::memcpy(g->ttProgram.get(), bytes.begin(), bytes.size());
  g->ttProgramLength = int32_t(bytes.size());
}

struct Font {
  FONT font{0};
  // upm becomes the unit count written into the header and compared when reading.
  explicit Font(int32_t upm = 1000) { font.info.upm = uint16_t(upm); }
  int32_t Add(GLYPH* g) {
    font.glyphs->Append(&g, 1);
    // Returns the new glyph's index in the font, which the tests use as a component or kerning
    // target.
    return font.glyphs->count - 1;
  }
  GLYPH* operator[](int32_t i) { return font.glyphs->data[i]; }
};

Bytes WriteBlock(GLYPH_COLLECTION& c, const FONT* source, int32_t token = kToken) {
  int32_t n = -1;
  // Write hands back the block and reports its length through n; it also changes the collection,
  // inserting decomposed copies and freeing the name list, which several tests inspect afterwards.
  std::unique_ptr<uint8_t[]> block = c.Write(&n, token, source);
  EXPECT_NE(block, nullptr);
  return Bytes(block.get(), block.get() + n);
}

Bytes RecordBytes(const GLYPH_COLLECTION& c, int32_t i) {
  BYTESTREAM s;
  s.growable = 1;
  // A single record without header or trailer, used to hand-build blocks and to compare records
  // byte for byte.
  c.WriteGlyphRecord(s, i);
  return Take(s);
}

int32_t ReadBlock(GLYPH_COLLECTION& c, const Bytes& b, const FONT* destination,
                  int32_t token = kToken) {
  // token is the reader's own module token, compared with the one stored in the block.
  return c.Read(b.data(), int32_t(b.size()), token, destination);
}

int32_t ComponentCount(const GLYPH* g) { return g->components ? g->components->count : 0; }

// ---- Block layout ----

TEST(GlyphCollection, EmptyCollectionWritesMasterCountOneAndNoRecords) {
  GLYPH_COLLECTION c;
  // H1 0, H2 1, H3 the token, H4 0 and H5 0 without a font, H6 0.
  const Bytes expected = Bytes{139, 140} + Ints({kToken}) + Bytes{139, 139, 139};
  EXPECT_EQ(WriteBlock(c, nullptr), expected);

  GLYPH_COLLECTION read;
  // A block without records reads back even without a destination font.
  EXPECT_EQ(ReadBlock(read, expected, nullptr), GLYPH_COLLECTION_OK);
  EXPECT_EQ(read.glyphs.count, 0);
}

// One glyph named "a" without nodes, advance 500, Unicode 0x61: every byte
// of the record and its trailer.
TEST(GlyphCollection, GoldenBlockOfOneGlyph) {
  Font f(1000);
  GLYPH* a = new GLYPH(1);
  a->SetName("a", 0);
  a->AddUnicode(0x61);
  a->advance[0] = SHORTPOINT(500, 0);
  f.Add(a);
  GLYPH_COLLECTION c;
  c.AddGlyph(a, 97);

  // Records 1, masters 1, module token, font token, units 1000, then the name count 0.
  const Bytes header = Ints({1, 1, kToken, GlyphCollectionFontToken(&f.font), 1000, 0});
  const Bytes snapshot = Bytes{1, 9, 7, 1} +       // signature
                         Bytes{1, 140, 'a'} +      // name
                         Bytes{8, 140, 139, 139} + // outline: 1 master, 0 bytes, 0 nodes
                         Bytes{2, 248, 136, 139} + // advances (500, 0)
                         Bytes{15};
  const Bytes record = Ints({97}) + snapshot +
                       Bytes{0, 0} +              // no links, no mask
                       Bytes{1, 236} +            // one Unicode value, 0x61
                       Bytes{139, 139, 139, 139} + // mark, custom data, note, dictionary
                       Bytes{0, 0} +              // no anchors, no image
                       Ints({int32_t(0xC0000004u)}) +
                       Bytes{139, 139, 0};        // no bitmaps, no sketch, no guides
  // The trailer starts with the number of values after it: 5 for one master.
  const Bytes trailer = Ints({5, -1, -32000, 0, 0, 0});
  EXPECT_EQ(WriteBlock(c, &f.font), header + record + trailer);
}

TEST(GlyphCollection, HeaderReadsTheFirstFieldsOnly) {
  Font f(2048);
  GLYPH_COLLECTION c;
  // A two-master glyph at cell 5 in a 2048-unit font, so each header field has a distinct value.
  c.AddGlyph(f[f.Add(Square(2, "a", 0))], 5);
  const Bytes block = WriteBlock(c, &f.font);
  GLYPH_COLLECTION_HEADER h;
  ASSERT_EQ(GLYPH_COLLECTION::ReadHeader(block.data(), int32_t(block.size()), h),
            GLYPH_COLLECTION_OK);
  EXPECT_EQ(h.records, 1);
  EXPECT_EQ(h.masters, 2);
  EXPECT_EQ(h.moduleToken, kToken);
  EXPECT_EQ(h.fontToken, GlyphCollectionFontToken(&f.font));
  EXPECT_EQ(h.units, 2048);
  // A header of five-byte values takes more than 16 bytes; it is still read
  // (record count 5000 needs the block to be long enough).
  Bytes big = Ints({5000, 1, kToken, kOtherToken, 1000});
  EXPECT_GT(big.size(), 16u);
  // The 5000 padding bytes let a record count of 5000 pass the check that the records fit the
  // block, the check a count of 1000000 fails among the hostile cases.
  big.resize(big.size() + 5000, 139);
  ASSERT_EQ(GLYPH_COLLECTION::ReadHeader(big.data(), int32_t(big.size()), h), GLYPH_COLLECTION_OK);
  EXPECT_EQ(h.records, 5000);
  EXPECT_EQ(h.units, 1000);
  // Never past the given length.
  EXPECT_EQ(GLYPH_COLLECTION::ReadHeader(big.data(), 12, h), GLYPH_COLLECTION_TRUNCATED);
  EXPECT_EQ(GLYPH_COLLECTION::ReadHeader(nullptr, 10, h), GLYPH_COLLECTION_NO_BLOCK);
}

// ---- Tokens ----

TEST(GlyphCollection, TokensAreRandomPerProcessAndFontNotAddresses) {
  // The module token is nonzero and stays the same for the whole process.
  const int32_t module = GlyphCollectionModuleToken();
  EXPECT_NE(module, 0);
  EXPECT_EQ(GlyphCollectionModuleToken(), module);
  Font a, b;
  const int32_t ta = GlyphCollectionFontToken(&a.font);
  EXPECT_NE(ta, 0);
  EXPECT_EQ(GlyphCollectionFontToken(&a.font), ta);
  // Two fonts get different tokens, and a token does not equal the low 32 bits of the font's
  // address.
  EXPECT_NE(GlyphCollectionFontToken(&b.font), ta);
  EXPECT_NE(uint32_t(ta), uint32_t(reinterpret_cast<uintptr_t>(&a.font)));
  // No font gives 0, the value a block written without a font holds.
  EXPECT_EQ(GlyphCollectionFontToken(nullptr), 0);
}

// ---- Round trip of every part ----

GLYPH* Rich(int32_t m) {
  // Fills every part a record carries, with values that differ per master, so a shift between
  // masters would show after the round trip.
  GLYPH* g = Square(m, "rich", 10, 300);
  for (int32_t k = 0; k < m; k++) g->advance[k] = SHORTPOINT(600 + k, 20 * k);
  g->hints = std::make_unique<GLYPH_HINTS>(m);
  std::vector<SHINT> hint(size_t(m), SHINT(100, 50));
  g->hints->horizontalHints->Append(hint.data(), 1);
  g->hints->verticalLinks.reset(new EXARRAY<HLINK>());
  HLINK link(0, 2);
  g->hints->verticalLinks->Append(&link, 1);
  g->guides = std::make_unique<GLYPH_GUIDES>(m);
  std::vector<SHINT> guide(size_t(m), SHINT(300, 0));
  g->guides->verticalGuides->Append(guide.data(), 1);
  GUIDE_EXTRA* extra = new GUIDE_EXTRA;
  std::strcpy(extra->name, "stem");
  g->guides->verticalExtras.Append(&extra, 1);
  g->anchors = std::make_unique<GLYPH_ANCHORS>();
  OTANCHOR anchor;
  std::strcpy(anchor.name, "top");
  anchor.x.value = 250;
  anchor.y.value = 700;
  for (int32_t k = 0; k < m; k++) anchor.positions[k] = {250 + k, 700 - k};
  g->anchors->anchors.Append(&anchor, 1);
  g->mask = std::make_unique<CONTOUR>(m);
  AddSquare(*g->mask, 0, 0, 77);
  for (int32_t k = 0; k < m; k++) g->maskMetrics[k] = SHORTPOINT(400 + k, 3);
  g->AddUnicode(0x41);
  g->AddUnicode(0x391);
  g->mark = 0xABCD;
  g->customData.reset(new uint8_t[3]{1, 2, 3});
  g->customDataLength = 3;
  g->SetNote("a note");
  StrAssign(&g->customDict, "(dp0\nS'key'\np1\nI1\ns.");
  g->image.Create(16, 8);
  g->image.Fill(1);
  g->image.SetPixel(3, 3, 0);
  g->imageRect = SHORTRECT(0, 0, 160, 80);
  GLYPH_BITMAP bitmap;
  bitmap.ppem = 12;
  bitmap.advance = 7;
  bitmap.image = new IMAGE();
  bitmap.image->Create(8, 8);
  g->bitmaps.Append(&bitmap, 1);
  g->sketch.reset(new uint8_t[2]{9, 8});
  g->sketchLength = 2;
  g->status = 0x12345678u;
  g->rpoint = SHORTPOINT(-5, 7);
  return g;
}

TEST(GlyphCollection, EveryPartSurvivesWriteAndRead) {
  // Runs the round trip for 1, 2, 4 and 16 masters.
  for (int32_t m : {1, 2, 4, 16}) {
    SCOPED_TRACE(m);
    Font source;
    source.Add(Rich(m));
    GLYPH_COLLECTION c;
    c.AddGlyph(source[0], 33);
    const Bytes block = WriteBlock(c, &source.font);

    Font destination;
    GLYPH_COLLECTION read;
    ASSERT_EQ(ReadBlock(read, block, &destination.font), GLYPH_COLLECTION_OK);
    ASSERT_EQ(read.glyphs.count, 1);
    EXPECT_EQ(read.sourceCells.data[0], 33);
    // Writing the read glyph's record again must give the original record's bytes, which checks
    // every part at once; the field checks below name the failing part.
    EXPECT_EQ(RecordBytes(read, 0), RecordBytes(c, 0));

    const GLYPH* g = read.glyphs.data[0];
    EXPECT_STREQ(g->name, "rich");
    EXPECT_EQ(g->masterCount, m);
    EXPECT_EQ(g->nodeCount, 4);
    ASSERT_NE(g->hints, nullptr);
    ASSERT_NE(g->hints->verticalLinks, nullptr);
    EXPECT_EQ(g->hints->verticalLinks->data[0], HLINK(0, 2));
    ASSERT_NE(g->guides, nullptr);
    ASSERT_EQ(g->guides->verticalExtras.count, 1);
    EXPECT_STREQ(g->guides->verticalExtras.data[0]->name, "stem");
    ASSERT_NE(g->anchors, nullptr);
    EXPECT_EQ(g->anchors->anchors.data[0].positions[m - 1].x, 250 + m - 1);
    ASSERT_NE(g->mask, nullptr);
    EXPECT_EQ(g->mask->nodeCount, 4);
    EXPECT_EQ(g->maskMetrics[m - 1], SHORTPOINT(400 + m - 1, 3));
    EXPECT_EQ(g->GetUnicode(1), 0x391);
    EXPECT_EQ(g->mark, 0xABCD);
    ASSERT_EQ(g->customDataLength, 3);
    EXPECT_EQ(g->customData[2], 3);
    EXPECT_STREQ(g->note, "a note");
    EXPECT_STREQ(g->customDict, "(dp0\nS'key'\np1\nI1\ns.");
    EXPECT_EQ(g->image.GetPixel(3, 3), 0);
    EXPECT_EQ(g->image.GetPixel(4, 3), 1);
    EXPECT_EQ(g->bitmaps.count, 1);
    EXPECT_EQ(g->sketchLength, 2);
    EXPECT_EQ(g->status, 0x12345678u);
    EXPECT_EQ(g->rpoint, SHORTPOINT(-5, 7));
    // A glyph read from a block has no undo slot.
    EXPECT_EQ(g->undoSlot, -1);
    // recordMap gives, per record, the index of the glyph it became.
    EXPECT_EQ(read.recordMap.count, 1);
    EXPECT_EQ(read.recordMap.data[0], 0);
  }
}

TEST(GlyphCollection, NoteIsCutAndDictionaryKeptWhole) {
  Font source;
  GLYPH* g = Square(1, "a", 0);
  // A 3000-character note and a dictionary longer than 5000 bytes.
  const std::string longNote(3000, 'n');
  std::string dict = "(dp0\n";
  while (dict.size() < 5000) dict += "S'k'\np1\nI1\n";
  dict += "s.";
  g->SetNote(longNote.c_str());
  StrAssign(&g->customDict, dict.c_str());
  source.Add(g);
  GLYPH_COLLECTION c;
  c.AddGlyph(g, 0);
  GLYPH_COLLECTION read;
  ASSERT_EQ(ReadBlock(read, WriteBlock(c, &source.font), &source.font), GLYPH_COLLECTION_OK);
  // The note comes back cut to 2047 characters, while the dictionary comes back whole.
  EXPECT_EQ(std::strlen(read.glyphs.data[0]->note), 2047u);
  EXPECT_EQ(std::string(read.glyphs.data[0]->customDict), dict);
}

TEST(GlyphCollection, MaskEditedGlyphIsCopiedWithOutlineAndMaskInPlace) {
  GLYPH* g = Square(1, "a", 0, 100);
  g->mask = std::make_unique<CONTOUR>(1);
  AddSquare(*g->mask, 0, 0, 40);
  AddSquare(*g->mask, 50, 0, 40);
  // SwapWithMask exchanges outline and mask, so the glyph now shows the mask's 8 nodes.
  g->SwapWithMask(0);  // the mask (8 nodes) is now being edited
  ASSERT_TRUE(g->maskEditing);
  ASSERT_EQ(g->nodeCount, 8);

  GLYPH_COLLECTION c;
  // AddGlyph copies the glyph with the outline back in place: 4 outline nodes, 8 mask nodes and
  // mask editing off.
  c.AddGlyph(g, 0);
  const GLYPH* copy = c.glyphs.data[0];
  EXPECT_FALSE(copy->maskEditing);
  EXPECT_EQ(copy->nodeCount, 4);
  ASSERT_NE(copy->mask, nullptr);
  EXPECT_EQ(copy->mask->nodeCount, 8);
  // The glyph itself is left as it was.
  EXPECT_TRUE(g->maskEditing);
  EXPECT_EQ(g->nodeCount, 8);
  // AddGlyph keeps a copy, so the caller still deletes its own glyph.
  delete g;
}

// ---- Composites ----

// Source font: A (0), acute (1), Aacute = A + acute (2), with a program.
struct Composites {
  Font source;
  // A and acute are squares; Aacute has no nodes of its own, takes A at shift 0 and acute at shift
  // 40, and carries a two-byte program.
  Composites() {
    source.Add(Square(1, "A", 0, 100));
    source.Add(Square(1, "acute", 0, 20));
    GLYPH* aacute = new GLYPH(1);
    aacute->SetName("Aacute", 0);
    AddComponentRef(aacute, 0, 0);
    AddComponentRef(aacute, 1, 40);
    SetProgram(aacute, {0xB0, 0x01});
    source.Add(aacute);
  }
};

TEST(GlyphCollection, WriteInsertsDecomposedCopiesAndRewritesReferences) {
  Composites s;
  GLYPH_COLLECTION c;
  c.AddGlyph(s.source[0], 65);
  c.AddGlyph(s.source[2], 193);
  // Only the changes Write makes to the collection are checked here.
  WriteBlock(c, &s.source.font);
  // Write has inserted the decomposed copy of Aacute right after it, keeping its cell 193.
  ASSERT_EQ(c.glyphs.count, 3);
  const GLYPH* composite = c.glyphs.data[1];
  const GLYPH* copy = c.glyphs.data[2];
  EXPECT_EQ(c.sourceCells.data[2], 193);
  ASSERT_EQ(ComponentCount(composite), 2);
  // A is in the collection, so its reference becomes SELF plus its position.
  EXPECT_EQ(composite->components->data[0].glyphIndex, GLYPH_COLLECTION_SELF + 0);
  EXPECT_EQ(composite->components->data[1].glyphIndex, 0);  // "acute", first of the names
  EXPECT_EQ(ComponentCount(copy), 0);
  // The copy holds both squares, 4 + 4 nodes, without components or program.
  EXPECT_EQ(copy->nodeCount, 8);
  EXPECT_EQ(copy->ttProgram, nullptr);
  EXPECT_EQ(c.names.count, 0);  // freed once written
}

TEST(GlyphCollection, SameSourceCompositeRefersToPastedBaseGlyph) {
  Composites s;
  GLYPH_COLLECTION c;
  c.AddGlyph(s.source[0], 65);
  c.AddGlyph(s.source[2], 193);
  const Bytes block = WriteBlock(c, &s.source.font);

  // The destination has no A, so the composite's A must come from the collection; acute is found
  // by name.
  Font destination;  // has acute at 1
  destination.Add(Square(1, "x", 0));
  destination.Add(Square(1, "acute", 0, 20));
  GLYPH_COLLECTION read;
  ASSERT_EQ(ReadBlock(read, block, &destination.font), GLYPH_COLLECTION_OK);
  ASSERT_EQ(read.glyphs.count, 2);
  EXPECT_EQ(read.recordMap.count, 3);
  EXPECT_EQ(read.recordMap.data[0], 0);
  // The composite is kept, so its decomposed copy, record 1, is dropped and maps to -1.
  EXPECT_EQ(read.recordMap.data[1], -1);
  EXPECT_EQ(read.recordMap.data[2], 1);
  GLYPH* composite = read.glyphs.data[1];
  ASSERT_EQ(ComponentCount(composite), 2);
  // The composite refers to another glyph of the collection, so it waits in pending for Resolve.
  ASSERT_EQ(read.pending.count, 1);
  EXPECT_EQ(read.pending.data[0], composite);
  EXPECT_NE(composite->ttProgram, nullptr);  // refers into the collection: not tested

  // Resolve takes a collection index and maps name references into the destination, here acute to
  // index 1; the SELF reference is left as it is.
  ASSERT_EQ(read.Resolve(1, &destination.font), composite);
  EXPECT_EQ(composite->components->data[0].glyphIndex, GLYPH_COLLECTION_SELF + 0);
  EXPECT_EQ(composite->components->data[1].glyphIndex, 1);
  // Any index outside the collection gives nullptr.
  EXPECT_EQ(read.Resolve(2, &destination.font), nullptr);
  EXPECT_EQ(read.Resolve(-1, &destination.font), nullptr);
}

TEST(GlyphCollection, ForeignOrOtherUnitsCompositeArrivesDecomposed) {
  struct Case {
    const char* what;
    int32_t token;
    int32_t units;
  };
  // A foreign module token, or destination units differing from the block's 1000, makes the
  // decomposed copy arrive in place of the composite.
  for (const Case& k : {Case{"other program", kOtherToken, 1000}, Case{"other units", kToken, 2048}}) {
    SCOPED_TRACE(k.what);
    Composites s;
    GLYPH_COLLECTION c;
    c.AddGlyph(s.source[0], 65);
    c.AddGlyph(s.source[2], 193);
    const Bytes block = WriteBlock(c, &s.source.font);
    Font destination(k.units);
    destination.Add(Square(1, "acute", 0, 20));
    GLYPH_COLLECTION read;
    ASSERT_EQ(ReadBlock(read, block, &destination.font, k.token), GLYPH_COLLECTION_OK);
    ASSERT_EQ(read.glyphs.count, 2);
    const GLYPH* g = read.glyphs.data[1];
    EXPECT_STREQ(g->name, "Aacute");
    EXPECT_EQ(ComponentCount(g), 0);
    EXPECT_EQ(g->nodeCount, 8);
    // Nothing refers into the collection any more, so nothing is pending.
    EXPECT_EQ(read.pending.count, 0);
    EXPECT_EQ(read.sourceCells.data[1], 193);
  }
}

TEST(GlyphCollection, CompositeWhoseBaseTheDestinationLacksArrivesDecomposed) {
  Composites s;
  GLYPH_COLLECTION c;
  // With only Aacute copied, both of its components become name references.
  c.AddGlyph(s.source[2], 193);  // base glyphs not copied
  const Bytes block = WriteBlock(c, &s.source.font);
  Font destination;
  // Without acute the composite cannot be rebuilt, so the decomposed copy with its 8 nodes is
  // taken.
  destination.Add(Square(1, "A", 0, 100));  // acute missing
  GLYPH_COLLECTION read;
  ASSERT_EQ(ReadBlock(read, block, &destination.font), GLYPH_COLLECTION_OK);
  ASSERT_EQ(read.glyphs.count, 1);
  EXPECT_EQ(ComponentCount(read.glyphs.data[0]), 0);
  EXPECT_EQ(read.glyphs.data[0]->nodeCount, 8);
}

TEST(GlyphCollection, ProgramOfCompositeKeptOnlyWhenItsOutlineMatches) {
  struct Case {
    const char* what;
    int32_t acuteSize;  // the destination's acute
    bool programKept;
  };
  // The program is kept only when the destination's base glyphs have the outlines it was written
  // for: an acute of 20 matches the source, one of 30 does not.
  for (const Case& k : {Case{"same base glyphs", 20, true}, Case{"other base glyphs", 30, false}}) {
    SCOPED_TRACE(k.what);
    Composites s;
    GLYPH_COLLECTION c;
    c.AddGlyph(s.source[2], 193);
    const Bytes block = WriteBlock(c, &s.source.font);
    Font destination;
    destination.Add(Square(1, "acute", 0, k.acuteSize));
    destination.Add(Square(1, "A", 0, 100));
    GLYPH_COLLECTION read;
    ASSERT_EQ(ReadBlock(read, block, &destination.font), GLYPH_COLLECTION_OK);
    GLYPH* g = read.glyphs.data[0];
    ASSERT_EQ(ComponentCount(g), 2);
    EXPECT_EQ(g->ttProgram != nullptr, k.programKept);
    // Both components refer by name, so nothing is pending, yet Resolve still maps them into the
    // destination.
    EXPECT_EQ(read.pending.count, 0);
    read.Resolve(0, &destination.font);
    EXPECT_EQ(g->components->data[0].glyphIndex, 1);  // A
    EXPECT_EQ(g->components->data[1].glyphIndex, 0);  // acute
  }
}

TEST(GlyphCollection, ComponentsOfMissingSourceGlyphsAreDropped) {
  Font source;
  const int32_t a = source.Add(Square(1, "A", 0));
  GLYPH* partly = Square(1, "B", 0);
  AddComponentRef(partly, a, 0);
  // Index 57 here, and 58 below, name no glyph of the source.
  AddComponentRef(partly, 57, 0);  // no such glyph
  source.Add(partly);
  GLYPH* none = new GLYPH(1);  // a composite of missing glyphs only
  none->SetName("C", 0);
  AddComponentRef(none, 58, 0);
  source.Add(none);
  GLYPH* kerned = Square(1, "D", 0);
  AddPair(kerned, a, -9);
  source.Add(kerned);

  GLYPH_COLLECTION c;
  c.AddGlyph(partly, 0);
  c.AddGlyph(none, 0);
  // Added in the order B, C, A, D.
  c.AddGlyph(source[a], 0);
  c.AddGlyph(kerned, 0);
  const Bytes block = WriteBlock(c, &source.font);
  // B and its copy, C without components and without copy, A, D.
  ASSERT_EQ(c.glyphs.count, 5);
  ASSERT_EQ(ComponentCount(c.glyphs.data[0]), 1);
  // SELF + 2 is A's place among the glyphs given to AddGlyph (B, C, A, D); the inserted copy does
  // not shift it, and after reading, with the copy dropped, A is indeed at 2.
  EXPECT_EQ(c.glyphs.data[0]->components->data[0].glyphIndex, GLYPH_COLLECTION_SELF + 2);
  // C lost its only component and got no copy.
  EXPECT_EQ(ComponentCount(c.glyphs.data[2]), 0);
  EXPECT_STREQ(c.glyphs.data[3]->name, "A");

  GLYPH_COLLECTION read;
  ASSERT_EQ(ReadBlock(read, block, &source.font), GLYPH_COLLECTION_OK);
  ASSERT_EQ(read.glyphs.count, 4);
  EXPECT_STREQ(read.glyphs.data[2]->name, "A");
  // D's kerning with A points into the collection at A's place.
  EXPECT_EQ(read.glyphs.data[3]->kernPairs.data[0], GLYPH_COLLECTION_SELF + 2);
}

// ---- Kerning ----

TEST(GlyphCollection, KerningReferencesRewrittenAndResolved) {
  Font source;
  const int32_t a = source.Add(Square(2, "A", 0));
  const int32_t v = source.Add(Square(2, "V", 0));
  const int32_t w = source.Add(Square(2, "W", 0));
  const int32_t x = source.Add(Square(2, "X", 0));
  AddPair(source[a], v, -40);
  AddPair(source[a], w, -30);
  AddPair(source[a], x, -20);
  AddPair(source[a], 99, -10);  // no such glyph in the source
  GLYPH_COLLECTION c;
  c.AddGlyph(source[a], 1);
  c.AddGlyph(source[v], 2);
  const Bytes block = WriteBlock(c, &source.font);
  const GLYPH* written = c.glyphs.data[0];
  // The pair with 99 is dropped together with its row of values.
  ASSERT_EQ(written->kernPairs.count, 3);
  EXPECT_EQ(written->kernPairs.data[0], GLYPH_COLLECTION_SELF + 1);
  EXPECT_EQ(written->kernPairs.data[1], 0);  // "W"
  EXPECT_EQ(written->kernPairs.data[2], 1);  // "X"
  EXPECT_EQ(written->kernValues->count, 3);

  Font destination;
  // Z takes index 0 so that W lands at 1.
  destination.Add(Square(2, "Z", 0));
  destination.Add(Square(2, "W", 0));  // W only by name; X missing
  GLYPH_COLLECTION read;
  ASSERT_EQ(ReadBlock(read, block, &destination.font), GLYPH_COLLECTION_OK);
  GLYPH* g = read.Resolve(0, &destination.font);
  ASSERT_NE(g, nullptr);
  // The pair with X, missing from the destination, is dropped with its values.
  ASSERT_EQ(g->kernPairs.count, 2);
  EXPECT_EQ(g->kernPairs.data[0], GLYPH_COLLECTION_SELF + 1);
  EXPECT_EQ(g->kernPairs.data[1], 1);
  ASSERT_EQ(g->kernValues->count, 2);
  // Two masters, so pair p's row starts at 2p: the V pair's master-1 value and the W pair's
  // master-0 value.
  EXPECT_EQ(g->kernValues->data[0 * 2 + 1], -40);
  EXPECT_EQ(g->kernValues->data[1 * 2 + 0], -30);
  // The V pair refers into the collection, so A stays pending.
  ASSERT_EQ(read.pending.count, 1);
  EXPECT_EQ(read.pending.data[0], g);
}

// ---- Trailers ----

TEST(GlyphCollection, LongerTrailerIsReadBySkippingLeadingValues) {
  for (int32_t m : {1, 2}) {
    SCOPED_TRACE(m);
    GLYPH_COLLECTION c;
    GLYPH* g = Square(m, "a", 0);
    c.AddGlyph(g, 4);
    delete g;
    // The count 2m + 6 covers four leading values the reader skips, one of them standing for a
    // last-undo kind, and the last 2m + 2 it reads.
    Bytes trailer = Ints({2 * m + 3 + 3, 123456, -7, 99, /* last-undo kind */ 10001});
    // One mask metric per master, then the rpoint.
    for (int32_t k = 0; k < m; k++) trailer = trailer + Ints({300 + k, -2});
    trailer = trailer + Ints({-15, 25});
    // Font token 0 and an empty name list, read without a destination.
    const Bytes block = Ints({1, m, kToken, 0, 1000, 0}) + RecordBytes(c, 0) + trailer;
    GLYPH_COLLECTION read;
    ASSERT_EQ(ReadBlock(read, block, nullptr), GLYPH_COLLECTION_OK);
    const GLYPH* r = read.glyphs.data[0];
    EXPECT_EQ(r->maskMetrics[m - 1], SHORTPOINT(300 + m - 1, -2));
    EXPECT_EQ(r->rpoint, SHORTPOINT(-15, 25));
    // The skipped values do not reach the glyph: the undo slot stays -1.
    EXPECT_EQ(r->undoSlot, -1);
  }
}

// ---- The older block ----

// A collection holding one glyph, to see that a refused block leaves it.
void Prefill(GLYPH_COLLECTION& c) {
  // One glyph named "kept" at cell 9, which a refused block must leave in place.
  GLYPH* g = Square(1, "kept", 0);
  c.AddGlyph(g, 9);
  delete g;
}


TEST(GlyphCollection, PlainBlockKeepsSourceIndexes) {
  GLYPH_COLLECTION c;
  GLYPH* g = Square(2, "Aacute", 0);
  AddComponentRef(g, 17, 0);
  AddPair(g, 23, -5);
  c.AddGlyph(g, 193);
  GLYPH* h = Square(2, "B", 0);
  c.AddGlyph(h, 66);
  delete g;
  delete h;
  // The plain block has five header values and neither a name count nor trailers.
  const Bytes block = Ints({2, 2, kOtherToken, 1234, 1000}) + RecordBytes(c, 0) + RecordBytes(c, 1);
  GLYPH_COLLECTION read;
  GLYPH_COLLECTION_HEADER header;
  ASSERT_EQ(read.ReadPlain(block.data(), int32_t(block.size()), &header), GLYPH_COLLECTION_OK);
  EXPECT_EQ(header.moduleToken, kOtherToken);
  EXPECT_EQ(header.fontToken, 1234);
  EXPECT_EQ(header.units, 1000);
  ASSERT_EQ(read.glyphs.count, 2);
  EXPECT_EQ(read.sourceCells.data[0], 193);
  // ReadPlain leaves references as written: component 17 and kerning 23.
  EXPECT_EQ(read.glyphs.data[0]->components->data[0].glyphIndex, 17);
  EXPECT_EQ(read.glyphs.data[0]->kernPairs.data[0], 23);
  EXPECT_STREQ(read.glyphs.data[1]->name, "B");

  // Any shorter block is refused whole.
  for (size_t n = 0; n < block.size(); n++) {
    GLYPH_COLLECTION cut;
    Prefill(cut);
    // A null header pointer is accepted; every prefix is refused and the prefilled glyph remains.
    ASSERT_NE(cut.ReadPlain(block.data(), int32_t(n), nullptr), GLYPH_COLLECTION_OK) << n;
    EXPECT_STREQ(cut.glyphs.data[0]->name, "kept");
  }
}

// ---- Hostile blocks ----

// A valid one-glyph record of one master and its plain trailer.
Bytes OneRecord(GLYPH* g, int32_t cell = 0) {
  // AddGlyph copies, so the glyph given is deleted here.
  GLYPH_COLLECTION c;
  c.AddGlyph(g, cell);
  delete g;
  return RecordBytes(c, 0);
}
// The trailer of one master in the form Write produces.
Bytes Trailer1() { return Ints({5, -1, 0, 0, 0, 0}); }

TEST(GlyphCollection, HostileBlocksFailAndChangeNothing) {
  const Bytes record = OneRecord(Square(1, "a", 0));
  GLYPH* composite = Square(1, "c", 0);
  // A composite whose decomposed copy never follows it.
  AddComponentRef(composite, GLYPH_COLLECTION_SELF + 0, 0);
  const Bytes compositeRecord = OneRecord(composite);
  GLYPH* kerned = Square(1, "k", 0);
  // Kerning with name 5 in a block whose name list is empty.
  AddPair(kerned, 5, -1);
  const Bytes kernedRecord = OneRecord(kerned);
  GLYPH* selfKerned = Square(1, "k", 0);
  // Kerning with collection glyph 9 in a block of one glyph.
  AddPair(selfKerned, GLYPH_COLLECTION_SELF + 9, -1);
  const Bytes selfKernedRecord = OneRecord(selfKerned);
  const Bytes twoMasterRecord = OneRecord(Square(2, "b", 0));
  Bytes badSignature = record;
  // The record begins with its one-byte cell, so the fourth signature byte changes from 1 to 2.
  badSignature[1 + 3] = 2;  // after the one-byte cell: 1, 9, 7, 2
  Bytes badPresence = record;
  // The links presence byte follows the snapshot's end tag.
  for (size_t i = 0; i < badPresence.size(); i++)
    if (badPresence[i] == 15) {
      badPresence[i + 1] = 2;
      break;
    }

  // Where the header, the name list and the first record begin.
  const int64_t names = int64_t(Ints({0, 1, kToken, 0, 1000}).size());
  const int64_t first = int64_t(Ints({1, 1, kToken, 0, 1000, 0}).size());
  const int64_t recordEnd = first + int64_t(record.size());
  int64_t presenceAt = 0;
  // The one byte differing from record gives the presence byte's offset in the block.
  for (size_t i = 0; i < badPresence.size(); i++)
    if (badPresence[i] == 2 && record[i] != 2) presenceAt = first + int64_t(i);
  struct Case {
    const char* what;
    Bytes block;
    int32_t expected;
    // reason, at and item are what readError must hold; item is the record number, -1 for faults
    // before any record.
    uint32_t reason = 0;  // the fault the collection keeps, at byte at
    int64_t at = 0;
    int32_t item = -1;
  };
  const std::vector<Case> cases = {
      {"empty", {}, GLYPH_COLLECTION_NO_BLOCK},
      {"header cut", Ints({1, 1, kToken}), GLYPH_COLLECTION_TRUNCATED, kReasonCollectionHeader, 0},
      {"masters 0", Ints({0, 0, kToken, 0, 1000, 0}), GLYPH_COLLECTION_BAD_MASTERS, kReasonCollectionHeader, 0},
      {"masters 3", Ints({0, 3, kToken, 0, 1000, 0}), GLYPH_COLLECTION_BAD_MASTERS, kReasonCollectionHeader, 0},
      {"masters 32", Ints({0, 32, kToken, 0, 1000, 0}), GLYPH_COLLECTION_BAD_MASTERS, kReasonCollectionHeader, 0},
      {"negative records", Ints({-1, 1, kToken, 0, 1000, 0}), GLYPH_COLLECTION_BAD_COUNT, kReasonCollectionHeader, 0},
      {"records past the block", Ints({1000000, 1, kToken, 0, 1000, 0}), GLYPH_COLLECTION_BAD_COUNT,
       kReasonCollectionHeader, 0},
      {"units past 16 bits", Ints({0, 1, kToken, 0, 70000, 0}), GLYPH_COLLECTION_BAD_COUNT, kReasonCollectionHeader, 0},
      {"names past the block", Ints({0, 1, kToken, 0, 1000, 2000000000}), GLYPH_COLLECTION_BAD_COUNT,
       kReasonNameCount, names},
      {"negative names", Ints({0, 1, kToken, 0, 1000, -3}), GLYPH_COLLECTION_BAD_COUNT, kReasonNameCount, names},
      {"name past the block", Ints({0, 1, kToken, 0, 1000, 1, 5000}) + Bytes{'a', 'b'},
       GLYPH_COLLECTION_TRUNCATED, kReasonCollectionName, names + 1, 0},
      {"negative name length", Ints({0, 1, kToken, 0, 1000, 1, -5}), GLYPH_COLLECTION_TRUNCATED,
       kReasonCollectionName, names + 1, 0},
      {"record cut after its cell", Ints({1, 1, kToken, 0, 1000, 0}) + Bytes{139},
       GLYPH_COLLECTION_TRUNCATED, kReasonSignature, first + 1, 0},
      {"bad signature", Ints({1, 1, kToken, 0, 1000, 0}) + badSignature + Trailer1(),
       GLYPH_COLLECTION_BAD_RECORD, kReasonSignature, first + 1, 0},
      {"presence byte 2", Ints({1, 1, kToken, 0, 1000, 0}) + badPresence + Trailer1(),
       GLYPH_COLLECTION_BAD_RECORD, kReasonPresence, presenceAt, 0},
      {"trailer missing", Ints({1, 1, kToken, 0, 1000, 0}) + record, GLYPH_COLLECTION_TRUNCATED,
       kReasonCollectionRecord, recordEnd, 0},
      {"trailer too short", Ints({1, 1, kToken, 0, 1000, 0}) + record + Ints({3, 0, 0, 0}),
       GLYPH_COLLECTION_BAD_TRAILER, kReasonCollectionRecord, recordEnd, 0},
      {"trailer count past the block",
       Ints({1, 1, kToken, 0, 1000, 0}) + record + Ints({2000000000, 0, 0, 0, 0, 0}),
       GLYPH_COLLECTION_BAD_COUNT, kReasonCollectionRecord, recordEnd, 0},
      {"record of other masters", Ints({1, 1, kToken, 0, 1000, 0}) + twoMasterRecord + Trailer1(),
       GLYPH_COLLECTION_BAD_MASTERS, kReasonOutlineOtherMasters, first, 0},
      {"composite without its copy",
       Ints({1, 1, kToken, 0, 1000, 0}) + compositeRecord + Trailer1(),
       GLYPH_COLLECTION_BAD_COMPOSITE, kReasonCollectionRecord, first, 0},
      {"composite followed by a composite",
       Ints({2, 1, kToken, 0, 1000, 0}) + compositeRecord + Trailer1() + compositeRecord + Trailer1(),
       GLYPH_COLLECTION_BAD_COMPOSITE, kReasonCollectionRecord,
       first + int64_t(compositeRecord.size() + Trailer1().size()), 1},
      {"kerning name past the names", Ints({1, 1, kToken, 0, 1000, 0}) + kernedRecord + Trailer1(),
       GLYPH_COLLECTION_BAD_REFERENCE, kReasonCollectionReference, first, 0},
      {"kerning glyph past the collection",
       Ints({1, 1, kToken, 0, 1000, 0}) + selfKernedRecord + Trailer1(),
       GLYPH_COLLECTION_BAD_REFERENCE, kReasonCollectionReference, first, 0},
  };
  Font destination;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    GLYPH_COLLECTION c;
    Prefill(c);
    // An empty block is passed as a null pointer.
    const uint8_t* data = k.block.empty() ? nullptr : k.block.data();
    // Every case must fail with its own code and leave the prefilled glyph and its cell.
    EXPECT_EQ(c.Read(data, int32_t(k.block.size()), kToken, &destination.font), k.expected);
    if (k.reason != 0) {
      EXPECT_EQ(c.readError.code, kReadErrorBadData);
      EXPECT_EQ(c.readError.reason, k.reason);
      EXPECT_EQ(c.readError.offset, k.at);
      EXPECT_EQ(c.readError.item, k.item);
    }
    ASSERT_EQ(c.glyphs.count, 1);
    EXPECT_STREQ(c.glyphs.data[0]->name, "kept");
    EXPECT_EQ(c.sourceCells.data[0], 9);
  }
}

TEST(GlyphCollection, EveryTruncationOfABlockFails) {
  Font source;
  source.Add(Rich(2));
  GLYPH* composite = Square(2, "comp", 0);
  AddComponentRef(composite, 0, 30);
  AddPair(composite, 0, -12);
  source.Add(composite);
  GLYPH_COLLECTION c;
  c.AddGlyph(source[0], 1);
  c.AddGlyph(source[1], 2);
  // Two records, the rich glyph and a composite that also kerns, so the block has names, copies
  // and trailers to cut into.
  const Bytes block = WriteBlock(c, &source.font);
  for (size_t n = 0; n < block.size(); n++) {
    GLYPH_COLLECTION read;
    Prefill(read);
    Bytes cut(block.begin(), block.begin() + n);
    ASSERT_NE(read.Read(cut.data(), int32_t(n), kToken, &source.font), GLYPH_COLLECTION_OK) << n;
    ASSERT_EQ(read.glyphs.count, 1);
    // Every refusal says why, at a byte within the block.
    if (n > 0) {
      EXPECT_NE(read.readError.reason, 0u) << n;
      EXPECT_LE(read.readError.offset, int64_t(n)) << n;
    }
    GLYPH_COLLECTION plain;  // the older reader must not crash on it either
    // Its result is not checked; the call only has to return.
    plain.ReadPlain(cut.data(), int32_t(n), nullptr);
  }
  GLYPH_COLLECTION read;
  // The uncut block still reads.
  EXPECT_EQ(ReadBlock(read, block, &source.font), GLYPH_COLLECTION_OK);
  EXPECT_EQ(read.glyphs.count, 2);
}

TEST(GlyphCollection, FailedReadKeepsGlyphsHandedToAFont) {
  Font destination;
  GLYPH_COLLECTION c;
  Prefill(c);
  GLYPH* moved = c.glyphs.data[0];
  destination.Add(moved);
  c.owns = 0;  // the paste command moved the glyph into the font
  GLYPH_COLLECTION empty;
  const Bytes block = WriteBlock(empty, nullptr);
  // Reading a new block empties the list without deleting the glyph the font now holds, and sets
  // owns back to 1.
  ASSERT_EQ(ReadBlock(c, block, &destination.font), GLYPH_COLLECTION_OK);
  EXPECT_EQ(c.glyphs.count, 0);
  EXPECT_EQ(c.owns, 1);
  EXPECT_STREQ(destination[0]->name, "kept");  // still alive
}

// ---- Names ----

TEST(GlyphCollection, NameHelpers) {
  GLYPH_COLLECTION c;
  // A repeated name returns the index it already has.
  EXPECT_EQ(c.AddName("W"), 0);
  EXPECT_EQ(c.AddName("V"), 1);
  EXPECT_EQ(c.AddName("W"), 0);
  // Names match case-sensitively.
  EXPECT_EQ(c.FindName("w"), -1);
  EXPECT_EQ(c.FindName("V"), 1);
  GLYPH* a = Square(1, "a", 0);
  GLYPH* b = Square(1, "V", 0);
  c.AddGlyph(a, 0);
  c.AddGlyph(b, 0);
  delete a;
  delete b;
  // FindInCollection gives SELF plus the glyph's position; an empty name matches nothing.
  EXPECT_EQ(c.FindInCollection("V"), GLYPH_COLLECTION_SELF + 1);
  EXPECT_EQ(c.FindInCollection("v"), -1);
  EXPECT_EQ(c.FindInCollection(""), -1);
  Font f;
  f.Add(Square(1, "x", 0));
  f.Add(Square(1, "V", 0));
  // LookUpName turns a name index into the destination's glyph index: V is at 1 there and W is
  // absent; an index past the list, or no font, gives -1.
  EXPECT_EQ(c.LookUpName(1, &f.font), 1);
  EXPECT_EQ(c.LookUpName(0, &f.font), -1);
  EXPECT_EQ(c.LookUpName(2, &f.font), -1);
  EXPECT_EQ(c.LookUpName(1, nullptr), -1);
}

}  // namespace
