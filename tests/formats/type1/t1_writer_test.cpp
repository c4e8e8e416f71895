// The Type 1 font program writer: framing (PFB segments, PFA lines), the
// eexec cipher, the FontInfo and Private texts, the standard Subrs, hint
// prologues and replacement Subrs, names, and real fonts written and checked
// by the peers (t1disasm, tx, fontTools' t1Lib, FreeType) and read back by
// our reader to the same outlines, hints, names and widths.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MULTIPLE_MASTERS_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "formats/type1/t1_autohint.h"
#include "formats/type1/t1_charstring_encoder.h"
#include "formats/type1/t1_writer.h"
#include "model/base/strings.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/font/mm_design_space.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "tests/formats/type1/t1_fixture.h"
#include "tests/support/options_guard.h"
#include "tests/support/glyph_sample.h"
#include "tests/support/temp_files.h"

using namespace t1_fixture;

namespace {

// Builds a one-master glyph from four nodes that trace a 400 by 600 rectangle from x 50 to 450.
// With y up the path runs counter-clockwise, its left sidebearing is 50, and its box is the 50 0
// 450 600 the FontInfo test expects. The side back to the move point has no node; closepath closes
// it.
std::unique_ptr<GLYPH> Square(const char* name, int32_t width) {
  auto g = std::make_unique<GLYPH>(1);
  const int32_t pts[][3] = {{nMOVE, 50, 0}, {nLINE, 450, 0}, {nLINE, 450, 600}, {nLINE, 50, 600}};
  for (const auto& p : pts) {
    NODE_BUFFER b;
    b->Set(1, uint16_t(p[0]), nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(p[1], p[2]);
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(width, 0);
  g->SetName(name, 0);
  return g;
}

// A one-master font of 1000 units with the given glyphs and a few values.
std::unique_ptr<FONT> SmallFont(std::vector<std::unique_ptr<GLYPH>> glyphs) {
  auto font = std::make_unique<FONT>(1);
  StrAssign(&font->info.font_name, "Small-Regular");
  StrAssign(&font->info.family_name, "Small");
  StrAssign(&font->info.full_name, "Small Regular");
  StrAssign(&font->info.weight, "Regular");
  StrAssign(&font->info.version, "002.000");
  font->info.upm = 1000;
  font->info.blue_values_num = 4;
  const int32_t blues[] = {-15, 0, 600, 615};
  std::copy(blues, blues + 4, font->hinting_sets.masters[0].blue_values);
  font->encoding_id = 2;
  for (auto& g : glyphs) {
    // Ownership passes from the unique_ptr to the font's glyph array through the raw pointer, so
    // the font frees the glyphs.
    GLYPH* raw = g.release();
    font->glyphs->Append(&raw, 1);
  }
  font->InvalidateNameIndex();
  return font;
}

std::string ToText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Everything one Write call yields: the WriteFont result, the output as a byte string, the public
// and Private texts the terminal hook saw, the problems list and the stream's error code.
struct WRITTEN {
  int32_t ok = 0;
  std::string bytes;
  T1_TERMINAL_TEXTS texts;
  std::vector<T1_WRITE_PROBLEM> problems;
  int32_t error = 0;
};

// Writes the font to memory as PFA or PFB. The fixed creation date makes the output repeatable, so
// whole texts can be compared. The hook copies the two texts it is shown and returns 1, leaving
// their new_ versions unset.
WRITTEN Write(FONT* font, bool pfa, uint32_t flags = 0, const WEIGHTVECTOR* weights = nullptr) {
  T1ESTREAM stream(pfa);
  stream.creationDate = "Thu Jan  1 00:00:00 2026\n";
  WRITTEN w;
  stream.terminal = [&](T1_TERMINAL_TEXTS& t) {
    w.texts.public_text = t.public_text;
    w.texts.private_text = t.private_text;
    return 1;
  };
  w.ok = stream.WriteFont(font, flags, weights);
  w.bytes = ToText(stream.Bytes());
  w.problems = stream.Problems();
  w.error = stream.error;
  return w;
}

// The PFB segments: (type, bytes), checking every header.
std::vector<std::pair<int, std::string>> Segments(const std::string& pfb) {
  // Each PFB segment starts with 0x80 and a type byte; every type but 3 then has a four-byte
  // little-endian length. For example, length bytes 10 02 00 00 give 0x0210 = 528. The loop walks
  // the segments in turn and fails the test if no end marker comes.
  std::vector<std::pair<int, std::string>> out;
  size_t at = 0;
  while (at + 2 <= pfb.size()) {
    EXPECT_EQ(uint8_t(pfb[at]), 0x80);
    const int type = uint8_t(pfb[at + 1]);
    // The type 3 end marker has no length and must be the file's last two bytes.
    if (type == 3) {
      EXPECT_EQ(at + 2, pfb.size());
      return out;
    }
    const uint32_t n = uint8_t(pfb[at + 2]) | uint8_t(pfb[at + 3]) << 8 | uint8_t(pfb[at + 4]) << 16 |
                       uint32_t(uint8_t(pfb[at + 5])) << 24;
    EXPECT_LE(at + 6 + n, pfb.size());
    out.push_back({type, pfb.substr(at + 6, n)});
    at += 6 + n;
  }
  ADD_FAILURE() << "no end marker";
  return out;
}

// Type 1 decryption: each plain byte is the cipher byte XOR the high byte of r. r then advances
// from the cipher byte, not the plain one, as (c + r) * 52845 + 22719 modulo 65536 through the
// uint16_t cast. Key 55665 serves the eexec part and 4330 the charstrings below.
std::string Decrypt(const std::string& cipher, uint16_t r) {
  std::string out;
  for (char c : cipher) {
    const uint8_t b = uint8_t(c);
    out += char(b ^ (r >> 8));
    r = uint16_t((b + r) * 52845u + 22719u);
  }
  return out;
}

// Runs a shell command with its output discarded. The std::system status is 0 only when the
// command ran and exited with 0.
int RunTool(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

}  // namespace

// Checks the PFB shape: a clear segment equal to the public text, a binary eexec segment, and a
// clear trailer of eight CR-ended lines of 64 zeros followed by cleartomark.
TEST(Type1Writer, PfbSegmentsFrameTheProgram) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  const WRITTEN w = Write(font.get(), false);
  ASSERT_EQ(w.ok, 1);
  const auto segments = Segments(w.bytes);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_EQ(segments[0].first, 1);
  EXPECT_EQ(segments[1].first, 2);
  EXPECT_EQ(segments[2].first, 1);
  EXPECT_EQ(segments[0].second, w.texts.public_text);
  std::string zeros;
  for (int i = 0; i < 8; i++) zeros += std::string(64, '0') + "\r";
  EXPECT_EQ(segments[2].second, zeros + "cleartomark\r");
  // The encrypted part begins with the lead bytes and the Private text.
  const std::string plain = Decrypt(segments[1].second, 55665);
  // The four lead bytes decrypt to 1234, and the Private text follows at offset 4.
  EXPECT_EQ(plain.substr(0, 4), "1234");
  EXPECT_EQ(plain.substr(4, w.texts.private_text.size()), w.texts.private_text);
  EXPECT_NE(plain.find("mark currentfile closefile\r"), std::string::npos);
  const std::string& clear = w.texts.public_text;
  // "%%CreationDate: " is 16 characters and the fixed date 24, so the date's own LF sits 40 past
  // the key. The second find checks that no later LF exists, so every other line ends with CR
  // alone.
  EXPECT_EQ(clear.find('\n'), clear.find("%%CreationDate") + 40) << "the only LF ends the date";
  EXPECT_EQ(clear.find('\n', clear.find('\n') + 1), std::string::npos);
}

// The PFA form writes the eexec part as lowercase hex, 72 digits (36 bytes) to a line, and must
// carry the same bytes as the PFB's binary segment.
TEST(Type1Writer, PfaHexLinesHold72Digits) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  const WRITTEN w = Write(font.get(), true);
  ASSERT_EQ(w.ok, 1);
  // 18 is the length of "currentfile eexec" plus its CR, so the hex starts right after it and runs
  // up to the first run of 64 zeros in the trailer.
  const size_t begin = w.bytes.find("currentfile eexec\r") + 18;
  const size_t end = w.bytes.find(std::string(64, '0'));
  ASSERT_LT(begin, end);
  std::string hex = w.bytes.substr(begin, end - begin);
  ASSERT_EQ(hex.back(), '\r');
  std::vector<std::string> lines;
  size_t at = 0;
  // Splits on CR, keeping the text before each CR. The final CR closes the last line, so nothing
  // is left over.
  for (size_t cr; (cr = hex.find('\r', at)) != std::string::npos; at = cr + 1) lines.push_back(hex.substr(at, cr - at));
  ASSERT_GE(lines.size(), 3u);
  // Full lines, then the last, ended by the CR that follows the part.
  for (size_t i = 0; i + 1 < lines.size(); i++) EXPECT_EQ(lines[i].size(), 72u) << i;
  EXPECT_FALSE(lines.back().empty());
  EXPECT_LE(lines.back().size(), 72u);
  for (char c : hex) EXPECT_TRUE(c == '\r' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
  // PFA and PFB hold the same program.
  const WRITTEN b = Write(font.get(), false);
  const auto segments = Segments(b.bytes);
  std::string binary;
  // Turns the hex back into bytes. On a CR, i steps back one, so the loop's += 2 lands just past
  // it; the bound stops before the trailing CR.
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    if (hex[i] == '\r') {
      i--;
      continue;
    }
    binary += char(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  EXPECT_EQ(binary, segments[1].second);
}

TEST(Type1Writer, CipherGolden) {
  // The first bytes of the eexec part are "1234" encrypted with key 55665.
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  const auto segments = Segments(Write(font.get(), false).bytes);
  ASSERT_EQ(segments.size(), 3u);
  const std::string lead = segments[1].second.substr(0, 4);
  // Encrypt is the fixture's inverse of Decrypt. The literal bytes then pin the lead to fixed
  // values, independent of Encrypt.
  EXPECT_EQ(lead, Encrypt("1234", 55665));
  const uint8_t golden[] = {0xE8, 0xDC, 0x61, 0x72};
  EXPECT_EQ(lead, std::string(reinterpret_cast<const char*>(golden), 4));
  // Charstring encryption of a Subr: 4330.
  T1CHARSTRING cs;
  // lenIV 4 puts the four lead bytes 1234 in front of the one-byte body, as the expected plain
  // text shows.
  cs.PutLenIV(4);
  cs.PutByte(11);
  const std::vector<uint8_t> enc = cs.Encrypted();
  EXPECT_EQ(std::string(enc.begin(), enc.end()), Encrypt(std::string("1234") + char(11), 4330));
}

// Pins the whole public text and the start of the Private text for a one-glyph font with an
// awkward notice, no unique id and repeated snap values.
TEST(Type1Writer, FontInfoAndPrivateTexts) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  // The parentheses must come out escaped, and byte 0xC8 as the octal escape \310, since 200 =
  // 3*64 + 1*8 + 0.
  StrAssign(&font->info.notice, "Made (here)\xC8");
  // With unique id 0, no UniqueID key is written; the last check confirms it.
  font->info.unique_id = 0;
  // Four snap values with a repeat and a zero: the Private text lists only 50 and 80, and StdHW
  // takes 50.
  const int32_t snaps[] = {50, 80, 80, 0};
  std::copy(snaps, snaps + 4, font->hinting_sets.masters[0].stem_snap_h);
  font->info.stem_snap_h_num = 4;
  font->hinting_sets.masters[0].blue_scale = 0.039625;
  const WRITTEN w = Write(font.get(), false, 2);  // the encoding by its id: standard
  ASSERT_EQ(w.ok, 1);
  EXPECT_EQ(w.texts.public_text,
            "%!PS-AdobeFont-1.0: Small-Regular 002.000\r"
            "%%CreationDate: Thu Jan  1 00:00:00 2026\n\r"
            "%%VMusage: 120000 150000\r"
            "11 dict begin\r"
            "/FontInfo 15 dict dup begin\r"
            "/version (002.000) readonly def\r"
            "/Copyright (Made \\(here\\)\\310) readonly def\r"
            "/FullName (Small Regular) readonly def\r"
            "/FamilyName (Small) readonly def\r"
            "/ItalicAngle 0 def\r"
            "/isFixedPitch false def\r"
            "/UnderlinePosition -100 def\r"
            "/UnderlineThickness 50 def\r"
            "/Weight (Regular) readonly def\r"
            "end readonly def\r"
            "/FontName /Small-Regular def\r"
            "/Encoding StandardEncoding def\r"
            "/PaintType 0 def\r"
            "/FontType 1 def\r"
            "/FontMatrix [ 0.001 0 0 0.001 0 0 ] readonly def\r"
            "/FontBBox {50 0 450 600} readonly def\r"
            "currentdict end\r"
            "currentfile eexec\r");
  const std::string expectedPrivate =
      "dup /Private 18 dict dup begin\r"
      "/RD { string currentfile exch readstring pop } executeonly def\r"
      "/ND { noaccess def } executeonly def\r"
      "/NP { noaccess put } executeonly def\r"
      "/BlueValues [ -15 0 600 615 ] ND\r"
      "/BlueScale 0.039625 def\r"
      "/BlueShift 7 def\r"
      "/BlueFuzz 1 def\r"
      "/MinFeature { 16 16 } ND\r"
      "/StdHW [ 50 ] ND\r"
      "/ForceBold false def\r"
      "/password 5839 def\r"
      "/StemSnapH [ 50 80 ] ND\r"
      "% Copyright (c) 1987-1990 Adobe Systems Incorporated\r";
  // Only the start is pinned. What follows the fixed comment line is checked by searches below.
  EXPECT_EQ(w.texts.private_text.substr(0, expectedPrivate.size()), expectedPrivate);
  // Without the flex flag, OtherSubrs opens with three empty procedures before a fourth, and no
  // FlxProc text appears.
  EXPECT_NE(w.texts.private_text.find("/OtherSubrs\r[ { } { } { }\r{\r"), std::string::npos);
  EXPECT_EQ(w.texts.private_text.find("FlxProc"), std::string::npos);
  EXPECT_EQ(w.texts.public_text.find("UniqueID"), std::string::npos);
}

TEST(Type1Writer, FlexOtherSubrsWithTheFlexFlag) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  // With kT1WriteFlex the OtherSubrs array carries the flex procedures, recognisable by their
  // internaldict and FlxProc tests, and ends as a noaccess array.
  const WRITTEN w = Write(font.get(), false, kT1WriteFlex);
  ASSERT_EQ(w.ok, 1);
  EXPECT_NE(w.texts.private_text.find("/OtherSubrs\r[ systemdict /internaldict known\r"), std::string::npos);
  EXPECT_NE(w.texts.private_text.find("/FlxProc known {save true} {false} ifelse}\r"), std::string::npos);
  EXPECT_NE(w.texts.private_text.find("} executeonly\r] noaccess def\r"), std::string::npos);
}

TEST(Type1Writer, TextsWithSlantUniqueIdAndPreview) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  font->info.unique_id = 4000123;
  font->info.italic_angle = -12.5;
  font->info.slant_angle = 12;
  // With 2048 units the matrix scale is 1/2048 = 0.00048828125, printed as 0.0004882812. The 12
  // degree slant adds tan 12 / 2048, about 0.21256 / 2048 = 0.0001037874, in the third place; the
  // italic angle is printed with two decimals.
  font->info.upm = 2048;
  StrAssign(&font->info.notice, "Notice");
  StrAssign(&font->info.copyright, "Copyright");
  WRITTEN w = Write(font.get(), false, 2);
  EXPECT_NE(w.texts.public_text.find("/ItalicAngle -12.50 def\r"), std::string::npos);
  EXPECT_NE(w.texts.public_text.find("/FontMatrix [ 0.0004882812 0 0.0001037874 0.0004882812 0 0 ] readonly def\r"),
            std::string::npos)
      << w.texts.public_text;
  EXPECT_NE(w.texts.public_text.find("/UniqueID 4000123 def\r"), std::string::npos);
  EXPECT_NE(w.texts.private_text.find("/UniqueID 4000123 def\r"), std::string::npos);
  EXPECT_NE(w.texts.public_text.find("/Notice (Copyright) readonly def\r"), std::string::npos);
  // The preview flag drops the naming and id keys but keeps the encoding line.
  w = Write(font.get(), false, kT1Preview);
  for (const char* key : {"/Copyright", "/Notice", "/FullName", "/UniqueID"})
    EXPECT_EQ(w.texts.public_text.find(key), std::string::npos) << key;
  EXPECT_NE(w.texts.public_text.find("/Encoding StandardEncoding def\r"), std::string::npos);
}

