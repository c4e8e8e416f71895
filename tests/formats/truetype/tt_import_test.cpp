// The TrueType import on small fontTools fixtures (make_import_fixtures.py):
// the option bits, glyph naming, outlines and composites, font-wide values,
// the character map, kerning, collections and the mended faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_cmap.h"
#include "formats/truetype/tt_codepage_services.h"
#include "formats/truetype/tt_import.h"
#include "model/data/codepage.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/tt_custom_table.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "model/base/arena.h"
#include "model/base/strings.h"
#include "tests/support/temp_files.h"
#include "tests/support/options_guard.h"

using test_files::ReadFile;
using test_files::TempFolder;
using test_files::WriteFile;

namespace {

// The fixtures are made once per test process, in a folder of its own:
// ctest runs the tests of this program as parallel processes, which must not
// write and read each other's files.
std::string Fixtures() {
  // Both statics are set up on the first call only, so the script runs at most once per process.
  // The folder object is kept as a static so that its path stays valid for every later test;
  // callers append file names straight onto the returned string.
  static const TempFolder own;
  static const std::string folder = [] {
    const std::string dir = own.Path();
    // The interpreter and the source root are build-time macros. The script gets the folder as its
    // one argument and writes every fixture the tests below open.
    const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                "/tests/formats/truetype/make_import_fixtures.py " + dir;
    // EXPECT rather than ASSERT, because this runs inside a lambda that must return the folder. A
    // failing script is recorded against whichever test first calls Fixtures, and the imports that
    // follow then fail on missing files.
    EXPECT_EQ(std::system(command.c_str()), 0);
    return dir;
  }();
  return folder;
}

// Imports one fixture into a new font. The result code is optional, and the returned pointer is
// null whenever ImportFont leaves the font pointer null.
std::unique_ptr<FONT> Import(const std::string& name, uint32_t options, int32_t* result = nullptr,
                             const TT_IMPORT_PROGRESS& progress = nullptr) {
  TT_IMPORTER importer((Fixtures() + name).c_str());
  FONT* font = nullptr;
  // A null FONT pointer asks ImportFont to make the font. The tests below also hand in an existing
  // font through the same pointer.
  const int32_t r = importer.ImportFont(&font, progress, options);
  if (result) *result = r;
  return std::unique_ptr<FONT>(font);
}

// FindGlyph starts from index -1. The tests that expect a missing glyph to come back as null rely
// on GetGlyph returning null for an index that is left unfound.
GLYPH* Named(const FONT& font, const char* name) {
  int32_t index = -1;
  font.FindGlyph(name, &index, 0);
  return font.GetGlyph(index);
}

// Node types and points of master 0, "L x y" / "O x y" / "C x y" / "M x y".
std::vector<std::string> Nodes(const GLYPH* glyph) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < glyph->nodeCount; ++i) {
    const NODE* node = glyph->GetNode(i);
    // The types are tested in this order, so any node that is neither move, line nor off-curve is
    // reported as "C".
    const char* kind = node->IsType(nMOVE) ? "M" : node->IsType(nLINE) ? "L" : node->IsType(nOFF) ? "O" : "C";
    const SHORTPOINT p = node->Point(glyph->masterCount, 0, 0);
    out.push_back(std::string(kind) + " " + std::to_string(p.x) + " " + std::to_string(p.y));
  }
  return out;
}

// Counts the nodes whose IsType matches the given type.
int32_t CountType(const GLYPH* glyph, uint16_t type) {
  int32_t n = 0;
  for (int32_t i = 0; i < glyph->nodeCount; ++i) n += glyph->GetNode(i)->IsType(type) ? 1 : 0;
  return n;
}

}  // namespace

// Each OPTIONS field maps to its import bits; TTIConvert alone gives both the convert and the
// reverse bits. The boolean argument adds TTI_EUDC even when every field is zero.
TEST(TtImport, OptionBitsFromTheOptionsRecord) {
  struct Case {
    int32_t OPTIONS::*key;
    uint32_t bits;
  } cases[] = {
      {&OPTIONS::TTIKeepHints, TTI_KEEP_HINTS},          {&OPTIONS::TTIConvert, TTI_CONVERT | TTI_REVERSE},
      {&OPTIONS::TTIScale1000, TTI_SCALE_1000},          {&OPTIONS::TTIDecompose, TTI_DECOMPOSE},
      {&OPTIONS::TTIAutohint, TTI_AUTOHINT},             {&OPTIONS::TTIReadBitmaps, TTI_READ_BITMAPS},
      {&OPTIONS::TTIStoreTables, TTI_STORE_TABLES},      {&OPTIONS::TTIReadBinaryOT, TTI_READ_BINARY_OT},
      {&OPTIONS::TTIStoreBinaryOT, TTI_STORE_BINARY_OT},
  };
  OPTIONS options;
  // Every field is cleared first, so each case below sees only its own field set.
  for (const Case& c : cases) options.*c.key = 0;
  EXPECT_EQ(TrueTypeImportOptions(options, false), 0u);
  EXPECT_EQ(TrueTypeImportOptions(options, true), TTI_EUDC);
  for (const Case& c : cases) {
    // One field is set, checked and cleared again, so the expected bits must be exactly that
    // field's bits and nothing left over from an earlier case.
    options.*c.key = 1;
    EXPECT_EQ(TrueTypeImportOptions(options, false), c.bits);
    options.*c.key = 0;
  }
}

