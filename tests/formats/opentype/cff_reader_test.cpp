// The CFF reader's edge cases: INDEXes, DICT numbers, the operand stack,
// the charstring operators and the table import, each over small tables
// built here byte by byte.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/opentype/cff_reader.h"
#include "model/base/read_cursor.h"
#include "model/data/encoding.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a CFF INDEX: a big-endian 16-bit count, then (unless the count is 0, which is the whole
// INDEX in two bytes) the offset size, count + 1 offsets starting at 1 that each add one object's
// length, then the objects back to back. For "ab" and "c" with offSize 4 the offsets are 1, 3 and
// 4.
Bytes Index(const std::vector<Bytes>& objects, int offSize = 4) {
  Bytes out;
  const size_t n = objects.size();
  out.push_back(uint8_t(n >> 8));
  out.push_back(uint8_t(n));
  // An empty INDEX has no offset-size byte, so TableBuilder's empty String and Global Subr INDEXes
  // take two bytes each.
  if (n == 0) return out;
  out.push_back(uint8_t(offSize));
  uint32_t offset = 1;
  auto put = [&](uint32_t v) {
    for (int k = offSize - 1; k >= 0; --k) out.push_back(uint8_t(v >> (8 * k)));
  };
  put(offset);
  for (const Bytes& o : objects) put(offset += uint32_t(o.size()));
  for (const Bytes& o : objects) out.insert(out.end(), o.begin(), o.end());
  return out;
}

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A DICT or charstring integer in its 5-byte (DICT) or 3-byte form.
void Int29(Bytes& b, int32_t v) {
  // Always five bytes whatever the value, so the builders can size a DICT before they know the
  // offsets that go into it.
  b.push_back(29);
  for (int k = 3; k >= 0; --k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
}
void Num(Bytes& b, int32_t v) {
  // One-byte form: 0 is written as 139, -107 as 32 and 107 as 246. Anything else takes the
  // three-byte form, so 500 becomes 28, 0x01, 0xF4.
  if (v >= -107 && v <= 107) {
    b.push_back(uint8_t(v + 139));
  } else {
    b.push_back(28);
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(v));
  }
}
Bytes Ops(std::initializer_list<int32_t> items) {
  // Numbers below 1000 are operands; 1000 + code is a one-byte operator,
  // 2000 + b an escaped one.
  Bytes b;
  for (int32_t v : items) {
    // Escaped operators are tested first: 2012 becomes 12, 12 (div) and 1021 becomes 21 (rmoveto).
    // 1000 is operator 0, which the Top DICT version case uses.
    if (v >= 2000) {
      b.push_back(12);
      b.push_back(uint8_t(v - 2000));
    } else if (v >= 1000) {
      b.push_back(uint8_t(v - 1000));
    } else {
      Num(b, v);
    }
  }
  return b;
}

// Charstring operator codes plus 1000, in Ops form. The callsubr operand -107 reaches subroutine 0
// of any INDEX under 1240 objects, whose bias is 107.
constexpr int32_t kRmoveto = 1021, kHmoveto = 1022, kRlineto = 1005, kEndchar = 1014, kHstem = 1001,
                  kVstem = 1003, kHintmask = 1019, kCallsubr = 1010, kCallgsubr = 1029, kReturn = 1011;

// A name-keyed table: charstrings, strings, a Private DICT and its local
// subroutines; the charset and encoding as given (empty: offset 0).
struct TableBuilder {
  std::vector<Bytes> names{Text("Test")};
  Bytes topExtra;
  std::vector<Bytes> strings;
  std::vector<Bytes> globalSubrs;
  std::vector<Bytes> localSubrs;
  std::vector<Bytes> charStrings{Ops({kEndchar})};
  Bytes privateDict;
  Bytes charset;
  Bytes encoding;

  // Lays the table out as header, Name, Top DICT, String and Global Subr INDEXes, CharStrings,
  // charset, encoding, Private DICT and local Subrs, and works out every offset before writing the
  // Top DICT that holds them.
  Bytes Build() const {
    const Bytes nameIndex = Index(names);
    const Bytes stringIndex = Index(strings);
    const Bytes globalIndex = Index(globalSubrs);
    const Bytes charIndex = Index(charStrings);
    // Each Int29 entry is 5 bytes plus a one-byte operator (6), and Private is two numbers plus
    // its operator (11); these match what is appended to top below.
    const size_t topLength = topExtra.size() + (charset.empty() ? 0 : 6) + (encoding.empty() ? 0 : 6) + 6 + 11;
    // A one-object INDEX with offSize 4: two count bytes, one offset-size byte, two 4-byte
    // offsets, then the DICT itself.
    const size_t topIndexLength = 2 + 1 + 8 + topLength;
    const size_t charStringsAt = 4 + nameIndex.size() + topIndexLength + stringIndex.size() + globalIndex.size();
    const size_t charsetAt = charStringsAt + charIndex.size();
    const size_t encodingAt = charsetAt + charset.size();
    const size_t privateAt = encodingAt + encoding.size();
    Bytes priv = privateDict;
    if (!localSubrs.empty()) {
      // The Subrs offset counts from the start of the Private DICT; adding 6 for this Int29 and
      // operator 19 points it just past the DICT, where the local INDEX is appended last.
      Int29(priv, int32_t(priv.size() + 6));
      priv.push_back(19);
    }
    Bytes top = topExtra;
    if (!charset.empty()) Int29(top, int32_t(charsetAt)), top.push_back(15);
    if (!encoding.empty()) Int29(top, int32_t(encodingAt)), top.push_back(16);
    Int29(top, int32_t(charStringsAt));
    top.push_back(17);
    // The Private size is taken after the Subrs entry was added, so the size covers that entry
    // too.
    Int29(top, int32_t(priv.size()));
    Int29(top, int32_t(privateAt));
    top.push_back(18);
    // Header: major version 1, minor 0, header size 4, offset size 4.
    Bytes out = {1, 0, 4, 4};
    auto add = [&](const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); };
    add(nameIndex);
    add(Index({top}));
    add(stringIndex);
    add(globalIndex);
    add(charIndex);
    add(charset);
    add(encoding);
    add(priv);
    if (!localSubrs.empty()) add(Index(localSubrs));
    return out;
  }
};