// A custom encoding is written as a 256-entry array filled with .notdef, then one put per coded
// slot in code order, here 65 and 200.
TEST(Type1Writer, CustomEncodingVector) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  glyphs.push_back(Square("uni0411", 500));
  auto font = SmallFont(std::move(glyphs));
  font->encoding_id = 0;
  font->encoding->SetName(65, "A");
  font->encoding->SetName(200, "uni0411");
  const WRITTEN w = Write(font.get(), false);
  ASSERT_EQ(w.ok, 1);
  EXPECT_NE(w.texts.public_text.find("/Encoding 256 array\r0 1 255 {1 index exch /.notdef put } for\r"
                                     "dup 65 /A put\rdup 200 /uni0411 put\rreadonly def\r"),
            std::string::npos)
      << w.texts.public_text;
}

// In these cases each name keeps what comes before its first space, comma, semicolon or
// parenthesis: "A B" becomes A, and "(gone" becomes empty and is not read back.
TEST(Type1Writer, NamesAreCutAndCollisionsRefused) {
  {
    std::vector<std::unique_ptr<GLYPH>> glyphs;
    glyphs.push_back(Square("A B", 500));
    glyphs.push_back(Square("(gone", 500));
    auto font = SmallFont(std::move(glyphs));
    const WRITTEN w = Write(font.get(), false);
    ASSERT_EQ(w.ok, 1);
    const READ r = ReadBytes(w.bytes);
    ASSERT_EQ(r.result, 1);
    ASSERT_EQ(r.font->GlyphCount(), 2);  // the added .notdef and A
    EXPECT_STREQ(r.font->GetGlyph(0)->name, ".notdef");
    EXPECT_EQ(r.font->GetGlyph(0)->advance[0].x, 500);
    EXPECT_STREQ(r.font->GetGlyph(1)->name, "A");
    // The dictionary counts the glyph whose name was cut to nothing.
    EXPECT_NE(Decrypt(Segments(w.bytes)[1].second, 55665).find("/CharStrings 3 dict dup begin"), std::string::npos);
  }
  {
    std::vector<std::unique_ptr<GLYPH>> glyphs;
    glyphs.push_back(Square("A,x", 500));
    glyphs.push_back(Square("A;y", 500));
    auto font = SmallFont(std::move(glyphs));
    const WRITTEN w = Write(font.get(), false);
    // "A,x" and "A;y" both cut to A and collide. The write fails with a duplicate-key error and a
    // single problem naming A.
    EXPECT_EQ(w.ok, 0);
    EXPECT_EQ(w.error, kT1WriteDuplicateKey);
    ASSERT_EQ(w.problems.size(), 1u);
    EXPECT_EQ(w.problems[0].name, "A");
  }
}