// Each row is an option set and what it should leave in basic.ttf's import. A keptTables of -1
// means the exact table count is not checked, only that "glyf" was kept.
TEST(TtImport, OptionBitsChangeTheImportedFont) {
  struct Case {
    uint32_t options;
    int32_t upm;
    bool ttData, curves, componentsKept, hinted;
    int32_t keptTables;
  } cases[] = {
      {0, 2048, false, false, true, false, 0},
      {TTI_KEEP_HINTS, 2048, true, false, true, false, 0},
      {TTI_CONVERT | TTI_REVERSE, 2048, false, true, true, false, 0},
      {TTI_SCALE_1000, 1000, false, false, true, false, 0},
      {TTI_SCALE_1000 | TTI_KEEP_HINTS, 1000, true, false, true, false, 0},
      {TTI_DECOMPOSE, 2048, false, false, false, false, 0},
      {TTI_AUTOHINT, 2048, false, false, true, true, 0},
      {TTI_STORE_TABLES, 2048, false, false, true, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    int32_t result = -1;
    auto font = Import("basic.ttf", c.options, &result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->info.upm, c.upm);
    // Without the TrueType data the TrueType values follow the font's em.
    EXPECT_EQ(font->ttinfo.head_units_per_em, c.ttData ? 2048 : c.upm);
    const GLYPH* a = Named(*font, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->ttData != nullptr, c.ttData);
    EXPECT_EQ(CountType(a, nCURVE) == 4, c.curves);
    EXPECT_EQ(a->advance[0].x, c.upm == 1000 ? 342 : 700);  // 700 * 1000 / 2048 rounded
    const GLYPH* comp = Named(*font, "comp");
    ASSERT_NE(comp, nullptr);
    // Exactly one of the next two checks can hold: either "comp" keeps its single component, or it
    // was decomposed into nodes of its own.
    EXPECT_EQ(comp->components != nullptr && comp->components->count == 1, c.componentsKept);
    EXPECT_EQ(comp->nodeCount > 0, !c.componentsKept);
    const GLYPH* b = Named(*font, "B");
    // B counts as hinted only when it has hints and Present(0x306) is non-zero. In the table only
    // the autohint row expects that.
    EXPECT_EQ(b->hints != nullptr && b->Present(0x306) != 0, c.hinted);
    // A row of 0 checks that no table was kept at all.
    if (c.keptTables >= 0)
      EXPECT_EQ(font->truetypetables.count, c.keptTables);
    else
      EXPECT_GE(font->FindTrueTypeTable("glyf"), 0);
  }
}

TEST(TtImport, GlyphNamesFromPost) {
  auto font = Import("basic.ttf", 0);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->GetGlyph(0)->name, ".notdef");
  // These two names, with their leading underscore and underscores, are taken as the post table
  // gives them.
  EXPECT_STREQ(font->GetGlyph(2)->name, "_1abc");
  EXPECT_STREQ(font->GetGlyph(3)->name, "a_b_c");
  // "five" names the standard index 0: "null" first, then the name its
  // index makes, as it has no Unicode value.
  char made[64];
  // The expected name for index 5 is built by the font itself rather than written out, so the test
  // follows whatever MakeGlyphName produces.
  font->MakeGlyphName(5, made, 0);
  EXPECT_STREQ(font->GetGlyph(5)->name, made);
}

TEST(TtImport, ContoursStartAtAnOnCurvePoint) {
  auto font = Import("basic.ttf", 0);
  ASSERT_TRUE(font);
  // Two off-curve points first: the contour starts at the third point, the
  // two end it.
  EXPECT_EQ(Nodes(Named(*font, "offstart")),
            (std::vector<std::string>{"M 100 100", "L 0 100", "O 0 0", "O 100 0"}));
  // Four off-curve points: an on-curve point halfway between the last and
  // the first starts it.
  EXPECT_EQ(Nodes(font->GetGlyph(5)), (std::vector<std::string>{"M 0 100", "O 0 0", "O 200 0", "O 200 200", "O 0 200"}));
  // "dot" must import with no nodes at all.
  EXPECT_EQ(Named(*font, "dot")->nodeCount, 0);
  // Reversed with the conversion: the same start, the points backwards.
  auto reversed = Import("basic.ttf", TTI_REVERSE);
  // With the reverse bit, the same move point is kept and the remaining points come in the
  // opposite order.
  EXPECT_EQ(Nodes(Named(*reversed, "offstart")),
            (std::vector<std::string>{"M 100 100", "O 100 0", "O 0 0", "L 0 100"}));
}

TEST(TtImport, CompositesKeptOrDecomposed) {
  auto font = Import("basic.ttf", 0);
  ASSERT_TRUE(font);
  int32_t b = -1, a = -1;
  font->FindGlyph("B", &b, 0);
  font->FindGlyph("A", &a, 0);
  // Offset (100, 0) on a glyph with xMin 30 and left side bearing 20.
  const GLYPH* comp = Named(*font, "comp");
  ASSERT_TRUE(comp->components);
  EXPECT_EQ(comp->components->data[0].glyphIndex, b);
  // 110 = 100 + (30 - 20): the file offset plus xMin minus the left side bearing.
  EXPECT_EQ(comp->components->data[0].shift[0], SHORTPOINT(110, 0));
  // The first component matched by points: decomposed into B and A.
  const GLYPH* first = Named(*font, "pmfirst");
  // Decomposed glyphs may have a null list or an empty one; either form passes.
  EXPECT_TRUE(first->components == nullptr || first->components->count == 0);
  EXPECT_GT(first->nodeCount, 0);
  // A later component matched by points: kept, its shift from the points.
  // Parent point 1 is A's (600, 0); B's point 0 is (30, 0) and xMin - lsb
  // is 10.
  const GLYPH* later = Named(*font, "pmlater");
  ASSERT_TRUE(later->components);
  ASSERT_EQ(later->components->count, 2);
  // 600 - 30 + 10 = 580: the parent point minus the child point, plus xMin minus lsb.
  EXPECT_EQ(later->components->data[1].shift[0], SHORTPOINT(600 - 30 + 10, 0));
  // A rotation (non-zero cross terms) cannot be a component.
  const GLYPH* rotated = Named(*font, "rotated");
  EXPECT_TRUE(rotated->components == nullptr || rotated->components->count == 0);
  EXPECT_GT(rotated->nodeCount, 0);
  // A nested composite's placed points stay in the list its parent matches
  // against: parent point 0 is B's point 0 placed by "comp", (30 + 110, 0);
  // A's point 0 is (300, 0).
  const GLYPH* nested = Named(*font, "nested");
  ASSERT_TRUE(nested->components);
  ASSERT_EQ(nested->components->count, 2);
  EXPECT_EQ(nested->components->data[0].glyphIndex, b);
  EXPECT_EQ(nested->components->data[0].shift[0], SHORTPOINT(110, 0));
  EXPECT_EQ(nested->components->data[1].glyphIndex, a);
  // 140 - 300 = -160, where 140 is B's point 0 after the shift of 110 that "comp" applied.
  EXPECT_EQ(nested->components->data[1].shift[0], SHORTPOINT(140 - 300, 0));
}

