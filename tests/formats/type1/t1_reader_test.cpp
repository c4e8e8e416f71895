// The Type 1 reader's dictionaries: names and values into the model, the
// font matrix, stems, encodings, the design space, procedure names, and the
// files it refuses: each failure hands back no font and a READ_ERROR naming
// the key or glyph and the byte, in the file or in the decrypted part.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "formats/type1/t1_reasons.h"
#include "model/data/encoding.h"
#include "model/font/style_words.h"
#include "model/glyph/glyph.h"
#include "tests/formats/type1/t1_fixture.h"

using namespace t1_fixture;

namespace {

// Finds a glyph by name with a linear search. It returns null when the read gave no font or no
// glyph has that name.
const GLYPH* Glyph(const READ& r, const char* name) {
  for (int32_t g = 0; r.font && g < r.font->GlyphCount(); g++)
    if (std::strcmp(r.font->glyphs->data[g]->name, name) == 0) return r.font->glyphs->data[g];
  return nullptr;
}

// Reads a FONT_TEXT as t1asm assembles it, as PFB unless `pfb` is false.
READ ReadText(const FONT_TEXT& f, bool pfb = true) { return ReadBytes(Assemble(Text(f), pfb)); }

// A minimal clear part for hand-made fonts. HandMade appends "currentfile eexec" and the encrypted
// Private part.
const char* kClear =
    "%!PS-AdobeFont-1.0: Hand-Made 1.0\n10 dict begin\n/FontName /Hand-Made def\n/Encoding StandardEncoding def\n"
    "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\ncurrentdict end\n";

// The Private dictionary's start and one Subr, in the "|-" and "|" style.
std::string PrivateStart() {
  // Defines -|, |- and | in the places where RD, ND and NP usually go, so the reader must take the
  // procedure names from these definitions.
  return "dup /Private 8 dict dup begin\n/-| {string currentfile exch readstring pop} executeonly def\n"
         "/|- {noaccess def} executeonly def\n/| {noaccess put} executeonly def\n";
}

// The length written is the encrypted charstring's size, which includes its four lead bytes.
std::string Entry(const std::string& name, const std::string& charstring, const char* close = "|-") {
  return "/" + name + " " + std::to_string(charstring.size()) + " -| " + charstring + " " + close + "\n";
}

// 0 500 hsbw 0 0 rmoveto 100 0 rlineto endchar
const std::string kGlyph = CharString({139, 139 + 0, 248, 136, 13, 139, 139, 21, 139 + 100, 139, 5, 14});

}  // namespace

// The dictionary and Private values land in FONT_INFO, PS_HINTING and the TrueType info. Apple and
// menu names are taken from the font and family names. Version "1.002" splits into major 1 and
// minor 2. With no blend keys, master 0 is named "Untitled".
TEST(Type1Reader, NamesAndValues) {
  FONT_TEXT f;
  f.info = "/isFixedPitch true def\n/UnderlinePosition -100 def\n/UnderlineThickness 50 def\n"
           "/Notice (Copyright 1999 Somebody) readonly def\n/FSType 12 def\n";
  f.clear = "/UniqueID 5012345 def\n/XUID [1 2 3] def\n";
  f.priv = "/StdVW [88] def\n/ForceBold true def\n/BlueShift 9 def\n";
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  const FONT_INFO& info = r.font->info;
  EXPECT_STREQ(info.font_name, "Test-Font");
  EXPECT_STREQ(info.apple_name, "Test-Font");
  EXPECT_STREQ(info.full_name, "Test Font");
  EXPECT_STREQ(info.family_name, "Test");
  EXPECT_STREQ(info.menu_name, "Test");
  EXPECT_STREQ(info.weight, "Bold");
  EXPECT_EQ(info.weight_code, WeightNameToCode("Bold"));
  EXPECT_STREQ(info.version, "1.002");
  EXPECT_EQ(info.version_major, 1);
  EXPECT_EQ(info.version_minor, 2);
  EXPECT_STREQ(info.copyright, "Copyright 1999 Somebody");
  EXPECT_EQ(info.italic_angle, -12.5);
  EXPECT_EQ(info.is_fixed_pitch, 1);
  EXPECT_EQ(info.panose[3], 9);
  EXPECT_EQ(info.panose[0], 2);
  EXPECT_EQ(info.underline_position, -100);
  EXPECT_EQ(info.unique_id, 5012345);
  ASSERT_EQ(info.xuid_num, 3);
  EXPECT_EQ(info.xuid[2], 3);
  EXPECT_EQ(r.font->ttinfo.os2_fs_type, 8);  // 12 has bit 3
  // The win ascent and descent come from FontBBox {-10 -200 900 800}: 800, and 200 as a positive
  // depth.
  EXPECT_EQ(r.font->ttinfo.os2_us_win_ascent, 800);
  EXPECT_EQ(r.font->ttinfo.os2_us_win_descent, 200);
  const PS_HINTING& h = r.font->hinting_sets.masters[0];
  EXPECT_EQ(info.blue_values_num, 4);
  EXPECT_EQ(h.blue_values[1], 0);
  EXPECT_EQ(h.blue_values[2], 500);
  EXPECT_EQ(h.std_vstem, 88);
  EXPECT_EQ(h.force_bold, 1);
  EXPECT_EQ(h.blue_shift, 9);
  EXPECT_STREQ(r.font->design_space->masters[0].name, "Untitled");
}