TEST(Type1Writer, LongTextFailsInsteadOfBeingCut) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  // 20,000 bytes that each become four: past the format's text length.
  std::string notice(20000, '\xC8');
  StrAssign(&font->info.notice, notice.c_str());
  const WRITTEN w = Write(font.get(), false);
  EXPECT_EQ(w.ok, 0);
  EXPECT_EQ(w.error, kT1WriteTooLong);
  ASSERT_FALSE(w.problems.empty());
  EXPECT_EQ(w.problems[0].textId, 64202);
  // A long text that fits is written whole.
  notice.assign(16000, '\xC8');
  StrAssign(&font->info.notice, notice.c_str());
  const WRITTEN fits = Write(font.get(), false);
  EXPECT_EQ(fits.ok, 1);
  // 16,000 bytes become 64,000 characters of \310 escapes, kept whole up to the closing
  // parenthesis.
  EXPECT_NE(fits.texts.public_text.find("\\310\\310) readonly def"), std::string::npos);
}

// Finds each of the five standard Subrs in the decrypted eexec part by its "dup i n RD" lead,
// where n counts the four lead bytes plus the body. Each body must decrypt with key 4330 to 1234
// and the golden bytes, followed by a space, NP and CR.
TEST(Type1Writer, StandardSubrs) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  const std::string plain = Decrypt(Segments(Write(font.get(), false).bytes)[1].second, 55665);
  const std::vector<std::vector<int>> golden = {{142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11},
                                                {139, 140, 12, 16, 11},
                                                {139, 141, 12, 16, 11},
                                                {11},
                                                {140, 142, 12, 16, 12, 17, 10, 11}};
  ASSERT_NE(plain.find("/Subrs 5 array\r"), std::string::npos);
  for (size_t i = 0; i < golden.size(); i++) {
    SCOPED_TRACE(i);
    // For example, Subr 3 has one body byte, so its lead is "dup 3 5 RD " with the trailing space.
    const std::string lead = "dup " + std::to_string(i) + " " + std::to_string(golden[i].size() + 4) + " RD ";
    const size_t at = plain.find(lead);
    ASSERT_NE(at, std::string::npos);
    const std::string body = Decrypt(plain.substr(at + lead.size(), golden[i].size() + 4), 4330);
    EXPECT_EQ(body.substr(0, 4), "1234");
    for (size_t k = 0; k < golden[i].size(); k++) EXPECT_EQ(uint8_t(body[4 + k]), golden[i][k]);
    EXPECT_EQ(plain.substr(at + lead.size() + golden[i].size() + 4, 4), " NP\r");
  }
}