// The glyphs and their parts are read into an arena: the outline and the
// components in blocks of their exact size, the TrueType data with its
// arrays. They stay
// editable, copies of them come from the heap, and deleting the font gives
// the mapping back.
TEST(TtImport, GlyphsAreReadIntoAnArenaFreedWithTheFont) {
  // The count is taken before the import, so mappings held by other fonts in the process do not
  // affect the check.
  const int32_t live = arena::LiveMappings();
  auto font = Import("basic.ttf", TTI_KEEP_HINTS);
  ASSERT_TRUE(font);
  // A single import adds exactly one mapping.
  EXPECT_EQ(arena::LiveMappings(), live + 1);
  GLYPH* nested = Named(*font, "nested");
  ASSERT_TRUE(nested->components);
  EXPECT_TRUE(arena::Owns(nested));
  EXPECT_TRUE(arena::Owns(nested->components->data));
  // An exact-size block leaves no spare room: the capacity equals the count.
  EXPECT_EQ(nested->components->capacity, nested->components->count);
  GLYPH* a = Named(*font, "A");
  ASSERT_TRUE(a->ttData);
  EXPECT_TRUE(arena::Owns(a->data));
  // The outline's data block is also exact: the capacity equals the bytes used.
  EXPECT_EQ(a->capacity, a->used);
  EXPECT_TRUE(arena::Owns(a->ttData.get()));
  EXPECT_TRUE(arena::Owns(a->ttData->points));
  EXPECT_TRUE(arena::Owns(a->ttData->endPoints));

  const std::vector<std::string> outline = Nodes(a);
  // The copy is built from a pointer to the arena glyph and must come from the heap, with an equal
  // outline and equal TrueType points.
  std::unique_ptr<GLYPH> copy(new GLYPH(a));
  EXPECT_FALSE(arena::Owns(copy.get()));
  ASSERT_TRUE(copy->ttData);
  EXPECT_FALSE(arena::Owns(copy->ttData->points));
  EXPECT_EQ(Nodes(copy.get()), outline);
  EXPECT_EQ(copy->ttData->points[1].x, a->ttData->points[1].x);
  // The imported arrays are replaced by heap ones, and heap ones by others.
  a->ttData->Assign(*copy->ttData);
  EXPECT_FALSE(arena::Owns(a->ttData->points));
  // Heap data assigned onto heap data keeps all 8 points.
  copy->ttData->Assign(*a->ttData);
  EXPECT_EQ(copy->ttData->pointCount, 8);
  const SEACDATA part = nested->components->data[0];
  // The component array was exact size, so this append needs new storage. The copied part must
  // then appear as the third entry with the same glyph index.
  nested->components->Append(&part, 1);
  EXPECT_EQ(nested->components->count, 3);
  EXPECT_EQ(nested->components->data[2].glyphIndex, nested->components->data[0].glyphIndex);

  // Destroying the font has to return the mapping, bringing the count back to where it started.
  font.reset();
  EXPECT_EQ(arena::LiveMappings(), live);
}

TEST(TtImport, TrueTypeDataStaysInFileUnits) {
  // Scaling to 1000 changes the nodes only; the TrueType copy keeps the file's values.
  auto font = Import("basic.ttf", TTI_KEEP_HINTS | TTI_SCALE_1000);
  ASSERT_TRUE(font);
  const GLYPH* a = Named(*font, "A");
  ASSERT_TRUE(a->ttData);
  EXPECT_EQ(a->ttData->advanceWidth, 700);
  EXPECT_EQ(a->ttData->pointCount, 8);
  EXPECT_EQ(a->ttData->points[1].x, 600);
  // 600 * 1000 / 2048 = 292.97, so the node sits at 293 while ttData still holds 600.
  EXPECT_EQ(Nodes(a)[1], "O 293 0");  // 600 * 1000 / 2048 rounded
}

TEST(TtImport, NamesComeFromUtf16AsWindows1252) {
  auto font = Import("basic.ttf", 0);
  ASSERT_TRUE(font);
  EXPECT_STREQ(font->info.family_name, "My Font");
  EXPECT_STREQ(font->info.style_name, "Bold Italic");
  EXPECT_STREQ(font->info.font_name, "MyFont-BoldItalic");
  EXPECT_STREQ(font->info.menu_name, "My Font");
  // (C) 2020 Cafe with its accent; the L with stroke is not in 1252.
  EXPECT_STREQ(font->info.copyright, "\xA9 2020 Caf\xE9 ?");
  // A second importer reads only the names, without a font import.
  TT_IMPORTER importer((Fixtures() + "basic.ttf").c_str());
  char name[64];
  EXPECT_EQ(importer.ReadNames(name, sizeof name), 1);
  EXPECT_STREQ(name, "My Font Bold Italic");
  char cut[5];
  // A buffer of 5 bytes takes 4 characters and the terminator, so the name is cut to "My F" and
  // the call still returns 1.
  EXPECT_EQ(importer.ReadNames(cut, sizeof cut), 1);
  EXPECT_STREQ(cut, "My F");
}

TEST(TtImport, FontWideValues) {
  auto font = Import("metrics.ttf", TTI_KEEP_HINTS);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->info.version_major, 1);
  EXPECT_EQ(font->info.version_minor, 5);
  // 0xFF38 read as a signed 16-bit value is -200; the field holds 200.
  EXPECT_EQ(font->ttinfo.os2_us_win_descent, 200);  // stored as 0xFF38
  EXPECT_EQ(font->info.is_fixed_pitch, 1);
  EXPECT_EQ(font->hinting_sets.masters[0].x_height, 500);
  EXPECT_EQ(font->hinting_sets.masters[0].cap_height, 700);
  EXPECT_EQ(font->ttinfo.os2_fs_type, 8);  // bits 1 to 3 reduced to the highest
  EXPECT_STREQ(font->default_character, "A");
  // More than 255 hdmx records or 100 gasp ranges: none kept.
  EXPECT_EQ(font->ttinfo.hdmx_count, 0);
  EXPECT_EQ(font->ttinfo.gasp_count, 0);
  EXPECT_EQ(font->ttinfo.head_flags & 0x10, 0x10u) << "the table has records";
  // The control values little-endian, whatever the host.
  ASSERT_EQ(font->ttinfo.cvt_length, 6);
  // Six bytes make three 16-bit control values; the expected bytes are listed low byte first.
  const uint8_t cvt[6] = {1, 0, 0xFE, 0xFF, 0x2C, 0x01};
  EXPECT_EQ(std::memcmp(font->ttinfo.cvt, cvt, 6), 0);
  // Only the length of the font program is checked.
  EXPECT_EQ(font->ttinfo.fpgm_length, 2);
}