// Passes 1000 as the table's position in its file, so error offsets come out as 1000 plus the byte
// within the table; the empty Name INDEX below reports 1004.
int32_t ReadTable(const Bytes& table, FONT& font, CFF_READER& reader, CFF_PROGRESS progress = nullptr) {
  return reader.Read(std::span<const uint8_t>(table.data(), table.size()), &font, progress, 1000);
}

}  // namespace

// ---- INDEX ----

TEST(CffIndex, CasesReadOrRefuse) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t count;        // -1: refused
    uint32_t reason;      // when refused
    int32_t lastLength;   // length of the last object when read
  };
  // In "offset size 3" the offsets 1, 3 and 7 give objects of 2 and 4 bytes. In "count larger than
  // the bytes" 65535 objects with 4-byte offsets cannot fit in seven bytes.
  const Case cases[] = {
      {"count 0 takes two bytes", {0, 0, 0xAA}, 0, 0, 0},
      {"offset size 3", {0, 2, 3, 0, 0, 1, 0, 0, 3, 0, 0, 7, 'a', 'b', 'c', 'd', 'e', 'f'}, 2, 0, 4},
      {"offset size 0", {0, 1, 0, 1, 2}, -1, kCffReasonOffSize, 0},
      {"offset size 5", {0, 1, 5, 0, 0, 0, 0, 1}, -1, kCffReasonOffSize, 0},
      {"first offset not 1", {0, 1, 1, 2, 3, 'a', 'b'}, -1, kCffReasonOffsets, 0},
      {"offsets fall back", {0, 2, 1, 1, 3, 2, 'a', 'b'}, -1, kCffReasonOffsets, 0},
      {"last object past the table", {0, 1, 1, 1, 9, 'a'}, -1, kCffReasonOffsets, 0},
      {"count larger than the bytes", {0xFF, 0xFF, 4, 0, 0, 0, 1}, -1, kCffReasonOffsets, 0},
      {"cut before the offset size", {0, 1}, -1, kCffReasonPast, 0},
  };
  for (const Case& c : cases) {
    BYTESTREAM s;
    s.OpenRead(c.bytes.data(), int32_t(c.bytes.size()));
    // Errors are reported against the table part, the CFF tag and a base of 500, so every
    // refusal's offset is at least 500.
    READ_CURSOR cursor(s, kReadPartTable, int32_t(CFF_READER::kTag), 500);
    CFF_INDEX index;
    EXPECT_EQ(index.Read(cursor), c.count) << c.what;
    if (c.count < 0) {
      EXPECT_EQ(cursor.Error().reason, c.reason) << c.what;
      EXPECT_EQ(cursor.Error().part, kReadPartTable) << c.what;
      EXPECT_GE(cursor.Error().offset, 500) << c.what;
      // A refused INDEX is left empty: count 0 and no offsets.
      EXPECT_EQ(index.count, 0) << c.what;
      EXPECT_TRUE(index.offsets.empty()) << c.what;
    } else {
      EXPECT_EQ(index.GetLength(c.count - 1), c.lastLength) << c.what;
      // A read INDEX keeps count + 1 offsets; an empty one keeps none.
      EXPECT_EQ(int32_t(index.offsets.size()), c.count == 0 ? 0 : c.count + 1) << c.what;
      // The count-only INDEX must stop after its two bytes, leaving 0xAA unread rather than taking
      // it as an offset size.
      if (c.count == 0) EXPECT_EQ(s.GetLength(), 2) << c.what;
    }
  }
}

// ---- Strings, bias, DICT numbers, stack and transient array ----

TEST(CffDict, StringsAndBias) {
  TableBuilder t;
  t.strings = {Text("First"), Text("Second")};
  FONT font(0);
  CFF_READER reader;
  ASSERT_EQ(ReadTable(t.Build(), font, reader), 0);
  // SIDs 0 to 390 are the standard strings, so 390 is the last standard one and 391 the first of
  // the String INDEX; 393 is past the two strings given and yields null.
  EXPECT_STREQ(reader.GetSIDString(391), "First");
  EXPECT_STREQ(reader.GetSIDString(390), "Semibold");
  EXPECT_EQ(reader.GetSIDString(393), nullptr);
  // Bias by subroutine count: 107 below 1240, 1131 below 33900, 32768 from there on.
  const int32_t bias[][2] = {{1239, 107}, {1240, 1131}, {33899, 1131}, {33900, 32768}};
  for (const auto& b : bias) EXPECT_EQ(CFF_READER::GetSubrBias(b[0]), b[1]) << b[0];
}