namespace {

// Gives the square named H the listed horizontal and vertical stems; replacement records, if any,
// are added by the caller.
std::unique_ptr<GLYPH> Hinted(const std::vector<SHINT>& h, const std::vector<SHINT>& v) {
  auto g = Square("H", 500);
  g->hints = std::make_unique<GLYPH_HINTS>(1);
  for (const SHINT& s : h) g->hints->horizontalHints->Append(&s, 1);
  for (const SHINT& s : v) g->hints->verticalHints->Append(&s, 1);
  return g;
}

// Encodes one glyph as a single-master charstring against an empty font and the standard encoding.
// It returns the unencrypted bytes from the lead bytes on, and any replacement Subrs the glyph
// needs land in subrs.
std::vector<uint8_t> Plain(const GLYPH& g, T1_HINT_SUBRS* subrs) {
  FONT font;
  ENCODING standard;
  standard.SetStandard();
  T1CHARSTRING cs;
  EXPECT_TRUE(BuildInstanceCharString(&font, &g, nullptr, 0, 7, standard, cs, subrs));
  return cs.Bytes();
}

}  // namespace

// Three horizontal stems become one stem3 operator only when the glyph allows it and the stems sit
// evenly. 75/50, 280/40 and 475/50 have centres 100, 300 and 500, two gaps of 200, with equal
// outer widths. Moving the last to 485 puts its centre at 510, a gap of 210, and each stem is
// written alone.
TEST(Type1Writer, ThreeStemRule) {
  struct Case {
    const char* what;
    std::vector<SHINT> stems;
    bool allowed;
    bool three;
  };
  const Case cases[] = {
      {"even", {SHINT(75, 50), SHINT(280, 40), SHINT(475, 50)}, true, true},
      {"uneven centre", {SHINT(75, 50), SHINT(280, 40), SHINT(485, 50)}, true, false},
      {"not allowed", {SHINT(75, 50), SHINT(280, 40), SHINT(475, 50)}, false, false},
      {"unsorted", {SHINT(475, 50), SHINT(75, 50), SHINT(280, 40)}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto g = Hinted(c.stems, {});
    // Status 0 gives the not-allowed case; GLYPH_STATUS_INITIAL permits the three-stem form.
    g->status = c.allowed ? GLYPH_STATUS_INITIAL : 0;
    T1_HINT_SUBRS subrs;
    const std::vector<uint8_t> bytes = Plain(*g, &subrs);
    // After "1234", sbx 50 and width 500 hsbw (139+50, 248 136, 13).
    std::vector<uint8_t> after(bytes.begin() + 8, bytes.end());
    T1CHARSTRING expect;
    // The unsorted case expects the same sorted three-stem bytes, so the writer must sort before
    // testing evenness.
    if (c.three) {
      for (int32_t v : {75, 50, 280, 40, 475, 50}) expect.PutNumber(v);
      expect.PutByte(12);
      expect.PutByte(2);
    } else {
      for (const SHINT& s : c.stems) {
        expect.PutNumber(s.position);
        expect.PutNumber(s.width);
        expect.PutByte(1);
      }
    }
    ASSERT_GE(after.size(), expect.Bytes().size());
    EXPECT_EQ(std::vector<uint8_t>(after.begin(), after.begin() + expect.Bytes().size()), expect.Bytes());
  }
}

TEST(Type1Writer, HintReplacementSubrsAndCalls) {
  // Two overlapping horizontal stems: one in force for nodes 0-1, the other
  // from node 2 on.
  auto g = Hinted({SHINT(0, 50), SHINT(20, 50)}, {SHINT(50, 40)});
  // The table reads: horizontal 0 and vertical 0, a group end at node 2, then horizontal 1 and
  // vertical 0 for the rest.
  const REPLACERECORD table[] = {{1, 0}, {2, 0}, {255, 2}, {1, 1}, {2, 0}};
  g->hints->replaceTable.Append(table, 5);
  T1_HINT_SUBRS subrs;
  // The one replacement Subr takes number 5, after the five standard Subrs 0 to 4.
  subrs.firstNumber = 5;
  const std::vector<uint8_t> bytes = Plain(*g, &subrs);
  ASSERT_EQ(subrs.subrs.size(), 1u);
  // The Subr for the second set: hstem 20 50, then vstem 0 40 (the stem at 50 taken relative to
  // the sidebearing of 50), then return.
  T1CHARSTRING set;
  set.PutLenIV(4);
  for (int32_t v : {20, 50}) set.PutNumber(v);
  set.PutByte(1);
  for (int32_t v : {0, 40}) set.PutNumber(v);
  set.PutByte(3);
  set.PutByte(11);
  EXPECT_EQ(subrs.subrs[0], set.Bytes());
  // The prologue after hsbw holds the first set; the call comes before
  // node 2: "5 4 callsubr".
  T1CHARSTRING expect;
  expect.PutLenIV(4);
  for (int32_t v : {50, 500}) expect.PutNumber(v);
  expect.PutByte(13);
  for (int32_t v : {0, 50}) expect.PutNumber(v);
  expect.PutByte(1);
  for (int32_t v : {0, 40}) expect.PutNumber(v);
  expect.PutByte(3);
  expect.PutNumber(0);
  expect.PutByte(4);  // 0 vmoveto
  expect.PutNumber(400);
  expect.PutByte(6);
  for (int32_t v : {5, 4}) expect.PutNumber(v);
  expect.PutByte(10);
  expect.PutNumber(600);
  expect.PutByte(7);
  expect.PutNumber(-400);
  expect.PutByte(6);
  expect.PutByte(9);
  expect.PutByte(14);
  EXPECT_EQ(bytes, expect.Bytes());
}

// Writing the same glyph into a font and reading it back must restore both horizontal stems, the
// vertical one, and the replacement table record for record. Index 1 skips the .notdef the writer
// adds first.
TEST(Type1Writer, HintsSurviveTheRoundTrip) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  auto g = Hinted({SHINT(0, 50), SHINT(20, 50)}, {SHINT(50, 40)});
  const REPLACERECORD table[] = {{1, 0}, {2, 0}, {255, 2}, {1, 1}, {2, 0}};
  g->hints->replaceTable.Append(table, 5);
  glyphs.push_back(std::move(g));
  auto font = SmallFont(std::move(glyphs));
  const WRITTEN w = Write(font.get(), false);
  ASSERT_EQ(w.ok, 1);
  const READ r = ReadBytes(w.bytes);
  ASSERT_EQ(r.result, 1);
  const GLYPH* back = r.font->GetGlyph(1);
  ASSERT_NE(back, nullptr);
  ASSERT_NE(back->hints, nullptr);
  ASSERT_EQ(back->hints->horizontalHints->count, 2);
  EXPECT_EQ(back->hints->horizontalHints->data[0], SHINT(0, 50));
  EXPECT_EQ(back->hints->horizontalHints->data[1], SHINT(20, 50));
  ASSERT_EQ(back->hints->verticalHints->count, 1);
  EXPECT_EQ(back->hints->verticalHints->data[0], SHINT(50, 40));
  const EXARRAY<REPLACERECORD>& t = back->hints->replaceTable;
  std::vector<REPLACERECORD> got(t.data, t.data + t.count);
  EXPECT_EQ(got, std::vector<REPLACERECORD>(table, table + 5));
}