TEST(Type1Reader, FontMatrix) {
  struct CASE {
    const char* matrix;
    int32_t upm;
    double slant;
    int32_t x, advance;  // the glyph's line end and advance
  } cases[] = {
      {"[0.00048828125 0 0 0.00048828125 0 0]", 2048, 0.0, 100, 500},
      {"[0.001 0 0.000212557 0.001 0 0]", 1000, 12.0, 100, 500},
      {"[0.002 0 0 0.001 0 0]", 1000, 0.0, 200, 1000},  // wider than high: x scaled by 2
  };
  // upm is the inverse of the matrix's x scale: 1 / 0.00048828125 = 2048. The slant comes from the
  // shear: 0.000212557 / 0.001 ≈ tan 12°. In the third case x scales twice y, so the line end of
  // 100 becomes 200 and the advance of 500 becomes 1000.
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.matrix);
    FONT_TEXT f;
    f.matrix = c.matrix;
    f.glyphs.push_back({"g", "0 500 hsbw 0 0 rmoveto 100 0 rlineto endchar"});
    const READ r = ReadText(f);
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(r.font->info.upm, c.upm);
    EXPECT_EQ(r.font->info.slant_angle, c.slant);
    const GLYPH* g = Glyph(r, "g");
    ASSERT_NE(g, nullptr);
    // Node 1 is the rlineto after the moveto at node 0, and its x is the line's end.
    EXPECT_EQ(g->GetNode(1)->Point(1, 0, 0).x, c.x);
    EXPECT_EQ(g->advance[0].x, c.advance);
  }
}

// StdHW's 50 is placed first and is not repeated from StemSnapH, so three entries remain: 50, 30
// and 40. The hstem names show each value as "Y: n".
TEST(Type1Reader, StandardStemLeadsTheSnapList) {
  FONT_TEXT f;
  f.priv = "/StdHW [50] def\n/StemSnapH [40 30 50] def\n";
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  const PS_HINTING& h = r.font->hinting_sets.masters[0];
  ASSERT_EQ(r.font->info.stem_snap_h_num, 3);
  EXPECT_EQ(h.stem_snap_h[0], 50);
  EXPECT_EQ(h.stem_snap_h[1], 30);
  EXPECT_EQ(h.stem_snap_h[2], 40);
  ASSERT_EQ(r.font->ttinfo.hstem_data.count, 3);
  EXPECT_STREQ(r.font->ttinfo.hstem_data.data[0].name, "Y: 50");
  EXPECT_STREQ(r.font->ttinfo.hstem_data.data[1].name, "Y: 30");
  EXPECT_EQ(r.font->ttinfo.hstem_data.data[2].width, 40);
}

// Arrays longer than the model's room keep what fits and nothing more.
TEST(Type1Reader, LongArraysAreCutToTheModelsRoom) {
  // Caps shown by the counts: XUID keeps 20 of 25, OtherBlues 10 of 12, FamilyBlues 14 of 18, and
  // StemSnapV 12 in all.
  FONT_TEXT f;
  f.clear = "/XUID [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25] def\n";
  f.priv = "/OtherBlues [-300 -290 -280 -270 -260 -250 -240 -230 -220 -210 -200 -190] def\n"
           "/StdVW [77] def\n/StemSnapV [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16] def\n"
           "/FamilyBlues [0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17] def\n";
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  const FONT_INFO& info = r.font->info;
  EXPECT_EQ(info.xuid_num, 20);
  EXPECT_EQ(info.xuid[19], 20);
  EXPECT_EQ(info.other_blues_num, 10);
  EXPECT_EQ(info.family_blues_num, 14);
  EXPECT_EQ(info.stem_snap_v_num, 12);  // StdVW first, then 11 of the list
  EXPECT_EQ(r.font->hinting_sets.masters[0].stem_snap_v[0], 77);
  // After StdVW 77 the list's own values follow in order, so index 11 holds the list's eleventh
  // value, 11.
  EXPECT_EQ(r.font->hinting_sets.masters[0].stem_snap_v[11], 11);
  // The next master's record was not written into.
  EXPECT_EQ(r.font->hinting_sets.masters[1].other_blues[0], PS_HINTING().other_blues[0]);
}