TEST(CffDict, NumbersAndStack) {
  struct Case {
    const char* what;
    Bytes bytes;
    int32_t result;
    double real;
    int32_t integer;
  };
  Bytes many;
  // Forty-nine operands of 0 (byte 139) and then operator 0: one more than the 48-deep stack
  // holds.
  for (int k = 0; k < 49; ++k) many.push_back(139);
  many.push_back(0);
  Bytes endless = {30};
  endless.insert(endless.end(), 33, 0x11);  // 66 nibbles, none the end
  // Real nibbles 2, a (point), 5, f (end) give 2.5; e is the minus sign, so e2 a5 ff gives -2.5.
  // The integer kept beside each real rounds half down: 2.5 to 2, -2.5 to -3.
  const Case cases[] = {
      {"real 2.5", {30, 0x2a, 0x5f, 0}, 0, 2.5, 2},
      {"real -2.5", {30, 0xe2, 0xa5, 0xff, 0}, 0, -2.5, -3},
      {"real without end in 64 nibbles", endless, kCffErrRealEnd, 0, 0},
      {"real cut by the data", {30, 0x11, 0x11}, kCffErrEnd, 0, 0},
      {"49 operands", many, kCffErrDictFull, 0, 0},
      {"cut 16-bit number", {28, 1}, kCffErrEnd, 0, 0},
  };
  for (const Case& c : cases) {
    CFF_READER reader;
    reader.SetSource(c.bytes.data(), 0, int32_t(c.bytes.size()));
    const int32_t r = reader.NextDictOperator();
    EXPECT_EQ(r, c.result) << c.what;
    // Only a number that was read leaves one operand, whose real and integer forms are checked.
    if (r == 0) {
      ASSERT_EQ(reader.depth, 1) << c.what;
      EXPECT_DOUBLE_EQ(reader.stack[0].real, c.real) << c.what;
      EXPECT_EQ(reader.stack[0].value, c.integer) << c.what;
    }
  }
  CFF_READER reader;
  // PushReal rounds the same way: -0.5 to -1 and 0.5 to 0.
  reader.PushReal(-0.5);
  reader.PushReal(0.5);
  EXPECT_EQ(reader.stack[0].value, -1);
  EXPECT_EQ(reader.stack[1].value, 0);
  int32_t v = 7;
  double x = 7;
  // Index 48 is past the transient array and -1 before it; the refused get leaves v untouched.
  EXPECT_EQ(reader.PutTransient(48, 1, 1), kCffErrTransient);
  EXPECT_EQ(reader.GetTransient(-1, v, x), kCffErrTransient);
  EXPECT_EQ(v, 7);
  // depth is set by hand to empty the stack; then 48 pushes fill it and the 49th is refused.
  reader.depth = 0;
  EXPECT_EQ(reader.Pop(v, x), kCffErrStackEmpty);
  for (int k = 0; k < 48; ++k) reader.PushInt(k);
  EXPECT_EQ(reader.PushInt(1), kCffErrStackFull);
}

// ---- Charstrings ----

namespace {

// Keeps the reader alive beside the glyph it built, so a test can inspect both after RunBytes.
struct GLYPH_RUN {
  int32_t result;
  std::unique_ptr<GLYPH> glyph;
  CFF_READER reader;
};

// Runs bytes as a glyph with defaultWidthX 500, nominalWidthX 100 and the
// local subroutines given.
void RunBytes(GLYPH_RUN& run, const Bytes& bytes, const std::vector<Bytes>& subrs = {}, bool local = true) {
  // One Private DICT whose widths make an explicit width operand w come out as 100 + w, and no
  // width operand 500.
  run.reader.privates.resize(1);
  run.reader.privates[0].defaultWidthX[0] = 500;
  run.reader.privates[0].nominalWidthX[0] = 100;
  // Static so the subroutine INDEX bytes outlive this call; each call replaces them.
  static std::vector<Bytes> keep;
  static Bytes subrIndex;
  subrIndex = Index(subrs);
  // With no subroutines no INDEX is read, so hasSubrs stays unset and any callsubr is refused.
  if (!subrs.empty()) {
    BYTESTREAM s;
    s.OpenRead(subrIndex.data(), int32_t(subrIndex.size()));
    READ_CURSOR cursor(s);
    CFF_INDEX& target = local ? run.reader.privates[0].subrs : run.reader.globalSubrs;
    target.Read(cursor);
    if (local) {
      run.reader.privates[0].hasSubrs = true;
      // Under 1240 subroutines the bias is 107, which is why the tests call subroutine k with -107
      // + k.
      run.reader.privates[0].subrBias = CFF_READER::GetSubrBias(target.count);
    } else {
      run.reader.globalBias = CFF_READER::GetSubrBias(target.count);
    }
  }
  run.glyph = std::make_unique<GLYPH>(1);
  run.result = run.reader.RunGlyph(run.glyph.get(), bytes.data(), int32_t(bytes.size()));
}

// One node's point in a one-master glyph, master 0: point 0 is the node's end, 1 and 2 a curve's
// two controls.
SHORTPOINT P(const GLYPH& g, int32_t node, int32_t point = 0) { return g.GetNode(node)->Point(1, point, 0); }

}  // namespace