// ---- Real fonts through the peers and back ----

namespace {

struct FONT_CASE {
  const char* path;
};

// Lists the system Type 1 fonts that can be opened. Any not on the machine are left out, so the
// suite runs only for those present.
std::vector<std::string> RealFonts() {
  std::vector<std::string> out;
  for (const char* p : {"/usr/share/fonts/type1/urw-base35/NimbusRoman-Regular.t1",
                        "/usr/share/fonts/type1/urw-base35/NimbusSans-BoldItalic.t1",
                        "/usr/share/fonts/type1/urw-base35/URWBookman-Light.t1",
                        "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"})
    if (FILE* f = std::fopen(p, "rb")) {
      std::fclose(f);
      out.push_back(p);
    }
  return out;
}

// Matches each glyph of a in b by name and compares advance, node types and points, component
// count and hints. More than 100 glyphs must be compared in full, so only fonts of real size pass.
void ExpectSameGlyphs(const FONT& a, const FONT& b) {
  int32_t checked = 0;
  for (int32_t i = 0; i < a.GlyphCount(); i++) {
    const GLYPH* ga = a.GetGlyph(i);
    int32_t j = -1;
    ASSERT_TRUE(b.FindGlyph(ga->name, &j, 0)) << ga->name;
    const GLYPH* gb = b.GetGlyph(j);
    SCOPED_TRACE(ga->name);
    EXPECT_EQ(ga->advance[0], gb->advance[0]);
    // A glyph whose outside runs clockwise is written turned round.
    if (ga->nodeCount > 0 && ga->IsTopmostContourClockwise(0)) {
      EXPECT_FALSE(gb->IsTopmostContourClockwise(0));
      // Such a glyph is checked only for its turned direction and is not counted.
      continue;
    }
    ASSERT_EQ(ga->nodeCount, gb->nodeCount);
    for (int32_t k = 0; k < ga->nodeCount; k++) {
      ASSERT_EQ(ga->GetNode(k)->header & nTYPE, gb->GetNode(k)->header & nTYPE) << k;
      // A curve node carries three points; any other node carries one.
      const int32_t points = ga->GetNode(k)->IsType(nCURVE) ? 3 : 1;
      for (int32_t p = 0; p < points; p++) ASSERT_EQ(ga->GetNode(k)->Point(1, p, 0), gb->GetNode(k)->Point(1, p, 0));
    }
    const int32_t ca = ga->components ? ga->components->count : 0;
    const int32_t cb = gb->components ? gb->components->count : 0;
    EXPECT_EQ(ca, cb);
    ASSERT_EQ(ga->hints == nullptr, gb->hints == nullptr);
    if (ga->hints != nullptr) {
      // Hints that overlap within a set get a new replacement table before
      // writing, which may leave out a hint no node lies on: such a glyph
      // keeps a part of its hints. Every other glyph keeps its hints and
      // its replacement sets.
      const bool rebuilt = ga->HasHintConflicts() != 0;
      for (int32_t d = 1; d <= 2; d++) {
        const EXARRAY<SHINT>* ha = ga->hints->Hints(d);
        const EXARRAY<SHINT>* hb = gb->hints->Hints(d);
        std::vector<std::pair<int, int>> a, b;
        for (int32_t k = 0; k < ha->count; k++) a.push_back({ha->data[k].position, ha->data[k].width});
        for (int32_t k = 0; k < hb->count; k++) b.push_back({hb->data[k].position, hb->data[k].width});
        // Three even stems are written sorted as one stem3 operator.
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        // A rebuilt glyph may lose hints, so b's sorted list only has to be contained in a's.
        if (rebuilt)
          EXPECT_TRUE(std::includes(a.begin(), a.end(), b.begin(), b.end())) << "direction " << d;
        else
          EXPECT_EQ(a, b) << "direction " << d;
      }
      // The sets of the table, each as hint values sorted.
      auto sets = [](const GLYPH& g) {
        // Starts with one empty set. Each group-end record sorts the current set, then appends a
        // 255 marker with its node index so the marker stays last, then opens the next set. An
        // index past the hint array stands as (-1, -1).
        std::vector<std::vector<std::tuple<int, int, int>>> out(1);
        const EXARRAY<REPLACERECORD>& t = g.hints->replaceTable;
        for (int32_t r = 0; r < t.count; r++) {
          const REPLACERECORD& rec = t.data[r];
          if (rec.kind == REPLACERECORD::kGroupEnd) {
            std::sort(out.back().begin(), out.back().end());
            out.back().push_back({255, rec.index, 0});
            out.emplace_back();
            continue;
          }
          const EXARRAY<SHINT>* h = g.hints->Hints(rec.kind);
          const SHINT v = h != nullptr && rec.index < h->count ? h->data[rec.index] : SHINT(-1, -1);
          out.back().push_back({rec.kind, v.position, v.width});
        }
        std::sort(out.back().begin(), out.back().end());
        return out;
      };
      // Replacement sets are compared only for glyphs whose table was not rebuilt.
      if (!rebuilt) EXPECT_EQ(sets(*ga), sets(*gb));
    }
    checked++;
  }
  EXPECT_GT(checked, 100);
}

}  // namespace

class Type1WrittenFont : public ::testing::TestWithParam<std::string> {};