TEST(TtImport, PcltValuesAndPresence) {
  auto font = Import("pclt.ttf", 0);
  ASSERT_TRUE(font);
  const PCLT_INFO& p = font->pclt;
  EXPECT_EQ(p.present, 1);
  // Each PCLT field is compared one by one against the fixture's values.
  EXPECT_EQ(p.font_number, 0x12345678u);
  EXPECT_EQ(p.pitch, 500);
  EXPECT_EQ(p.x_height, 450);
  EXPECT_EQ(p.style, 1);
  EXPECT_EQ(p.type_family, 4099);
  EXPECT_EQ(p.cap_height, 700);
  EXPECT_EQ(p.symbol_set, 277);
  // The fixed-width fields are compared at their full length, with no terminator assumed.
  EXPECT_EQ(std::string(p.typeface, 16), "Fixture Typeface");
  EXPECT_EQ(std::string(p.character_complement, 8), std::string("\xff\xff\xff\xfe\0\0\0\0", 8));
  EXPECT_EQ(std::string(p.file_name, 6), "FX00R0");
  EXPECT_EQ(p.stroke_weight, -3);
  EXPECT_EQ(p.width_type, 2);
  EXPECT_EQ(p.serif_style, 64);

  // A font handed in with a PCLT record loses its flag to a file without
  // the table; the values stay as they were.
  TT_IMPORTER importer((Fixtures() + "metrics.ttf").c_str());
  // Imports metrics.ttf into the font already made from pclt.ttf, through the same pointer.
  FONT* target = font.get();
  ASSERT_EQ(importer.ImportFont(&target, nullptr, 0), 0);
  EXPECT_EQ(font->pclt.present, 0);
  EXPECT_EQ(font->pclt.symbol_set, 277);
}

namespace {
// These fake services return fixed page indices, so the selector shows which lookup the import
// asked for.
int32_t SymbolPage() { return 7; }
int32_t MacRomanPage() { return 9; }
}  // namespace

TEST(TtImport, CodePageIndexOfTheCharacterMap) {
  // The fields are given by position: the first three are null, and the last two return the symbol
  // page and the Mac Roman page.
  const TT_CODEPAGE_SERVICES services = {nullptr, nullptr, nullptr, SymbolPage, MacRomanPage};
  struct Case {
    const char* file;
    int32_t withPages, without;
  } cases[] = {
      {"symbol.ttf", 7, -1},   // (3, 0): "MS Windows Symbol"
      {"macroman.ttf", 9, -1}, // (1, 0): "MacOS Roman"
      {"basic.ttf", 0, 0},     // (3, 1): the font's own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Services are installed only around the first import and removed before the second, which
    // then sees none.
    SetCodePageServices(&services);
    auto with = Import(c.file, 0);
    SetCodePageServices(nullptr);
    auto without = Import(c.file, 0);
    ASSERT_TRUE(with && without);
    // With services, the (3, 0) and (1, 0) maps take the page index from the matching lookup;
    // basic.ttf gets 0 either way.
    EXPECT_EQ(with->saved_selector, c.withPages);
    EXPECT_EQ(without->saved_selector, c.without) << "the code page is not loaded";
  }
}

TEST(TtImport, TwoByTwoComponentWithoutCrossTermsIsKept) {
  auto font = Import("twobytwo.ttf", 0);
  ASSERT_TRUE(font);
  int32_t a = -1;
  font->FindGlyph("A", &a, 0);
  const GLYPH* scaled = Named(*font, "scaled");
  ASSERT_NE(scaled, nullptr);
  EXPECT_EQ(scaled->nodeCount, 0);
  ASSERT_TRUE(scaled->components);
  ASSERT_EQ(scaled->components->count, 1);
  const SEACDATA& part = scaled->components->data[0];
  EXPECT_EQ(part.glyphIndex, a);
  EXPECT_DOUBLE_EQ(part.scale[0].x, 0.5);
  EXPECT_DOUBLE_EQ(part.scale[0].y, 1.5);
  // The diagonal of the 2x2 matrix becomes the per-axis scale, and the offset becomes the shift.
  EXPECT_EQ(part.shift[0], SHORTPOINT(10, 20));
  // Decomposed on request, through the same matrix.
  auto decomposed = Import("twobytwo.ttf", TTI_DECOMPOSE);
  ASSERT_TRUE(decomposed);
  const GLYPH* outline = Named(*decomposed, "scaled");
  ASSERT_NE(outline, nullptr);
  const std::vector<std::string> nodes = Nodes(outline);
  ASSERT_EQ(nodes.size(), Nodes(Named(*decomposed, "A")).size());
  // A's (600, 600) scaled by (0.5, 1.5) is (300, 900); shifted by (10, 20) it is (310, 920).
  EXPECT_NE(std::find(nodes.begin(), nodes.end(), "O 310 920"), nodes.end()) << "A's (600, 600) placed";
}