// Codes 65 and 66 both name A, and only 65 keeps it. The encoding is custom (id 0) and is also
// kept as the saved encoding.
TEST(Type1Reader, CustomEncodingKeepsTheFirstCodeOfAName) {
  FONT_TEXT f;
  f.encoding = "256 array 0 1 255 {1 index exch /.notdef put} for dup 65 /A put dup 66 /A put dup 67 /B put readonly";
  f.glyphs.push_back({"A", "0 500 hsbw endchar"});
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  ASSERT_NE(r.font->encoding, nullptr);
  EXPECT_STREQ(r.font->encoding->GetName(65), "A");
  EXPECT_STRNE(r.font->encoding->GetName(66) ? r.font->encoding->GetName(66) : "", "A");
  EXPECT_STREQ(r.font->encoding->GetName(67), "B");
  EXPECT_EQ(r.font->encoding_id, 0);
  ASSERT_NE(r.font->saved_encoding, nullptr);
  EXPECT_STREQ(r.font->saved_encoding->GetName(67), "B");
}

// An empty charstring leaves only the lead bytes. It yields no glyph and is not listed as dropped,
// so g moves up to index 1.
TEST(Type1Reader, ShortCharStringGivesNoGlyph) {
  FONT_TEXT f;
  f.glyphs.push_back({"empty", ""});  // only the four lead bytes
  f.glyphs.push_back({"g", "0 500 hsbw endchar"});
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(Glyph(r, "empty"), nullptr);
  ASSERT_EQ(r.font->GlyphCount(), 2);
  EXPECT_STREQ(r.font->glyphs->data[1]->name, "g");
  EXPECT_TRUE(r.dropped.empty());
}

// Four positions give four masters, and the two axis types give two axes. Axis 1's map keeps its
// three points. A WeightVector of equal quarters names the weight "All", and each glyph carries
// four masters.
TEST(Type1Reader, DesignSpace) {
  FONT_TEXT f;
  f.info = "/BlendAxisTypes [/Weight /Width] def\n/BlendDesignPositions [[0 0] [1000 0] [0 1000] [1000 1000]] def\n"
           "/BlendDesignMap [[[200 0] [900 1]] [[300 0] [500 0.5] [700 1]]] def\n";
  f.clear = "/WeightVector [0.25 0.25 0.25 0.25] def\n";
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  const MM_DESIGN_SPACE* space = r.font->design_space;
  EXPECT_EQ(space->master_count, 4);
  EXPECT_EQ(space->axis_count, 2);
  EXPECT_STREQ(space->axes[0]->name, "Weight");
  EXPECT_STREQ(space->axes[1]->name, "Width");
  EXPECT_EQ(space->masters[1].coordinates[0], 1000);
  EXPECT_EQ(space->masters[2].coordinates[1], 1000);
  EXPECT_EQ(space->map_size[1], 3);
  EXPECT_EQ(space->design_map[1][1].x, 500);
  EXPECT_EQ(space->design_map[1][1].y, 0.5);
  EXPECT_EQ(r.font->info.weight_vector.count, 4);
  EXPECT_EQ(r.font->info.weight_vector.x[3], 0.25);
  EXPECT_STREQ(r.font->info.weight, "All");
  EXPECT_EQ(r.font->glyphs->data[0]->masterCount, 4);
}