// Reads a real font, then writes it as PFB and as PFA with flex. t1disasm, tx, fontTools and
// FreeType must each take both files without error. Our reader must then restore the names, the
// blue count and the glyphs.
TEST_P(Type1WrittenFont, PassesThePeersAndReadsBack) {
  READ original;
  {
    T1_READER reader(GetParam().c_str());
    FONT* font = nullptr;
    ASSERT_EQ(reader.ReadFont(&font, nullptr, &original.error), 1);
    original.font.reset(font);
  }
  test_files::TempFolder folder;
  for (bool pfa : {false, true}) {
    SCOPED_TRACE(pfa ? "PFA" : "PFB");
    const std::string path = folder.Path() + (pfa ? "font.pfa" : "font.pfb");
    int32_t error = -1;
    std::vector<T1_WRITE_PROBLEM> problems;
    // WriteType1Font returns 0 on success here; on failure the error code is printed.
    ASSERT_EQ(WriteType1Font(path.c_str(), original.font.get(), pfa, kT1WriteFlex, nullptr, nullptr, nullptr,
                             &error, &problems),
              0)
        << error;
    EXPECT_EQ(RunTool("t1disasm " + path), 0);
    EXPECT_EQ(RunTool("/usr/libexec/afdko/tx -dump -6 " + path), 0);
    EXPECT_EQ(RunTool(std::string(QUORVIN_PYTHON) + " -c \"import sys; from fontTools.t1Lib import T1Font; "
                                                "from fontTools.pens.recordingPen import RecordingPen; "
                                                "f = T1Font(sys.argv[1]); gs = f.getGlyphSet(); "
                                                "[gs[n].draw(RecordingPen()) for n in gs.keys()]\" " +
                  path),
              0);
    FT_Library library;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
    // Every glyph must load unscaled; a nonzero FreeType result marks a glyph it could not parse.
    for (FT_Long g = 0; g < face->num_glyphs; g++) EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE), 0) << g;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    // Our reader gives back the same glyphs.
    T1_READER reader(path.c_str());
    FONT* back = nullptr;
    READ_ERROR reason;
    ASSERT_EQ(reader.ReadFont(&back, nullptr, &reason), 1);
    std::unique_ptr<FONT> owned(back);
    EXPECT_STREQ(back->info.font_name, original.font->info.font_name);
    EXPECT_STREQ(back->info.family_name, original.font->info.family_name);
    EXPECT_STREQ(back->info.full_name, original.font->info.full_name);
    EXPECT_EQ(back->info.blue_values_num, original.font->info.blue_values_num);
    ExpectSameGlyphs(*original.font, *back);
  }
}

// Test names come from the file name with every non-alphanumeric byte turned into an underscore,
// so NimbusRoman-Regular.t1 becomes NimbusRoman_Regular_t1.
INSTANTIATE_TEST_SUITE_P(Fonts, Type1WrittenFont, ::testing::ValuesIn(RealFonts()),
                         [](const auto& info) {
                           std::string name = info.param.substr(info.param.rfind('/') + 1);
                           for (char& c : name)
                             if (!isalnum(uint8_t(c))) c = '_';
                           return name;
                         });

// ---- Two masters: an instance and the multiple-master program ----

namespace {

// A two-master font on a weight axis: master 1's glyphs wider and their
// stems thicker than master 0's.
std::unique_ptr<FONT> TwoMasterFont() {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto curve = std::make_unique<GLYPH>(1);
  const int32_t pts[][7] = {{nMOVE, 100, 0}, {nCURVE, 300, 200, 150, 0, 300, 100}, {nLINE, 100, 200}};
  for (const auto& p : pts) {
    NODE_BUFFER b;
    b->Set(1, uint16_t(p[0]), nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(p[1], p[2]);
    if (p[0] == nCURVE) {
      b->Point(1, 1, 0) = SHORTPOINT(p[3], p[4]);
      b->Point(1, 2, 0) = SHORTPOINT(p[5], p[6]);
    }
    curve->AddNode(b.Node());
  }
  curve->advance[0] = SHORTPOINT(400, 0);
  curve->SetName("B", 0);
  curve->hints = std::make_unique<GLYPH_HINTS>(1);
  const SHINT h(0, 30), v(100, 40);
  curve->hints->horizontalHints->Append(&h, 1);
  curve->hints->verticalHints->Append(&v, 1);
  glyphs.push_back(std::move(curve));
  auto font = SmallFont(std::move(glyphs));
  // Design weight 100 maps to 0 and 900 to 1, which yields the "100 sub 800 div" normalisation
  // checked below.
  EXPECT_EQ(font->DefineAxis("Weight"), 1);
  font->design_space->design_map[0][0] = {100.0, 0.0};
  font->design_space->design_map[0][1] = {900.0, 1.0};
  // Master 1 copies master 0 with each x scaled by 3/2 in integer arithmetic, so the square's 450
  // becomes 675 and the curve's 150 becomes 225, while y stays. Advances go from 500 to 750 and
  // from 400 to 600.
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    GLYPH* g = font->GetGlyph(i);
    for (int32_t k = 0; k < g->nodeCount; k++) {
      NODE* node = g->GetNode(k);
      const int32_t points = node->IsType(nCURVE) ? 3 : 1;
      for (int32_t p = 0; p < points; p++) {
        SHORTPOINT& q = node->Point(2, p, 1);
        q.x = int16_t(q.x * 3 / 2);
      }
    }
    g->advance[1].x = int16_t(g->advance[0].x * 3 / 2);
    if (g->hints != nullptr) {
      // Master 1's vertical stem at 150 wide 60 and horizontal stem at 0 wide 50; the read-back
      // test finds these at index 1 of the hint arrays.
      g->hints->verticalHints->data[1] = SHINT(150, 60);
      g->hints->horizontalHints->data[1] = SHINT(0, 50);
    }
  }
  // Equal weights make the font's own instance the halfway blend.
  font->info.weight_vector = WEIGHTVECTOR(2);
  font->info.weight_vector.x[0] = font->info.weight_vector.y[0] = 0.5;
  font->info.weight_vector.x[1] = font->info.weight_vector.y[1] = 0.5;
  return font;
}

// The points and advance FreeType gives for one glyph, compared whole between two files.
struct FT_OUTLINE {
  std::vector<std::pair<long, long>> points;
  long advance = 0;
};

// FreeType's unscaled outline of every glyph, at the blend coordinate t
// (or the font's own instance for t < 0).
std::vector<FT_OUTLINE> FreeTypeOutlines(const std::string& path, double t) {
  // A blend coordinate is a 16.16 fixed value, so 0.5 becomes 32768. An init failure returns an
  // empty list, which the caller's non-empty check catches.
  std::vector<FT_OUTLINE> out;
  FT_Library library;
  if (FT_Init_FreeType(&library) != 0) return out;
  FT_Face face;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    if (t >= 0) {
      FT_Fixed coords[1] = {FT_Fixed(t * 65536)};
      EXPECT_EQ(FT_Set_MM_Blend_Coordinates(face, 1, coords), 0);
    }
    for (FT_Long g = 0; g < face->num_glyphs; g++) {
      FT_OUTLINE o;
      EXPECT_EQ(FT_Load_Glyph(face, FT_UInt(g), FT_LOAD_NO_SCALE), 0);
      for (int i = 0; i < face->glyph->outline.n_points; i++)
        o.points.push_back({face->glyph->outline.points[i].x, face->glyph->outline.points[i].y});
      o.advance = face->glyph->metrics.horiAdvance;
      out.push_back(o);
    }
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return out;
}

}  // namespace