TEST(TtImport, AutohintingRebuildsTheTrueTypeZonesFromTheBlues) {
  auto plain = Import("basic.ttf", 0);
  ASSERT_TRUE(plain);
  // Without autohinting no TrueType zones are made.
  EXPECT_EQ(plain->ttinfo.top_zones.count + plain->ttinfo.bottom_zones.count, 0);
  auto hinted = Import("basic.ttf", TTI_AUTOHINT);
  ASSERT_TRUE(hinted);
  const PS_HINTING& m = hinted->hinting_sets.masters[0];
  // The blue values come in pairs; each pair is one zone.
  const int32_t pairs = hinted->info.blue_values_num / 2;
  ASSERT_GE(pairs, 1) << "the zones were measured";
  const TT_INFO& tt = hinted->ttinfo;
  // The bottom zones are the first blue pair plus one zone for each pair of other blues.
  ASSERT_EQ(tt.bottom_zones.count, 1 + hinted->info.other_blues_num / 2);
  // Every blue pair after the first becomes a top zone.
  ASSERT_EQ(tt.top_zones.count, pairs - 1);
  EXPECT_STREQ(tt.bottom_zones.data[0].name, "b: 0");
  // The baseline zone's position is the upper edge of its pair, and its width is the pair's
  // height.
  EXPECT_EQ(tt.bottom_zones.data[0].position, m.blue_values[1]);
  EXPECT_EQ(tt.bottom_zones.data[0].width, m.blue_values[1] - m.blue_values[0]);
  for (int32_t i = 0; i < tt.top_zones.count; ++i) {
    EXPECT_EQ(tt.top_zones.data[i].name, "t: " + std::to_string(i));
    // Top zone i takes the lower edge of blue pair i + 1 as its position.
    EXPECT_EQ(tt.top_zones.data[i].position, m.blue_values[2 * i + 2]);
  }
}

TEST(TtImport, CharacterMapChoices) {
  auto basic = Import("basic.ttf", 0);
  ASSERT_TRUE(basic);
  ASSERT_TRUE(basic->encoding);
  // U+20AC has slot 0x80 (its code in Windows 1252), U+0100 none.
  EXPECT_STREQ(basic->encoding->GetName(0x80), "_1abc");
  EXPECT_EQ(Named(*basic, "A")->GetUnicode(0), 0x41);
  // B must carry both 0x42 and 0x43, not just the first code that reaches it.
  EXPECT_GE(Named(*basic, "B")->FindUnicode(0x42), 0) << "a glyph reached by two codes has both";
  EXPECT_GE(Named(*basic, "B")->FindUnicode(0x43), 0);
  // offstart's name is expected at slot 0 of the encoding.
  EXPECT_EQ(basic->encoding->FindName(Named(*basic, "offstart")->name, nullptr), 0);
  EXPECT_EQ(basic->encoding_id, 0);

  auto symbol = Import("symbol.ttf", 0);
  ASSERT_TRUE(symbol);
  // A (3, 0) symbol map sets the Windows charset to 2, and slot 0x41 names glyph 1.
  EXPECT_EQ(symbol->info.ms_charset, 2);
  EXPECT_STREQ(symbol->encoding->GetName(0x41), symbol->GetGlyph(1)->name);

  auto mac = Import("macroman.ttf", 0);
  ASSERT_TRUE(mac);
  // Mac Roman code 0xA5 maps to U+2022, and glyph 1 takes that value and that slot.
  EXPECT_EQ(mac->GetGlyph(1)->GetUnicode(0), 0x2022);
  EXPECT_STREQ(mac->encoding->GetName(0xA5), mac->GetGlyph(1)->name);

  // Supplementary values name an unnamed glyph; a group reaching past the
  // glyphs or ending below its start does not hold the import up.
  TT_IMPORTER wideImporter((Fixtures() + "wide.ttf").c_str());
  FONT* wideRaw = nullptr;
  ASSERT_EQ(wideImporter.ImportFont(&wideRaw, nullptr, 0), 0);
  std::unique_ptr<FONT> wide(wideRaw);
  // GetTTF gives the parsed tables; the (3, 10) subtable must be present.
  auto* cmap = dynamic_cast<cmapTABLE*>(wideImporter.GetTTF()->GetTable(TT_KIND_cmap));
  ASSERT_NE(cmap, nullptr);
  ASSERT_NE(cmap->FindEncoding(3, 10), nullptr);
  // All four groups are kept in the parsed table, including the two that are out of range.
  EXPECT_EQ(cmap->FindEncoding(3, 10)->groups.size(), 4u) << "the far-reaching and backward groups were read";
  // A glyph the post table leaves unnamed is named from its supplementary value.
  EXPECT_STREQ(wide->GetGlyph(2)->name, "u1F600");
  EXPECT_GE(wide->GetGlyph(2)->FindUnicode(0x1F600), 0);
}

namespace {
// The fake services read these globals, which each case sets before it installs them.
const CODEPAGE* farEastPage = nullptr;
int32_t farEastNumber = 0;
// Only the current case's code-page number is found, and it is always found at index 0.
int32_t FindFarEast(int32_t number) { return number == farEastNumber ? 0 : -1; }
const CODEPAGE* FarEastPage(int32_t index) { return index == 0 ? farEastPage : nullptr; }
}  // namespace

TEST(TtImport, FarEastSubtablesThroughTheCodePages) {
  // Each line of fareast.txt gives a subtable encoding, a code-page number and the Unicode value
  // expected for glyph 1.
  std::ifstream expected(Fixtures() + "fareast.txt");
  int32_t encoding = 0, number = 0, value = 0, cases = 0;
  // Only the lookup by number and the page by index are given; the field after them is null.
  const TT_CODEPAGE_SERVICES services = {FindFarEast, FarEastPage, nullptr};
  while (expected >> encoding >> number >> value) {
    SCOPED_TRACE(number);
    ++cases;
    const std::string font = "fareast_" + std::to_string(encoding) + ".ttf";
    // The first import of each case runs with no services, so glyph 1 must lack the value.
    SetCodePageServices(nullptr);
    auto without = Import(font, 0);
    ASSERT_TRUE(without);
    EXPECT_EQ(without->GetGlyph(1)->FindUnicode(value), -1) << "no code page loaded";
    // The program's own code page file where it has one, else the
    // fixture's page of the same codec.
    CODEPAGE page;
    const std::string shipped = std::string(QUORVIN_SOURCE_DIR) + "/data/codepage/cp" + std::to_string(number) + ".cpg";
    const std::string own = Fixtures() + "fareast_" + std::to_string(encoding) + ".cpg";
    // The shipped page is used when it exists, else the fixture's own page; reading either must
    // succeed.
    ASSERT_TRUE(page.ReadFile((std::filesystem::exists(shipped) ? shipped : own).c_str()));
    // The globals are set before the services are installed, and the services are removed right
    // after the import.
    farEastPage = &page;
    farEastNumber = number;
    SetCodePageServices(&services);
    auto with = Import(font, 0);
    SetCodePageServices(nullptr);
    ASSERT_TRUE(with);
    EXPECT_EQ(with->GetGlyph(1)->GetUnicode(0), value);
  }
  // Four lines are expected, so a short or unreadable list fails here rather than passing with
  // fewer cases.
  EXPECT_EQ(cases, 4);
}