TEST(CffCharstring, Results) {
  // Subroutine 0 calls subroutine 0, so each call nests one level deeper until the nesting limit
  // stops it.
  Bytes deepSubr = Ops({-107, kCallsubr});  // subroutine 0 calls itself
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<Bytes> subrs;
    int32_t result;
  };
  // Escaped codes: 2012 div, 2026 sqrt, 2030 roll, 2018 drop, 2035 flex, 2036 hflex1; 1016 is
  // blend. "roll past the stack" pops 1 and 3 and finds only two values for a roll of three; flex
  // needs 13 operands and hflex1 9; "callsubr at the count" asks for subroutine 1 of one. In
  // "nesting of 10 is fine" subroutine k calls k + 1 until subroutine 9 returns, ten levels under
  // the charstring.
  const Case cases[] = {
      {"3 0 div", Ops({3, 0, 2012, kEndchar}), {}, kCffErrDivide},
      {"-4 sqrt", Ops({-4, 2026, kEndchar}), {}, kCffErrSqrt},
      {"negative roll count", Ops({1, 2, -1, 1, 2030, kEndchar}), {}, kCffErrRoll},
      {"roll past the stack", Ops({1, 2, 3, 1, 2030, kEndchar}), {}, kCffErrStackEmpty},
      {"negative blend count", Ops({-1, 1016, kEndchar}), {}, kCffErrBlend},
      {"rmoveto with one operand", Ops({5, kRmoveto, kEndchar}), {}, kCffErrStackEmpty},
      {"drop on empty stack", Ops({2018, kEndchar}), {}, kCffErrStackEmpty},
      {"short flex", Ops({1, 2, 3, 4, 5, 6, 2035, kEndchar}), {}, kCffErrStackEmpty},
      {"short hflex1", Ops({1, 2, 3, 2036, kEndchar}), {}, kCffErrStackEmpty},
      {"no endchar", Ops({1, 2}), {}, kCffErrEnd},
      {"cut hint mask", Ops({10, 20, kHstem, kHintmask}), {}, kCffErrEnd},
      {"callsubr at the count", Ops({-107 + 1, kCallsubr, kEndchar}), {Ops({kReturn})}, kCffErrSubr},
      {"callsubr without subroutines", Ops({0, kCallsubr, kEndchar}), {}, kCffErrSubr},
      {"nesting past 10", Ops({-107, kCallsubr, kEndchar}), {deepSubr}, kCffErrSubr},
      {"nesting of 10 is fine", Ops({-107, kCallsubr, kEndchar}), {Ops({-106, kCallsubr, kReturn}),
           Ops({-105, kCallsubr, kReturn}), Ops({-104, kCallsubr, kReturn}), Ops({-103, kCallsubr, kReturn}),
           Ops({-102, kCallsubr, kReturn}), Ops({-101, kCallsubr, kReturn}), Ops({-100, kCallsubr, kReturn}),
           Ops({-99, kCallsubr, kReturn}), Ops({-98, kCallsubr, kReturn}), Ops({kReturn})}, 0},
  };
  for (const Case& c : cases) {
    GLYPH_RUN run;
    RunBytes(run, c.bytes, c.subrs);
    EXPECT_EQ(run.result, c.result) << c.what;
  }
  // Nine levels each calling the next 16 times would run 16^9 subroutines:
  // the table's budget of subroutine bytes ends the glyph first.
  std::vector<Bytes> fan;
  // Subroutine k holds sixteen calls to subroutine k + 1 and a return byte (11); the tenth
  // subroutine only returns.
  for (int k = 0; k < 9; ++k) {
    Bytes subr;
    for (int j = 0; j < 16; ++j) {
      const Bytes call = Ops({-107 + k + 1, kCallsubr});
      subr.insert(subr.end(), call.begin(), call.end());
    }
    subr.push_back(11);
    fan.push_back(subr);
  }
  fan.push_back(Ops({kReturn}));
  GLYPH_RUN run;
  RunBytes(run, Ops({-107, kCallsubr, kEndchar}), fan);
  EXPECT_EQ(run.result, kCffErrSubr);
}

TEST(CffCharstring, WidthMoveAndEndchar) {
  GLYPH_RUN run;
  // Three operands before rmoveto: the odd first one, 40, is the width, added to nominalWidthX 100
  // to give 140.
  RunBytes(run, Ops({40, 10, 20, kRmoveto, kEndchar}));
  ASSERT_EQ(run.result, 0);
  EXPECT_EQ(run.glyph->advance[0].x, 140);
  ASSERT_EQ(run.glyph->nodeCount, 1);
  EXPECT_TRUE(run.glyph->GetNode(0)->IsType(nMOVE));
  EXPECT_EQ(P(*run.glyph, 0).x, 10);
  EXPECT_EQ(P(*run.glyph, 0).y, 20);

  GLYPH_RUN only;
  // No width operand, so defaultWidthX 500 is the advance, and nothing is drawn.
  RunBytes(only, Ops({kEndchar}));
  EXPECT_EQ(only.glyph->nodeCount, 0);
  EXPECT_EQ(only.glyph->advance[0].x, 500);
}

TEST(CffCharstring, StemsMaskAndAccents) {
  // Two horizontal stems, one vertical, a move, a hint mask 0xa0, and
  // endchar with 0 0 65 66.
  Bytes bytes = Ops({10, 20, 30, 40, kHstem, 5, 6, kVstem, 0, 0, kRmoveto, kHintmask});
  // One mask byte covers the three stems, most significant bit first: 0xa0 sets the bits of the
  // first horizontal stem and of the vertical stem.
  bytes.push_back(0xa0);
  const Bytes tail = Ops({0, 0, 65, 66, kEndchar});
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  GLYPH_RUN mask;
  RunBytes(mask, bytes);
  ASSERT_EQ(mask.result, 0);
  const GLYPH_HINTS& h = *mask.glyph->hints;
  ASSERT_EQ(h.horizontalHints->count, 2);
  // Stem operands are relative: the second starts at 10 + 20 + 30 = 60, the first's edge plus a
  // gap of 30.
  EXPECT_EQ(h.horizontalHints->data[0], SHINT(10, 20));
  EXPECT_EQ(h.horizontalHints->data[1], SHINT(60, 40));
  ASSERT_EQ(h.replaceTable.count, 3);
  EXPECT_EQ(h.replaceTable.data[0], REPLACERECORD(255, 1));
  EXPECT_EQ(h.replaceTable.data[1], REPLACERECORD(1, 0));
  EXPECT_EQ(h.replaceTable.data[2], REPLACERECORD(2, 0));
  ASSERT_NE(mask.glyph->components, nullptr);
  ASSERT_EQ(mask.glyph->components->count, 2);
  // The four endchar operands are an offset of 0, 0 and two codes, which become the components'
  // glyph indices 65 and 66.
  EXPECT_EQ(mask.glyph->components->data[0].glyphIndex, 65);
  EXPECT_EQ(mask.glyph->components->data[1].glyphIndex, 66);
}