// Writing with weights 0.5 and 0.5 yields a single-master instance whose glyphs equal the blend
// from ConstructFromMaster. Its names add the design position: 100 + 0.5 * 800 = 500 on the wt
// axis.
TEST(Type1Writer, InstanceOfTwoMastersIsTheBlend) {
  std::unique_ptr<FONT> font = TwoMasterFont();
  WEIGHTVECTOR half(2);
  half.x[0] = half.y[0] = half.x[1] = half.y[1] = 0.5;
  const WRITTEN w = Write(font.get(), false, 2, &half);
  ASSERT_EQ(w.ok, 1);
  // The instance's names carry its design position.
  EXPECT_NE(w.texts.public_text.find("/FontName /Small-Regular_500_wt def"), std::string::npos) << w.texts.public_text;
  const READ r = ReadBytes(w.bytes);
  ASSERT_EQ(r.result, 1);
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    int32_t index = -1, back = -1;
    ASSERT_TRUE(font->FindGlyph(name, &index, 0));
    ASSERT_TRUE(r.font->FindGlyph(name, &back, 0));
    std::unique_ptr<GLYPH> blend(GLYPH::ConstructFromMaster(font->GetGlyph(index), -1, &half));
    const GLYPH* g = r.font->GetGlyph(back);
    EXPECT_EQ(g->advance[0].x, blend->advance[0].x);
    ASSERT_EQ(g->nodeCount, blend->nodeCount);
    for (int32_t k = 0; k < g->nodeCount; k++)
      EXPECT_EQ(g->GetNode(k)->Point(1, 0, 0), blend->GetNode(k)->Point(1, 0, 0)) << k;
  }
}

// WriteFontInSteps with flags 2 writes the full multiple-master program: the blend keys and design
// procedures in the public text, and per-master blue values and blend procedures in the Private
// text.
TEST(Type1Writer, MultipleMasterProgramReadsBackAndBlendsInFreeType) {
  std::unique_ptr<FONT> font = TwoMasterFont();
  T1ESTREAM stream(false);
  stream.creationDate = "Thu Jan  1 00:00:00 2026\n";
  T1_TERMINAL_TEXTS texts;
  stream.terminal = [&](T1_TERMINAL_TEXTS& t) {
    texts.public_text = t.public_text;
    texts.private_text = t.private_text;
    return 1;
  };
  ASSERT_EQ(stream.WriteFontInSteps(font.get(), 2), 1);
  EXPECT_NE(texts.public_text.find("17 dict begin\r"), std::string::npos);
  EXPECT_NE(texts.public_text.find("/BlendDesignPositions [[0 ][1 ]] def\r"), std::string::npos) << texts.public_text;
  EXPECT_NE(texts.public_text.find("/BlendDesignMap [[[100 0 ][900 1 ]]] def\r"), std::string::npos);
  EXPECT_NE(texts.public_text.find("/BlendAxisTypes [/Weight ] def\r"), std::string::npos);
  EXPECT_NE(texts.public_text.find("/$Blend { 0.5000 mul add} bind def\r"), std::string::npos);
  EXPECT_NE(texts.public_text.find("/NormalizeDesignVector {\r100 sub 800 div\r} bind def\r"), std::string::npos);
  EXPECT_NE(texts.public_text.find("/ConvertDesignVector {\rdup 1 exch sub exch\r} bind def\r"), std::string::npos);
  EXPECT_NE(texts.private_text.find("{ 2 1 roll $Blend } bind\r"), std::string::npos) << texts.private_text;
  EXPECT_NE(texts.private_text.find("{ exch 4 -1 roll $Blend exch 3 2 roll $Blend } bind\r"), std::string::npos);
  EXPECT_NE(texts.private_text.find("/BlueValues [[ -15 -15 ][ 0 0 ][ 600 600 ][ 615 615 ]] def\r"),
            std::string::npos);
  const std::string bytes = ToText(stream.Bytes());
  // Our reader: both masters back.
  const READ r = ReadBytes(bytes);
  ASSERT_EQ(r.result, 1) << r.code;
  ASSERT_EQ(r.font->design_space->master_count, 2);
  for (const char* name : {"A", "B"}) {
    SCOPED_TRACE(name);
    int32_t index = -1, back = -1;
    ASSERT_TRUE(font->FindGlyph(name, &index, 0));
    ASSERT_TRUE(r.font->FindGlyph(name, &back, 0));
    const GLYPH* a = font->GetGlyph(index);
    const GLYPH* b = r.font->GetGlyph(back);
    ASSERT_EQ(a->nodeCount, b->nodeCount);
    for (int32_t m = 0; m < 2; m++) {
      EXPECT_EQ(a->advance[m].x, b->advance[m].x);
      for (int32_t k = 0; k < a->nodeCount; k++)
        for (int32_t p = 0; p < (a->GetNode(k)->IsType(nCURVE) ? 3 : 1); p++)
          EXPECT_EQ(a->GetNode(k)->Point(2, p, m), b->GetNode(k)->Point(2, p, m)) << k << " " << m;
    }
    if (a->hints != nullptr) {
      ASSERT_NE(b->hints, nullptr);
      EXPECT_EQ(b->hints->verticalHints->data[0], SHINT(100, 40));
      EXPECT_EQ(b->hints->verticalHints->data[1], SHINT(150, 60));
      EXPECT_EQ(b->hints->horizontalHints->data[1], SHINT(0, 50));
    }
  }
  // FreeType's blend halfway equals the instance we write at those weights.
  test_files::TempFolder folder;
  const std::string mm = folder.Path() + "mm.pfb", instance = folder.Path() + "instance.pfb";
  test_files::WriteFile(mm, bytes);
  WEIGHTVECTOR half(2);
  half.x[0] = half.y[0] = half.x[1] = half.y[1] = 0.5;
  test_files::WriteFile(instance, Write(font.get(), false, 2, &half).bytes);
  // Both files go through FreeType: the multiple-master file set to blend 0.5, and the instance at
  // its own single master.
  const std::vector<FT_OUTLINE> blended = FreeTypeOutlines(mm, 0.5), written = FreeTypeOutlines(instance, -1);
  ASSERT_EQ(blended.size(), written.size());
  ASSERT_FALSE(blended.empty());
  for (size_t g = 0; g < blended.size(); g++) {
    SCOPED_TRACE(g);
    EXPECT_EQ(blended[g].advance, written[g].advance);
    EXPECT_EQ(blended[g].points, written[g].points);
  }
  EXPECT_EQ(RunTool("t1disasm " + mm), 0);
}

// Writes master 0 alone (weights 1 and 0), master 1 alone (0 and 1) and the halfway instance. It
// then runs the checking script on the three files with the fraction 0.5; the script's exit status
// must be 0.
TEST(Type1Writer, InstanceEqualsFontForgesInterpolation) {
  std::unique_ptr<FONT> font = TwoMasterFont();
  test_files::TempFolder folder;
  const std::string m0 = folder.Path() + "m0.pfb", m1 = folder.Path() + "m1.pfb", mid = folder.Path() + "mid.pfb";
  struct Case {
    const std::string* path;
    double w0;
  };
  const Case cases[] = {{&m0, 1.0}, {&m1, 0.0}, {&mid, 0.5}};
  for (const Case& c : cases) {
    WEIGHTVECTOR weights(2);
    weights.x[0] = weights.y[0] = c.w0;
    weights.x[1] = weights.y[1] = 1.0 - c.w0;
    const WRITTEN w = Write(font.get(), false, 2, &weights);
    ASSERT_EQ(w.ok, 1);
    test_files::WriteFile(*c.path, w.bytes);
  }
  EXPECT_EQ(std::system((std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                         "/tests/formats/type1/check_fontforge_instance.py " + m0 + " " + m1 + " 0.5 " + mid)
                            .c_str()),
            0);
}