TEST(TtImport, KerningNeedsBothGlyphs) {
  auto font = Import("basic.ttf", TTI_SCALE_1000);
  ASSERT_TRUE(font);
  int32_t b = -1;
  font->FindGlyph("B", &b, 0);
  const GLYPH* a = Named(*font, "A");
  ASSERT_EQ(a->kernPairs.count, 1) << "the pair naming glyph 999 is dropped";
  // The surviving pair points at B's index.
  EXPECT_EQ(a->kernPairs.data[0], b);
  EXPECT_EQ(a->GetKerningValue(0, 0, nullptr), -49);  // -100 * 1000 / 2048 rounded
  EXPECT_EQ(Named(*font, "B")->kernPairs.count, 0) << "a zero value makes no pair";
}

TEST(TtImport, RefusedFontsChangeNothing) {
  // No head, and heads whose em cannot scale.
  TempFolder folder;
  const std::string basic = ReadFile(Fixtures() + "basic.ttf");
  // Finds the first "head" bytes in the file and takes them as the table directory tag.
  const size_t dir = basic.find("head");
  ASSERT_NE(dir, std::string::npos);
  // A directory entry holds the tag, checksum, offset and length, each 4 bytes; bytes 8 to 11 are
  // the big-endian offset of the head table.
  const uint32_t offset = uint32_t(uint8_t(basic[dir + 8])) << 24 | uint32_t(uint8_t(basic[dir + 9])) << 16 |
                          uint32_t(uint8_t(basic[dir + 10])) << 8 | uint8_t(basic[dir + 11]);
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string noHead = basic, zeroEm = basic, hugeEm = basic;
  // Renaming the tag leaves the file without a head table.
  noHead.replace(dir, 4, "hexd");
  // unitsPerEm is the big-endian 16-bit field at byte 18 of the head table; here it is set to 0.
  zeroEm[offset + 18] = 0, zeroEm[offset + 19] = 0;
  // 0x8001 is 32769, one past 32768.
  hugeEm[offset + 18] = char(0x80), hugeEm[offset + 19] = 1;
  for (const Case& c : {Case{"no head", noHead}, Case{"em 0", zeroEm}, Case{"em 32769", hugeEm}}) {
    SCOPED_TRACE(c.what);
    const std::string path = folder.Path() + "bad.ttf";
    WriteFile(path, c.bytes);
    TT_IMPORTER importer(path.c_str());
    FONT* made = nullptr;
    // A refused font returns 1 and leaves the pointer null.
    EXPECT_EQ(importer.ImportFont(&made, nullptr, 0), 1);
    EXPECT_EQ(made, nullptr);
    FONT mine;
    FONT* given = &mine;
    StrAssign(&mine.info.family_name, "Mine");
    // A font that is handed in must come back untouched: no glyphs and its family name kept.
    EXPECT_EQ(importer.ImportFont(&given, nullptr, 0), 1);
    EXPECT_EQ(mine.GlyphCount(), 0);
    EXPECT_STREQ(mine.info.family_name, "Mine");
  }
  // A path to no file is refused the same way.
  TT_IMPORTER missing((folder.Path() + "none.ttf").c_str());
  FONT* font = nullptr;
  EXPECT_EQ(missing.ImportFont(&font, nullptr, 0), 1);
}

TEST(TtImport, CancelAtTheFirstReport) {
  int32_t calls = 0;
  int32_t result = -1;
  // The callback returns 1 only on the first report with code 1. The import still returns 0, with
  // only .notdef read.
  auto font = Import("basic.ttf", 0, &result, [&](int32_t code, intptr_t) { return code == 1 && ++calls == 1 ? 1 : 0; });
  EXPECT_EQ(result, 0);
  ASSERT_TRUE(font);
  EXPECT_EQ(font->GlyphCount(), 1);
  EXPECT_STREQ(font->GetGlyph(0)->name, ".notdef");
}

TEST(TtImport, EndUserCharactersKeepOnlyGlyphsWithContent) {
  auto font = Import("basic.ttf", TTI_EUDC);
  ASSERT_TRUE(font);
  // With TTI_EUDC, glyphs with no outline, width or components are dropped.
  EXPECT_EQ(Named(*font, "a_b_c"), nullptr) << "no outline, width or components";
  EXPECT_EQ(Named(*font, "dot"), nullptr);
  int32_t b = -1;
  font->FindGlyph("B", &b, 0);
  // The component and the kerning references must use B's index in the smaller font.
  EXPECT_EQ(Named(*font, "comp")->components->data[0].glyphIndex, b);
  EXPECT_EQ(Named(*font, "A")->kernPairs.data[0], b);
}

TEST(TtImport, SmallFilesAreReadIntoMemory) {
  TempFolder folder;
  std::string bytes = ReadFile(Fixtures() + "basic.ttf");
  // The file is zero-padded to one byte below the limit and then to exactly the limit. Only the
  // smaller one is read into memory, and both still import 13 glyphs.
  for (int32_t size : {TT_IMPORTER::kInMemoryLimit - 1, TT_IMPORTER::kInMemoryLimit}) {
    bytes.resize(size_t(size), '\0');
    const std::string path = folder.Path() + "padded.ttf";
    WriteFile(path, bytes);
    TT_IMPORTER importer(path.c_str());
    EXPECT_EQ(importer.ReadIntoMemory(), size < TT_IMPORTER::kInMemoryLimit) << size;
    FONT* font = nullptr;
    EXPECT_EQ(importer.ImportFont(&font, nullptr, 0), 0);
    std::unique_ptr<FONT> owned(font);
    EXPECT_EQ(font->GlyphCount(), 13);
  }
}