// The Subrs close with "|" and with "noaccess put". Glyph a closes with "noaccess def", and glyphs
// .notdef and b with "|-". All three glyphs must still be read.
TEST(Type1Reader, ProcedureNamesAndNoaccess) {
  // "|-" and "|" in place of ND and NP; "noaccess def" and "noaccess put".
  const std::string subr = CharString({11});
  std::string plain = PrivateStart() + "/Subrs 2 array\ndup 0 " + std::to_string(subr.size()) + " -| " + subr +
                      " |\ndup 1 " + std::to_string(subr.size()) + " -| " + subr + " noaccess put\n|-\n" +
                      "2 index /CharStrings 3 dict dup begin\n" + Entry(".notdef", kGlyph) +
                      Entry("a", kGlyph, "noaccess def") + Entry("b", kGlyph) + "end\nend\n" +
                      "mark currentfile closefile\n";
  const READ r = ReadBytes(HandMade(kClear, plain));
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.font->GlyphCount(), 3);
  ASSERT_NE(Glyph(r, "b"), nullptr);
  EXPECT_EQ(Glyph(r, "b")->advance[0].x, 500);
}

// `part` and `name` are checked only when `name` is not null. `decrypted` tells whether the offset
// counts decrypted eexec bytes rather than the file's bytes.
struct FAILURE_CASE {
  const char* what;
  std::string bytes;
  int32_t code;     // READ_ERROR code
  int32_t part;
  const char* name;
  uint32_t reason;  // 0: not checked
  bool decrypted;
};

TEST(Type1Reader, DamagedFilesOpenNoFont) {
  // The undamaged font reads, so each case below fails only through its own change.
  const std::string good = HandMade(kClear, PrivateStart() + "2 index /CharStrings 1 dict dup begin\n" +
                                                Entry("a", kGlyph) + "end\nend\nmark currentfile closefile\n");
  ASSERT_EQ(ReadBytes(good).result, 1);
  // Puts the given lines into the Private dictionary before the CharStrings.
  auto withPrivate = [&](const std::string& lines) {
    return HandMade(kClear, PrivateStart() + lines + "2 index /CharStrings 1 dict dup begin\n" + Entry("a", kGlyph) +
                                "end\nend\nmark currentfile closefile\n");
  };
  // A t1asm PFA with the byte 200 past "eexec" set to 0x90, inside the hexadecimal data. Its name
  // is null, so part and name go unchecked for it.
  std::string hexFont = Assemble(Text(FONT_TEXT()), false);
  const size_t hexAt = hexFont.find("eexec") + 200;
  hexFont[hexAt] = char(0x90);
  // Code 300 is past the 256 encoding slots. There is no eexec part, so the error is not in
  // decrypted bytes.
  const std::string clearEncoding =
      "%!PS-AdobeFont-1.0: X 1\n/FontName /X def\n/Encoding 256 array dup 300 /A put readonly def\n";
  const FAILURE_CASE cases[] = {
      {"the file ends inside a glyph", good.substr(0, good.size() - 60), kReadErrorCut, kReadPartGlyphName, "a", 0,
       true},
      {"the file ends before the glyphs", good.substr(0, good.find("eexec") + 30), kReadErrorCut, kReadPartFile, "",
       kT1ReasonNoGlyphs, true},
      {"a subroutine count past the file", withPrivate("/Subrs 2000000000 array\n"), kReadErrorBadData,
       kReadPartKey, "/Subrs", kT1ReasonSubrCount, true},
      {"a subroutine length past the file", withPrivate("/Subrs 1 array\ndup 0 999999 -| abc |\n"),
       kReadErrorCut, kReadPartKey, "/Subrs", kT1ReasonSubrLength, true},
      {"a glyph count past the file",
       HandMade(kClear, PrivateStart() + "2 index /CharStrings 2000000000 dict dup begin\n" + Entry("a", kGlyph)),
       kReadErrorBadData, kReadPartKey, "/CharStrings", kT1ReasonGlyphCount, true},
      {"a charstring length past the file",
       HandMade(kClear, PrivateStart() + "2 index /CharStrings 1 dict dup begin\n/a 999999 -| xyz |-\nend\n"),
       kReadErrorCut, kReadPartGlyphName, "a", kT1ReasonGlyphLength, true},
      {"a boolean that is neither", withPrivate("/ForceBold yes def\n"), kReadErrorBadData, kReadPartKey,
       "/ForceBold", kT1ReasonBoolean, true},
      {"an encoding code past the slots", clearEncoding, kReadErrorBadData, kReadPartKey, "/Encoding",
       kT1ReasonEncodingCode, false},
      {"17 masters",
       std::string(kClear) + "/BlendDesignPositions [[0][1][0][1][0][1][0][1][0][1][0][1][0][1][0][1][0]] def\n",
       kReadErrorBadData, kReadPartKey, "/BlendDesignPositions", kT1ReasonMasters, false},
      {"5 axes", std::string(kClear) + "/BlendAxisTypes [/A /B /C /D /E] def\n", kReadErrorBadData, kReadPartKey,
       "/BlendAxisTypes", kT1ReasonAxes, false},
      {"11 map points",
       std::string(kClear) + "/BlendAxisTypes [/Weight] def\n/BlendDesignMap [[[0 0][1 .1][2 .2][3 .3][4 .4][5 .5]"
                             "[6 .6][7 .7][8 .8][9 .9][10 1]]] def\n",
       kReadErrorBadData, kReadPartKey, "/BlendDesignMap", kT1ReasonMapPoints, false},
      {"a design map before any axis", std::string(kClear) + "/BlendDesignMap [[[0 0] [1 1]]] def\n",
       kReadErrorBadData, kReadPartKey, "/BlendDesignMap", kT1ReasonMapNoAxis, false},
      {"a master position with a fraction", std::string(kClear) + "/BlendDesignPositions [[0] [0.5]] def\n",
       kReadErrorBadData, kReadPartKey, "/BlendDesignPositions", kT1ReasonMasterPosition, false},
      {"a byte from 0x80 in hexadecimal data", hexFont, kReadErrorBadData, kReadPartKey, nullptr, kT1ReasonHexByte,
       true},
      {"no glyphs at all", std::string(kClear) + "cleartomark\n", kReadErrorBadData, kReadPartFile, "",
       kT1ReasonNoGlyphs, false},
  };
  // Every failure must give result 0, no font, the expected code and decrypted flag, and an offset
  // above zero.
  for (const FAILURE_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const READ r = ReadBytes(c.bytes);
    EXPECT_EQ(r.result, 0);
    EXPECT_EQ(r.font, nullptr);
    EXPECT_EQ(r.error.code, c.code);
    if (c.name != nullptr) {
      EXPECT_EQ(r.error.part, c.part);
      EXPECT_STREQ(r.error.name, c.name);
    }
    if (c.reason != 0) {
      EXPECT_EQ(r.error.reason, c.reason);
    }
    EXPECT_EQ(r.error.decrypted, c.decrypted);
    EXPECT_GT(r.error.offset, 0);
  }
}