TEST(Type1Writer, OverlongCharStringFailsTheWriteByName) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto big = std::make_unique<GLYPH>(1);
  // 14,000 diagonal lines of two-byte numbers: over 65,535 bytes.
  for (int32_t i = 0; i < 14000; i++) {
    NODE_BUFFER b;
    b->Set(1, i == 0 ? nMOVE : nLINE, nullptr);
    b->Point(1, 0, 0) = SHORTPOINT((i % 2) * 900, (i % 2) * 900);
    big->AddNode(b.Node());
  }
  big->advance[0] = SHORTPOINT(1000, 0);
  big->SetName("big", 0);
  glyphs.push_back(std::move(big));
  auto font = SmallFont(std::move(glyphs));
  T1ESTREAM stream(false);
  std::vector<std::string> reported;
  // The progress callback receives the overflow report with the glyph's name and node count.
  // Returning 0 lets the write go on to fail with kT1WriteTooLong and one problem for big.
  const int32_t ok = stream.WriteFont(font.get(), 0, nullptr, [&](int32_t kind, intptr_t data) {
    if (kind == 13) {
      const T1_OVERFLOW* o = reinterpret_cast<const T1_OVERFLOW*>(data);
      EXPECT_EQ(o->code, -12);
      EXPECT_EQ(o->nodeCount, 14000);
      reported.push_back(o->name);
    }
    return 0;
  });
  EXPECT_EQ(ok, 0);
  EXPECT_EQ(stream.error, kT1WriteTooLong);
  EXPECT_EQ(reported, std::vector<std::string>{"big"});
  ASSERT_EQ(stream.Problems().size(), 1u);
  EXPECT_EQ(stream.Problems()[0].textId, 64200);
  EXPECT_EQ(stream.Problems()[0].name, "big");
}

// A terminal hook that fills the new texts and returns 0 gets its edits into the written file, and
// the reader sees them.
TEST(Type1Writer, TerminalEditsReachTheFileAndCancelStopsIt) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  glyphs.push_back(Square("A", 500));
  auto font = SmallFont(std::move(glyphs));
  {
    T1ESTREAM stream(false);
    stream.terminal = [](T1_TERMINAL_TEXTS& t) {
      const size_t at = t.public_text.find("/FamilyName (Small)");
      t.new_public_text = t.public_text;
      // 19 is the length of "/FamilyName (Small)" and 16, below, that of "/BlueShift 7 def", so
      // each replace swaps exactly the old text.
      t.new_public_text.replace(at, 19, "/FamilyName (Edited)");
      t.new_private_text = t.private_text;
      const size_t blue = t.new_private_text.find("/BlueShift 7 def");
      t.new_private_text.replace(blue, 16, "/BlueShift 9 def");
      return 0;
    };
    ASSERT_EQ(stream.WriteFont(font.get(), 2, nullptr), 1);
    const READ r = ReadBytes(ToText(stream.Bytes()));
    ASSERT_EQ(r.result, 1);
    EXPECT_STREQ(r.font->info.family_name, "Edited");
    EXPECT_EQ(r.font->hinting_sets.masters[0].blue_shift, 9);
  }
  {
    T1ESTREAM stream(false);
    // A hook returning -1 stops the write with kT1WriteCancelled.
    stream.terminal = [](T1_TERMINAL_TEXTS&) { return -1; };
    EXPECT_EQ(stream.WriteFont(font.get(), 0, nullptr), 0);
    EXPECT_EQ(stream.error, kT1WriteCancelled);
  }
  {
    // A cancel from the progress report.
    T1ESTREAM stream(false);
    // Returning 1 for report kind 1 cancels the same way.
    EXPECT_EQ(stream.WriteFont(font.get(), 0, nullptr, [](int32_t kind, intptr_t) { return kind == 1 ? 1 : 0; }), 0);
    EXPECT_EQ(stream.error, kT1WriteCancelled);
  }
}

// A clockwise square must come back counter-clockwise in every case. It gets hints only when
// kT1Autohint is set, from the built-in engine (0) or from psautohint through the helper script
// (1).
TEST(Type1Writer, ClockwiseOutlinesAreTurnedAndAutohintFillsBareGlyphs) {
  std::vector<std::unique_ptr<GLYPH>> glyphs;
  // A clockwise square (as TrueType outlines run).
  auto g = std::make_unique<GLYPH>(1);
  const int32_t pts[][3] = {{nMOVE, 50, 0}, {nLINE, 50, 600}, {nLINE, 450, 600}, {nLINE, 450, 0}};
  for (const auto& p : pts) {
    NODE_BUFFER b;
    b->Set(1, uint16_t(p[0]), nullptr);
    b->Point(1, 0, 0) = SHORTPOINT(p[1], p[2]);
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(500, 0);
  g->SetName("O", 0);
  ASSERT_TRUE(g->IsTopmostContourClockwise(0));
  glyphs.push_back(std::move(g));
  auto font = SmallFont(std::move(glyphs));
  // The built-in engine, then psautohint through its helper.
  struct Case {
    uint32_t flags;
    int32_t engine;
  };
  const Case cases[] = {{0u, 0}, {uint32_t(kT1Autohint), 0}, {uint32_t(kT1Autohint), 1}};
  // The bridge settings are saved and set back after the loop, and the engine option is chosen per
  // case.
  const AUTOHINT_BRIDGE_SETTINGS savedBridge = AutohintBridgeSettings();
  AUTOHINT_BRIDGE_SETTINGS bridge = savedBridge;
  bridge.script = QUORVIN_SOURCE_DIR "/data/helpers/psautohint_bridge.py";
  SetAutohintBridgeSettings(bridge);
  OptionsGuard options;
  for (const Case& c : cases) {
    const uint32_t flags = c.flags;
    SCOPED_TRACE(testing::Message() << flags << " engine " << c.engine);
    GlobalOptions().AutohintingEngine = c.engine;
    const WRITTEN w = Write(font.get(), false, flags);
    ASSERT_EQ(w.ok, 1);
    const READ r = ReadBytes(w.bytes);
    ASSERT_EQ(r.result, 1);
    // Index 1 is past the .notdef the writer adds.
    const GLYPH* back = r.font->GetGlyph(1);
    EXPECT_FALSE(back->IsTopmostContourClockwise(0));
    // Autohinting finds the square's two stems; without it none is written.
    int32_t h = 0, v = 0;
    if (back->hints != nullptr) back->hints->CountHints(h, v);
    if (flags & kT1Autohint) {
      EXPECT_GT(h + v, 0);
    } else {
      EXPECT_EQ(h + v, 0);
    }
  }
  SetAutohintBridgeSettings(savedBridge);
  // The user's glyph is left as it was.
  EXPECT_TRUE(font->GetGlyph(0)->IsTopmostContourClockwise(0));
  EXPECT_EQ(font->GetGlyph(0)->hints, nullptr);
}