TEST(CffCharstring, RollGetAndFlex1) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::vector<int32_t> left;
  };
  const Case cases[] = {
      {"5 6 7 3 1 roll", Ops({5, 6, 7, 3, 1, 2030}), {7, 5, 6}},
      {"5 6 7 3 -1 roll", Ops({5, 6, 7, 3, -1, 2030}), {6, 7, 5}},
      {"get outside the array pushes 0", Ops({9, 48, 2021}), {9, 0}},
      {"put then get", Ops({42, 3, 2020, 3, 2021}), {42}},
  };
  for (const Case& c : cases) {
    CFF_READER reader;
    Bytes bytes = c.bytes;
    bytes.push_back(14);  // endchar without a glyph
    reader.SetSource(bytes.data(), 0, int32_t(bytes.size()));
    // Run with no glyph, so only the stack left behind is checked.
    ASSERT_GE(reader.RunCharstring(nullptr), 0) << c.what;
    ASSERT_EQ(reader.depth, int32_t(c.left.size())) << c.what;
    for (size_t k = 0; k < c.left.size(); ++k) EXPECT_EQ(reader.stack[k].value, c.left[k]) << c.what;
  }
  // flex1 moving 100 in x and 10 in y: ends at the starting y, x + d6.
  GLYPH_RUN run;
  // Five control pairs of 20, 2 move 100 in x and 10 in y; as x moves more, the last point adds d6
  // = 7 in x (107) and returns to the start's y of 0. The move and flex1's two curves make the
  // three nodes.
  RunBytes(run, Ops({0, 0, kRmoveto, 20, 2, 20, 2, 20, 2, 20, 2, 20, 2, 7, 2037, kEndchar}));
  ASSERT_EQ(run.result, 0);
  ASSERT_EQ(run.glyph->nodeCount, 3);
  EXPECT_EQ(P(*run.glyph, 2).x, 107);
  EXPECT_EQ(P(*run.glyph, 2).y, 0);
  EXPECT_EQ(run.reader.generatedFlex, 1);
}

// ---- The table ----

TEST(CffImport, TableCases) {
  // An empty Name INDEX fails with -101 and writes nothing.
  {
    TableBuilder t;
    t.names.clear();
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(t.Build(), font, reader), kCffErrEmptyName);
    // The refusal comes before any name is stored.
    EXPECT_EQ(font.info.font_name, nullptr);
    EXPECT_EQ(reader.Error().reason, kCffReasonEmptyName);
    // The Name INDEX begins after the 4-byte header, at 1000 + 4.
    EXPECT_EQ(reader.Error().offset, 1004);
  }
  // A Top DICT whose version has two SIDs fails with -200.
  {
    TableBuilder t;
    // Two SIDs before operator 0 (version), which takes one operand.
    t.topExtra = Ops({391, 392, 1000});
    t.strings = {Text("a"), Text("b")};
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(t.Build(), font, reader), kCffErrStackFull);
    EXPECT_EQ(reader.Error().reason, kCffReasonTooMany);
    // The name from the Name INDEX is already stored when the Top DICT fails.
    EXPECT_STREQ(font.info.font_name, "Test");
  }
  // Multiple master without axes in the font: -112.
  {
    TableBuilder t;
    // Escaped operator 24 (MultipleMaster) with two masters, but no 'fvar' axes were read into
    // this font first.
    t.topExtra = Ops({2, 100, 0, 0, 0, 2024});
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(t.Build(), font, reader), kCffErrAxes);
  }
  // A master count that is not 2 to the power of the axes: refused.
  {
    TableBuilder t;
    // Three masters is not a power of two, and that is the reason reported, not the missing axes.
    t.topExtra = Ops({3, 100, 0, 0, 0, 2024});
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(t.Build(), font, reader), kCffErrAxes);
    EXPECT_EQ(reader.Error().reason, kCffReasonMasters);
  }
  // A Private DICT running past the table.
  {
    TableBuilder t;
    // defaultWidthX (operator 20) 500; dropping the table's last byte leaves the Private DICT's
    // stated size reaching past the end.
    t.privateDict = Ops({500, 1020});
    Bytes table = t.Build();
    table.resize(table.size() - 1);
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(table, font, reader), kCffErrStructure);
    EXPECT_EQ(reader.Error().reason, kCffReasonOutside);
  }
}