TEST(TtImport, LongPathsOpenWhole) {
  TempFolder folder;
  std::string dir = folder.Path();
  while (dir.size() < 300) dir += std::string(60, 'd') + "/";
  std::filesystem::create_directories(dir);
  const std::string path = dir + "basic.ttf";
  std::filesystem::copy_file(Fixtures() + "basic.ttf", path);
  // Another font where the path cut at 255 characters points.
  const std::string cut = path.substr(0, 255);
  std::filesystem::create_directories(std::filesystem::path(cut).parent_path());
  std::filesystem::copy_file(Fixtures() + "metrics.ttf", cut);
  TT_IMPORTER importer(path.c_str());
  // GetPath must give back the whole path.
  EXPECT_EQ(importer.GetPath(), path);
  FONT* font = nullptr;
  EXPECT_EQ(importer.ImportFont(&font, nullptr, 0), 0);
  std::unique_ptr<FONT> owned(font);
  EXPECT_EQ(font->GlyphCount(), 13) << "the font at the whole path";
}

TEST(TtImport, CollectionFontsEqualTheFontsAlone) {
  const std::string ttc = ReadFile(Fixtures() + "pair.ttc");
  // A collection starts with "ttcf". The font count is the big-endian word at byte 8, and the font
  // offsets follow from byte 12.
  ASSERT_EQ(ttc.substr(0, 4), "ttcf");
  auto u32 = [&](size_t at) {
    return uint32_t(uint8_t(ttc[at])) << 24 | uint32_t(uint8_t(ttc[at + 1])) << 16 |
           uint32_t(uint8_t(ttc[at + 2])) << 8 | uint8_t(ttc[at + 3]);
  };
  ASSERT_EQ(u32(8), 2u);
  const char* alone[2] = {"basic.ttf", "metrics.ttf"};
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(alone[k]);
    TT_IMPORTER importer((Fixtures() + "pair.ttc").c_str());
    // Font k's offset is at 12 + 4k. Setting it makes the importer read that font's directory.
    importer.SetFontOffset(int32_t(u32(12 + 4 * size_t(k))));
    FONT* raw = nullptr;
    ASSERT_EQ(importer.ImportFont(&raw, nullptr, TTI_KEEP_HINTS), 0);
    std::unique_ptr<FONT> fromCollection(raw);
    // Each font of the collection is compared with the same font imported from its own file: glyph
    // count, family, control values, names, outlines and advances.
    auto single = Import(alone[k], TTI_KEEP_HINTS);
    ASSERT_EQ(fromCollection->GlyphCount(), single->GlyphCount());
    EXPECT_STREQ(fromCollection->info.family_name, single->info.family_name);
    EXPECT_EQ(fromCollection->ttinfo.cvt_length, single->ttinfo.cvt_length);
    for (int32_t i = 0; i < single->GlyphCount(); ++i) {
      EXPECT_STREQ(fromCollection->GetGlyph(i)->name, single->GetGlyph(i)->name);
      EXPECT_EQ(Nodes(fromCollection->GetGlyph(i)), Nodes(single->GetGlyph(i)));
      EXPECT_EQ(fromCollection->GetGlyph(i)->advance[0], single->GetGlyph(i)->advance[0]);
    }
  }
}

TEST(TtImport, KeptTablesAreWholeOrAbsent) {
  auto font = Import("basic.ttf", TTI_STORE_TABLES);
  ASSERT_TRUE(font);
  const int32_t at = font->FindTrueTypeTable("kern");
  ASSERT_GE(at, 0);
  // 36 bytes: a 4-byte kern header, a 14-byte format-0 subtable header and three 6-byte pairs.
  EXPECT_EQ(font->truetypetables.data[at]->size, 4 + 14 + 3 * 6);
  // A table stated to run past the end of the file is not kept in part.
  std::string bytes = ReadFile(Fixtures() + "basic.ttf");
  const size_t dir = bytes.find("kern");
  // Byte 12 of the directory entry is the high byte of the length, so the stated length becomes at
  // least 0x7F000000.
  bytes[dir + 12] = 0x7F;  // its length
  TempFolder folder;
  WriteFile(folder.Path() + "long.ttf", bytes);
  TT_IMPORTER importer((folder.Path() + "long.ttf").c_str());
  FONT* raw = nullptr;
  // The container stops its directory at that entry; head came before it.
  ASSERT_EQ(importer.ImportFont(&raw, nullptr, TTI_STORE_TABLES), 0);
  std::unique_ptr<FONT> owned(raw);
  EXPECT_EQ(owned->FindTrueTypeTable("kern"), -1);
  for (int32_t i = 0; i < owned->truetypetables.count; ++i) {
    const TT_CUSTOM_TABLE* kept = owned->truetypetables.data[i];
    // Every table that is kept has to fit inside the file.
    EXPECT_LE(kept->size, int32_t(bytes.size()));
  }
}

TEST(TtImport, HintingDataOfTheGlyphsAndTheFont) {
  auto font = Import("extras.ttf", TTI_KEEP_HINTS);
  ASSERT_TRUE(font);
  const GLYPH* a = font->GetGlyph(1);
  ASSERT_TRUE(a->ttData);
  // 30,000 instruction bytes: the points stay, the instructions do not.
  EXPECT_EQ(a->ttData->pointCount, 8);
  // Only the instructions are dropped; the outline points are still read.
  EXPECT_EQ(a->ttData->instructionCount, 0);
  // hdmx sizes, and each glyph's width at each size.
  ASSERT_EQ(font->ttinfo.hdmx_count, 2);
  EXPECT_EQ(font->ttinfo.hdmx[0], 12);
  EXPECT_EQ(font->ttinfo.hdmx[1], 16);
  // Glyph 1 holds one width per hdmx size, in the same order as the font's sizes.
  ASSERT_EQ(a->ttData->hdmxCount, 2);
  EXPECT_EQ(a->ttData->hdmx[0], 4);
  EXPECT_EQ(a->ttData->hdmx[1], 5);
  // Midpoints beyond the 32,767 points of the glyph: 10,000 contours of
  // three off-curve points each become four nodes each.
  EXPECT_EQ(font->GetGlyph(2)->nodeCount, 40000);
  ASSERT_EQ(font->ttinfo.gasp_count, 2);
  EXPECT_EQ(font->ttinfo.gasp[1].ppm, 0xFFFF);
  EXPECT_EQ(font->ttinfo.gasp[1].behavior, 3);
  // The mask 0x50000 takes bits 16 and 18; only bit 16 is expected.
  EXPECT_EQ(font->ttinfo.head_flags & 0x50000u, 0x10000u) << "bit 16 set, bit 18 clear";
}