TEST(Type1Reader, OffsetsCountTheFilesBytesOrTheDecryptedOnes) {
  // In the clear part the offset is the file's, PFB segment headers
  // included; in the eexec part it counts the decrypted bytes.
  FONT_TEXT f;
  f.encoding = "256 array dup 300 /A put readonly";
  const std::string pfa = Assemble(Text(f), false), pfb = Assemble(Text(f), true);
  const READ a = ReadBytes(pfa), b = ReadBytes(pfb);
  // The PFA's offset falls within "/A put" or up to three bytes after its start. The PFB's is 6
  // more, the size of the PFB segment header before the clear text.
  const int64_t put = int64_t(pfa.find("/A put"));
  EXPECT_GE(a.error.offset, put);
  EXPECT_LE(a.error.offset, put + 3);
  EXPECT_EQ(b.error.offset, a.error.offset + 6);
  EXPECT_FALSE(a.error.decrypted);

  FONT_TEXT g;
  g.priv = "/ForceBold maybe def\n";
  const std::string text = Text(g);
  const READ c = ReadBytes(Assemble(text, true));
  EXPECT_TRUE(c.error.decrypted);
  // Four lead bytes, then the decrypted text as t1asm was given it.
  const int64_t expected = 4 + int64_t(text.find("maybe") - (text.find("eexec") + 6)) + 6;
  EXPECT_EQ(c.error.offset, expected);
}

TEST(Type1Reader, CancelOpensNoFont) {
  const std::string bytes = test_files::ReadFile("/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  int32_t calls = 0;
  // The progress callback returns 1 on its third call with kind 1, which cancels the read. The
  // result is kT1Cancelled with no READ_ERROR set.
  const READ r = ReadBytes(bytes, [&](int32_t kind, intptr_t) { return kind == 1 && ++calls == 3 ? 1 : 0; });
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.font, nullptr);
  EXPECT_EQ(r.code, kT1Cancelled);
  EXPECT_FALSE(r.error.IsSet());
}