TEST(CffImport, GlyphsCharsetEncodingAndHinting) {
  TableBuilder t;
  // 300 glyphs over the ISOAdobe charset: 229 on get SID 0.
  t.charStrings.assign(300, Ops({kEndchar}));
  // An empty charstring leaves its glyph slot null.
  t.charStrings[5] = Bytes();  // an empty charstring
  // BlueValues (operator 6) as deltas 0 -15 515 10 0 10, that is 0, -15, 500, 510, 510, 520;
  // StemSnapH (12 12) as deltas 80 10, that is 80, 90; StdHW (10) 85; defaultWidthX (20) 333.
  t.privateDict = Ops({0, -15, 515, 10, 0, 10, 1006, 80, 10, 2012, 85, 1010, 333, 1020});
  FONT font(0);
  CFF_READER reader;
  ASSERT_EQ(ReadTable(t.Build(), font, reader), 0);
  ASSERT_EQ(font.glyphs->count, 300);
  EXPECT_STREQ(font.glyphs->data[228]->name, "zcaron");  // the last ISOAdobe glyph name
  EXPECT_STREQ(font.glyphs->data[229]->name, ".notdef");
  EXPECT_STREQ(font.glyphs->data[299]->name, ".notdef");
  EXPECT_EQ(font.glyphs->data[5], nullptr);
  // Glyph 1's charstring carries no width, so it gets defaultWidthX 333.
  EXPECT_EQ(font.glyphs->data[1]->advance[0].x, 333);
  // Blue values 0 -15 500 510 510 520 become (-15, 0), (500, 520).
  ASSERT_EQ(font.info.blue_values_num, 4);
  const int32_t* blues = font.hinting_sets.masters[0].blue_values;
  EXPECT_EQ(blues[0], -15);
  EXPECT_EQ(blues[1], 0);
  EXPECT_EQ(blues[2], 500);
  EXPECT_EQ(blues[3], 520);
  // The TrueType zones follow the merged blues: "b: 0" at 0, "t: 0" at 500.
  ASSERT_EQ(font.ttinfo.bottom_zones.count, 1);
  ASSERT_EQ(font.ttinfo.top_zones.count, 1);
  EXPECT_STREQ(font.ttinfo.bottom_zones.data[0].name, "b: 0");
  EXPECT_EQ(font.ttinfo.bottom_zones.data[0].position, 0);
  // Zone widths are the merged pairs' spans: 0 - (-15) = 15 and 520 - 500 = 20.
  EXPECT_EQ(font.ttinfo.bottom_zones.data[0].width, 15);
  EXPECT_STREQ(font.ttinfo.top_zones.data[0].name, "t: 0");
  EXPECT_EQ(font.ttinfo.top_zones.data[0].position, 500);
  EXPECT_EQ(font.ttinfo.top_zones.data[0].width, 20);
  // StemSnapH 80 90 with StdHW 85 become 85 80 90.
  ASSERT_EQ(font.info.stem_snap_h_num, 3);
  // StdHW 85 is not among the snaps, so it goes first and the snaps follow.
  EXPECT_EQ(font.hinting_sets.masters[0].stem_snap_h[0], 85);
  EXPECT_EQ(font.hinting_sets.masters[0].stem_snap_h[1], 80);
  EXPECT_EQ(font.hinting_sets.masters[0].stem_snap_h[2], 90);
  EXPECT_STREQ(font.ttinfo.hstem_data.data[0].name, "y: 85");

  // StdHW 90 with 80 90: 90 80.
  TableBuilder u;
  // StemSnapH deltas 80 10 give 80, 90; StdHW 90 is already one of them, so it moves to the front
  // instead of being added twice.
  u.privateDict = Ops({80, 10, 2012, 90, 1010});
  FONT other(0);
  CFF_READER second;
  ASSERT_EQ(ReadTable(u.Build(), other, second), 0);
  ASSERT_EQ(other.info.stem_snap_h_num, 2);
  EXPECT_EQ(other.hinting_sets.masters[0].stem_snap_h[0], 90);
  EXPECT_EQ(other.hinting_sets.masters[0].stem_snap_h[1], 80);
}

TEST(CffImport, CustomEncodingAndProgress) {
  TableBuilder t;
  t.charStrings.assign(3, Ops({kEndchar}));
  // SIDs 34 and 35 are the standard strings "A" and "B"; glyph 0 is .notdef and has no charset
  // entry.
  t.charset = {0, 0, 34, 0, 35};  // format 0: glyph 1 "A", glyph 2 "B"
  t.encoding = {0, 2, 65, 66};     // format 0: codes 65 and 66
  FONT font(1);
  CFF_READER reader;
  ASSERT_EQ(ReadTable(t.Build(), font, reader), 0);
  ASSERT_NE(font.encoding, nullptr);
  EXPECT_STREQ(font.encoding->GetName(65), "A");
  EXPECT_STREQ(font.encoding->GetName(66), "B");
  EXPECT_EQ(font.encoding_id, 0);

  // A callback answering nonzero at glyph 20 leaves 21 glyphs and result 0.
  TableBuilder many;
  many.charStrings.assign(60, Ops({kEndchar}));
  FONT stopped(0);
  CFF_READER third;
  auto stopAt20 = [](int32_t code, const int32_t* value) -> int32_t {
    // value carries the glyph number cast to a pointer; a nonzero answer stops the read after that
    // glyph, which is kept.
    return code == 1 && reinterpret_cast<intptr_t>(value) == 20 ? 1 : 0;
  };
  EXPECT_EQ(ReadTable(many.Build(), stopped, third, stopAt20), 0);
  EXPECT_EQ(stopped.glyphs->count, 21);

  // A format 0 charset of three glyphs needs four bytes; the table ends
  // after three.
  TableBuilder cut;
  cut.charStrings.assign(3, Ops({kEndchar}));
  // With no encoding and an empty Private DICT, nothing follows the charset, so the table ends
  // inside it.
  cut.charset = {0, 0, 34};
  FONT font2(0);
  CFF_READER fourth;
  EXPECT_EQ(ReadTable(cut.Build(), font2, fourth), kCffErrStructure);
  EXPECT_EQ(fourth.Error().reason, kCffReasonPast);
}