TEST(TtImport, NameRecordsByTheFontNamesOption) {
  struct Case {
    int32_t option;
    int32_t records, german;
  } cases[] = {{0, 2, 2}, {1, 0, 0}, {2, 4, 2}};
  // The guard gives write access to the global options for this test.
  OptionsGuard options;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    // TTIFontNames picks which name records are kept: 0 keeps two, 1 none, 2 four. Two of the kept
    // records are German (1031) whenever any are kept.
    options->TTIFontNames = c.option;
    auto font = Import("extras.ttf", 0);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->ttinfo.fontnames.count, c.records);
    int32_t german = 0;
    // Counts the kept records whose language id is 1031.
    for (int32_t i = 0; i < font->ttinfo.fontnames.count; ++i) german += font->ttinfo.fontnames.data[i]->lid == 1031;
    EXPECT_EQ(german, c.german);
    EXPECT_STREQ(font->info.family_name, "Extras") << "the fields come from language 1033 anyway";
  }
}

TEST(TtImport, NamesWithoutUsEnglishWindowsRecords) {
  struct Case {
    const char* file;
    const char* family;
    const char* fontName;
    const char* displayName;
  } cases[] = {
      {"macnames.ttf", "Mac Only", "MacOnly-Bold", "Mac Only Bold"},
      {"british.ttf", "British", "British-Bold", "British Bold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto font = Import(c.file, 0);
    ASSERT_TRUE(font);
    // Without US English Windows records, the family and font name must still be filled from the
    // other records.
    EXPECT_STREQ(font->info.family_name, c.family);
    EXPECT_STREQ(font->info.font_name, c.fontName);
    TT_IMPORTER importer((Fixtures() + c.file).c_str());
    char name[64];
    // ReadNames also returns 1 here, with the display name built from the same fallback records.
    EXPECT_EQ(importer.ReadNames(name, sizeof name), 1);
    EXPECT_STREQ(name, c.displayName);
  }
}

TEST(TtImport, LayoutTablesKeptAsBytes) {
  struct Case {
    uint32_t options;
    int32_t readMort;
    // Each row: import bits, the OTReadMort setting, and whether GSUB, mort and glyf are expected
    // among the kept tables.
    bool gsub, mort, glyf;
  } cases[] = {
      {TTI_READ_BINARY_OT, 1, true, false, false},
      {TTI_READ_BINARY_OT, 0, true, true, false},
      {TTI_STORE_TABLES, 1, true, false, true},
      {0, 0, false, false, false},
  };
  OptionsGuard guard;
  OPTIONS& options = *guard;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.options << " " << c.readMort);
    // OTReadMort is set through the guard, so the change does not outlast the test.
    options.OTReadMort = c.readMort;
    auto font = Import("extras.ttf", c.options);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->FindTrueTypeTable("GSUB") >= 0, c.gsub);
    EXPECT_EQ(font->FindTrueTypeTable("mort") >= 0, c.mort);
    EXPECT_EQ(font->FindTrueTypeTable("glyf") >= 0, c.glyf);
    const int32_t at = font->FindTrueTypeTable("GSUB");
    // A kept GSUB must hold the file's bytes as they are; its first 16 bytes are compared.
    if (at >= 0) EXPECT_EQ(std::string(reinterpret_cast<char*>(font->truetypetables.data[at]->data), 16), "GSUBGSUBGSUBGSUB");
  }
}

TEST(TtImport, EmbeddedBitmapsByTheOption) {
  const std::string ttc = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
  // Uses a collection from the system font folder and skips when it is not there.
  if (!std::filesystem::exists(ttc)) GTEST_SKIP() << "fonts-wqy-zenhei is not installed";
  // The collection's font with strikes.
  const std::string head = ReadFile(ttc).substr(0, 64);
  auto u32 = [&](size_t at) {
    return int32_t(uint8_t(head[at])) << 24 | int32_t(uint8_t(head[at + 1])) << 16 |
           int32_t(uint8_t(head[at + 2])) << 8 | uint8_t(head[at + 3]);
  };
  int32_t offset = -1;
  for (int32_t k = 0; k < u32(8) && k < 8 && offset < 0; ++k) {
    // Each candidate font gets its own file and a lazy directory read. The first font whose
    // directory has an EBDT table is chosen.
    TTF_FILE_BUFFERED file(ttc.c_str(), kTtfOpenRead);
    TTF directory(TTF_LAZY_GLYPHS);
    directory.SetFontOffset(u32(12 + 4 * size_t(k)));
    if (directory.ReadDirectory(&file, 0) == TT_ERR_NONE && directory.GetTable(TT_KIND_EBDT) != nullptr)
      offset = u32(12 + 4 * size_t(k));
  }
  ASSERT_GE(offset, 0) << "no font of the collection has strikes";
  for (uint32_t options : {0u, TTI_READ_BITMAPS}) {
    SCOPED_TRACE(options);
    TT_IMPORTER importer(ttc.c_str());
    importer.SetFontOffset(offset);
    FONT* raw = nullptr;
    ASSERT_EQ(importer.ImportFont(&raw, nullptr, options), 0);
    std::unique_ptr<FONT> font(raw);
    int32_t withBitmaps = 0;
    // Counts the glyphs with at least one bitmap. Without the option none may have any; with it
    // more than 1000 must.
    for (int32_t i = 0; i < font->GlyphCount(); ++i) withBitmaps += font->GetGlyph(i)->bitmaps.count > 0;
    if (options)
      EXPECT_GT(withBitmaps, 1000);
    else
      EXPECT_EQ(withBitmaps, 0);
  }
}