TEST(Type1Reader, ReadNames) {
  const std::pair<std::string, const char*> cases[] = {
      {Assemble(Text(FONT_TEXT()), true), "Test-Font"},
      {"%!PS-Adobe-3.0 Resource-CIDFont\n/CIDFontName /Foo-Bar def\n", "Foo-Bar"},
      {"%!FontType1 /FontName /X def\n", nullptr},
      {"/FontName /X def\n", nullptr},
  };
  // The buffer holds 8 bytes, so a found name is cut to 7 characters: "Test-Font" becomes
  // "Test-Fo". A CIDFontName is accepted, while the last two texts, one headed "%!FontType1" and
  // one with no header, yield no name.
  for (const auto& [bytes, name] : cases) {
    TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    T1_READER reader(&file);
    char buffer[8];
    const bool found = reader.ReadNames(buffer, sizeof buffer);
    EXPECT_EQ(found, name != nullptr) << bytes.substr(0, 20);
    if (name != nullptr) {
      EXPECT_EQ(std::string(buffer), std::string(name).substr(0, 7));  // cut to the buffer
    }
  }
}

// The fuzz target's seeds are fonts the reader takes whole: two masters,
// blends, flex, hint replacement and an accented composite.
TEST(Type1Reader, FuzzSeedsRead) {
  // Each seed must read with nothing dropped, three glyphs, flex seen, and Aacute built from two
  // components.
  for (const char* seed : {"mm-seed.pfb", "mm-seed.pfa", "one-master.pfb"}) {
    SCOPED_TRACE(seed);
    const READ r = ReadBytes(test_files::ReadFile(std::string(QUORVIN_SOURCE_DIR) + "/fuzz/corpus/t1_read/" + seed));
    ASSERT_EQ(r.result, 1);
    EXPECT_TRUE(r.dropped.empty());
    EXPECT_EQ(r.font->GlyphCount(), 3);
    EXPECT_TRUE(r.flex);
    const GLYPH* aacute = Glyph(r, "Aacute");
    ASSERT_NE(aacute, nullptr);
    ASSERT_TRUE(aacute->components);
    EXPECT_EQ(aacute->components->count, 2);
  }
}

TEST(Type1Reader, MissingFileCannotBeOpened) {
  // A path that cannot be opened gives result 0, no font and kReadErrorCannotOpen.
  T1_READER reader("/nonexistent/font.pfb");
  FONT* font = nullptr;
  READ_ERROR error;
  EXPECT_EQ(reader.ReadFont(&font, nullptr, &error), 0);
  EXPECT_EQ(font, nullptr);
  EXPECT_EQ(error.code, kReadErrorCannotOpen);
}

// Under /Blend each value gives one entry per master. BlueValues pairs [m0 m1] per zone, so master
// 1's zones are -25, 0, 510 and 530. Master 1 is named "Wt1 ".
TEST(Type1Reader, BlendPrivateGivesEachMasterItsValues) {
  FONT_TEXT f;
  f.info = "/BlendAxisTypes [/Weight] def\n/BlendDesignPositions [[0] [1]] def\n";
  f.priv = "/Blend 3 dict dup begin\n/BlueValues [[-20 -25] [0 0] [500 510] [520 530]] def\n"
           "/StdHW [[50 60]] def\n/BlueScale [0.04 0.05] def\n/BlueShift [7 8] def\n"
           "/ForceBold [false true] def\nend def\n";
  const READ r = ReadText(f);
  ASSERT_EQ(r.result, 1);
  const PS_HINTING* m = r.font->hinting_sets.masters;
  EXPECT_EQ(r.font->info.blue_values_num, 4);
  EXPECT_EQ(m[0].blue_values[0], -20);
  EXPECT_EQ(m[1].blue_values[0], -25);
  EXPECT_EQ(m[1].blue_values[2], 510);
  EXPECT_EQ(m[0].std_hstem, 50);
  EXPECT_EQ(m[1].std_hstem, 60);
  EXPECT_EQ(m[1].blue_scale, 0.05);
  EXPECT_EQ(m[1].blue_shift, 8);
  EXPECT_EQ(m[0].force_bold, 0);
  EXPECT_EQ(m[1].force_bold, 1);
  EXPECT_STREQ(r.font->design_space->masters[1].name, "Wt1 ");

  // An inner array of neither one value nor one per master is refused.
  f.priv = "/Blend 3 dict dup begin\n/BlueValues [[-20 -25 -30] [0 0 0]] def\nend def\n";
  const READ bad = ReadText(f);
  EXPECT_EQ(bad.result, 0);
  EXPECT_EQ(bad.code, kT1MasterArray);
  EXPECT_STREQ(bad.error.name, "/BlueValues");
}