TEST(CffImport, CidKeyedFdSelectGivesEachGlyphItsPrivateDict) {
  // Two Font DICTs: FD 0 with nominalWidthX 100 and a local subroutine that
  // draws a line, FD 1 with nominalWidthX 200. FDSelect format 3: glyph 0
  // FD 0, glyphs 1-2 FD 1.
  const Bytes lineSubr = Ops({10, 0, kRlineto, kReturn});
  // nominalWidthX (operator 21) 100, then a Subrs offset pointing just past this Private DICT,
  // where subrs0 is placed.
  Bytes priv0 = Ops({100, 1021});
  Int29(priv0, int32_t(priv0.size() + 6));
  priv0.push_back(19);
  const Bytes subrs0 = Index({lineSubr});
  const Bytes priv1 = Ops({200, 1021});
  const std::vector<Bytes> chars = {Ops({5, 0, 0, kRmoveto, -107, kCallsubr, kEndchar}), Ops({7, 0, kHmoveto, kEndchar}),
                                    Ops({kEndchar})};
  const Bytes charIndex = Index(chars);
  // FDSelect format 3: two ranges, glyph 0 onward to FD 0 and glyph 1 onward to FD 1, then the
  // sentinel 3, the glyph count.
  const Bytes fdSelect = {3, 0, 2, 0, 0, 0, 0, 1, 1, 0, 3};
  // CIDs 5 and 6 for glyphs 1 and 2.
  const Bytes charset = {0, 0, 5, 0, 6};
  // Layout: header, name, top, strings, gsubrs, charstrings, fdselect,
  // charset, FDArray, priv0, subrs0, priv1.
  const Bytes nameIndex = Index({Text("Cid")});
  Bytes top;
  // ROS: registry SID 391 ("A"), ordering SID 392 ("I"), supplement 0.
  for (int k = 0; k < 3; ++k) Int29(top, k == 2 ? 0 : 391 + k);
  top.push_back(12), top.push_back(30);  // ROS
  // CharStrings and charset take an Int29 and a one-byte operator (6 each); FDArray and FDSelect
  // an Int29 and an escaped operator (7 each).
  const size_t topLength = top.size() + 2 * 6 + 2 * 7;
  // The trailing 2 is the count-only empty Global Subr INDEX.
  const size_t charStringsAt = 4 + nameIndex.size() + (2 + 1 + 8 + topLength) + Index({Text("A"), Text("I")}).size() + 2;
  const size_t fdSelectAt = charStringsAt + charIndex.size();
  const size_t charsetAt = fdSelectAt + fdSelect.size();
  const size_t fdArrayAt = charsetAt + charset.size();
  auto fontDict = [](int32_t size, int32_t at) {
    Bytes d;
    Int29(d, size);
    Int29(d, at);
    d.push_back(18);
    return d;
  };
  // Each Int29 has five bytes, so placeholder Font DICTs give the FDArray's length before the real
  // offsets are known.
  const size_t fdArrayLength = Index({fontDict(0, 0), fontDict(0, 0)}).size();
  const size_t priv0At = fdArrayAt + fdArrayLength;
  const size_t priv1At = priv0At + priv0.size() + subrs0.size();
  Int29(top, int32_t(charStringsAt)), top.push_back(17);
  Int29(top, int32_t(charsetAt)), top.push_back(15);
  Int29(top, int32_t(fdArrayAt)), top.push_back(12), top.push_back(36);
  Int29(top, int32_t(fdSelectAt)), top.push_back(12), top.push_back(37);
  // Confirms the Top DICT has the length its own offsets were computed with.
  ASSERT_EQ(top.size(), topLength);
  Bytes table = {1, 0, 4, 4};
  auto add = [&](const Bytes& b) { table.insert(table.end(), b.begin(), b.end()); };
  add(nameIndex);
  add(Index({top}));
  add(Index({Text("A"), Text("I")}));
  add({0, 0});
  ASSERT_EQ(table.size(), charStringsAt);
  add(charIndex);
  add(fdSelect);
  add(charset);
  add(Index({fontDict(int32_t(priv0.size()), int32_t(priv0At)), fontDict(int32_t(priv1.size()), int32_t(priv1At))}));
  ASSERT_EQ(table.size(), priv0At);
  add(priv0);
  add(subrs0);
  add(priv1);
  FONT font(0);
  CFF_READER reader;
  ASSERT_EQ(ReadTable(table, font, reader), 0) << reader.Error().reason;
  ASSERT_EQ(font.glyphs->count, 3);
  EXPECT_STREQ(font.glyphs->data[0]->name, ".notdef");
  EXPECT_STREQ(font.glyphs->data[1]->name, "cid5");
  // Glyph 0 uses FD 0: width 5 + 100 = 105, and its callsubr -107 reaches FD 0's local subroutine,
  // which adds a line after the move.
  EXPECT_EQ(font.glyphs->data[0]->advance[0].x, 105);
  EXPECT_EQ(font.glyphs->data[0]->nodeCount, 2);  // the subroutine's line
  // Glyph 1 uses FD 1: hmoveto takes one operand, so 7 is the width and 7 + 200 = 207.
  EXPECT_EQ(font.glyphs->data[1]->advance[0].x, 207);

  // An FD index past the Font DICTs is refused.
  Bytes bad = table;
  // Byte 8 of the FDSelect is the second range's FD; 2 names a third Font DICT the FDArray does
  // not have.
  bad[fdSelectAt + 8] = 2;
  FONT other(0);
  CFF_READER second;
  EXPECT_EQ(ReadTable(bad, other, second), kCffErrStructure);
  // The error offset points at that very byte in the file.
  EXPECT_EQ(second.Error().offset, int64_t(1000 + fdSelectAt + 8));
}

// The fuzz targets' seeds are tables and charstrings the reader accepts.
TEST(CffFuzzSeeds, SeedsAreRead) {
  int32_t seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(QUORVIN_SOURCE_DIR "/fuzz/corpus/cff_read")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    FONT font(0);
    CFF_READER reader;
    EXPECT_EQ(ReadTable(table, font, reader), 0) << entry.path();
    EXPECT_GT(font.glyphs->count, 1) << entry.path();
    ++seeds;
  }
  for (const auto& entry : std::filesystem::directory_iterator(QUORVIN_SOURCE_DIR "/fuzz/corpus/cff_charstring")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 3u);
    CFF_READER reader;
    // The first byte's low two bits choose 1, 2, 4 or 8 masters; an INDEX follows and then the
    // charstring.
    reader.masterCount = 1 << (bytes[0] & 3);
    BYTESTREAM s;
    s.OpenRead(bytes.data() + 1, int32_t(bytes.size() - 1));
    READ_CURSOR cursor(s);
    reader.privates.resize(1);
    // As the fuzz target: the INDEX serves as global and local subroutines.
    ASSERT_GE(reader.globalSubrs.Read(cursor), 0) << entry.path();
    reader.globalBias = CFF_READER::GetSubrBias(reader.globalSubrs.count);
    // One INDEX and one bias serve both, so the same operand reaches the same subroutine by
    // callsubr and callgsubr.
    reader.privates[0].subrs = reader.globalSubrs;
    reader.privates[0].hasSubrs = reader.globalSubrs.count > 0;
    reader.privates[0].subrBias = reader.globalBias;
    auto glyph = std::make_unique<GLYPH>(reader.masterCount);
    // The charstring starts past the leading byte and the INDEX bytes the stream has read.
    const int32_t at = s.GetLength() + 1;
    EXPECT_GE(reader.RunGlyph(glyph.get(), bytes.data() + at, int32_t(bytes.size()) - at), 0) << entry.path();
    EXPECT_GT(glyph->nodeCount, 0) << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 5);
}

namespace {

// An 'fvar' table of one axis from minimum to maximum and one instance at
// coordinate.
Bytes Fvar(int16_t minimum, int16_t maximum, int16_t coordinate) {
  // 'fvar' header: version 1.0, axes at offset 16, the reserved 2, one axis record of 20 bytes and
  // one instance record of 8.
  Bytes b = {0, 1, 0, 0, 0, 16, 0, 2, 0, 1, 0, 20, 0, 1, 0, 8};
  // A 'wght' axis record: minimum, default 0 and maximum as 16.16 Fixed values with a zero
  // fraction, then flags 0 and a name ID.
  const Bytes axis = {'w', 'g', 'h', 't', uint8_t(uint16_t(minimum) >> 8), uint8_t(minimum), 0, 0,
                      0, 0, 0, 0, uint8_t(uint16_t(maximum) >> 8), uint8_t(maximum), 0, 0, 0, 0, 1, 0};
  b.insert(b.end(), axis.begin(), axis.end());
  // An instance record: a name ID, flags 0 and the one coordinate as a Fixed.
  const Bytes instance = {1, 1, 0, 0, uint8_t(uint16_t(coordinate) >> 8), uint8_t(coordinate), 0, 0};
  b.insert(b.end(), instance.begin(), instance.end());
  return b;
}

}  // namespace

TEST(CffImport, FvarAxesAndMultipleMasterBlend) {
  // An axis from -90 to 90 maps -90 to 0 and 90 to 1.
  {
    FONT font(0);
    CFF_READER reader;
    const Bytes fvar = Fvar(-90, 90, 45);
    ASSERT_EQ(reader.ReadFvar(std::span<const uint8_t>(fvar.data(), fvar.size()), &font), 0);
    ASSERT_EQ(font.design_space->axis_count, 1);
    EXPECT_EQ(font.design_space->design_map[0][0].x, -90);
    EXPECT_EQ(font.design_space->design_map[0][0].y, 0);
    EXPECT_EQ(font.design_space->design_map[0][1].x, 90);
    EXPECT_EQ(font.design_space->design_map[0][1].y, 1);
    ASSERT_EQ(font.instances.count, 1);
    EXPECT_EQ(font.instances.data[0].coordinates[0], 45);
    // Cut inside the instance: refused, naming the table.
    const Bytes cut(fvar.begin(), fvar.end() - 3);
    FONT other(0);
    CFF_READER second;
    EXPECT_EQ(second.ReadFvar(std::span<const uint8_t>(cut.data(), cut.size()), &other, 100), kCffErrStructure);
    // The record holds the table's tag.
    EXPECT_EQ(second.Error().record, 0x66766172);
  }
  // Two masters on the 'fvar' axis; blend gives each master its point.
  TableBuilder t;
  // MultipleMaster with two masters, read after the 'fvar' axis is in the font.
  t.topExtra = Ops({2, 500, 0, 0, 0, 2024});
  // blend with count 2: 10 20 are master 0's x and y and 5 6 the second master's deltas, giving
  // (15, 26) for master 1 before rmoveto.
  t.charStrings = {Ops({10, 20, 5, 6, 2, 1016, kRmoveto, kEndchar})};
  FONT font(0);
  CFF_READER reader;
  const Bytes fvar = Fvar(0, 1000, 500);
  ASSERT_EQ(reader.ReadFvar(std::span<const uint8_t>(fvar.data(), fvar.size()), &font), 0);
  // ReadFvar and Read share the reader and the font, and must run in that order.
  ASSERT_EQ(ReadTable(t.Build(), font, reader), 0) << reader.Error().reason;
  EXPECT_EQ(font.design_space->master_count, 2);
  const GLYPH& g = *font.glyphs->data[0];
  ASSERT_EQ(g.masterCount, 2);
  ASSERT_EQ(g.nodeCount, 1);
  // Point(2, 0, m) reads a two-master node's end point for master m.
  EXPECT_EQ(g.GetNode(0)->Point(2, 0, 0).x, 10);
  EXPECT_EQ(g.GetNode(0)->Point(2, 0, 0).y, 20);
  EXPECT_EQ(g.GetNode(0)->Point(2, 0, 1).x, 15);
  EXPECT_EQ(g.GetNode(0)->Point(2, 0, 1).y, 26);
  // The second master gets a non-empty name.
  EXPECT_NE(font.design_space->masters[1].name[0], 0);
}
