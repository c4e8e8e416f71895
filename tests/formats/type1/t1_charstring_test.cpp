// The charstring interpreter, one operator or rule a case, over fonts that
// t1asm assembles from charstring text: the glyph's outline, advance,
// hints and replacement records, and the charstrings it refuses.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/formats/type1/t1_fixture.h"

using namespace t1_fixture;

namespace {

// The outline of one master: "M x y", "L x y", "C x1 y1 x2 y2 x y" joined by "; ".
std::string Outline(const GLYPH* glyph, int32_t master = 0) {
  std::ostringstream out;
  // Point takes the glyph's master count, so it can index one master's slice of each node.
  const int32_t n = glyph->masterCount;
  for (int32_t i = 0; i < glyph->nodeCount; i++) {
    const NODE* node = glyph->GetNode(i);
    if (i > 0) out << "; ";
    // Slot 0 is the on-curve end point, and slots 1 and 2 are a curve's two handles. So the
    // rrcurveto case prints 110 20, 140 60, 190 120 as running sums of its relative pairs.
    const SHORTPOINT p = node->Point(n, 0, master);
    if (node->IsType(nCURVE)) {
      const SHORTPOINT a = node->Point(n, 1, master), b = node->Point(n, 2, master);
      out << "C " << a.x << ' ' << a.y << ' ' << b.x << ' ' << b.y << ' ' << p.x << ' ' << p.y;
    } else {
      // Any node that is not a curve prints as L unless it is a move.
      out << (node->IsType(nMOVE) ? "M " : "L ") << p.x << ' ' << p.y;
    }
  }
  return out.str();
}

// Searches by name, and gives nullptr when the font failed to open or the glyph is absent. The
// refused cases rely on that nullptr to detect a dropped glyph.
const GLYPH* Glyph(const READ& r, const char* name) {
  if (!r.font) return nullptr;
  for (int32_t g = 0; g < r.font->GlyphCount(); g++)
    if (std::string(r.font->glyphs->data[g]->name) == name) return r.font->glyphs->data[g];
  return nullptr;
}

// Same search as Glyph but returns the position, or -1 when absent, so it can be compared with a
// component's glyphIndex.
int32_t GlyphIndex(const READ& r, const char* name) {
  for (int32_t g = 0; r.font && g < r.font->GlyphCount(); g++)
    if (std::string(r.font->glyphs->data[g]->name) == name) return g;
  return -1;
}

}  // namespace

struct OUTLINE_CASE {
  const char* what;
  const char* charstring;
  const char* outline;
};

TEST(Type1CharString, OperatorsMakeTheOutline) {
  // In the first case, 50 500 hsbw sets the side bearing x to 50 and the advance to 500, so 0 0
  // rmoveto starts at 50 0, and the three lines go to 150 0, 150 100 and 50 100. In the flex case,
  // the rmoveto right after 1 callsubr is the reference point and appears nowhere. The six points
  // that follow are 20 10, 40 10, 50 10, 60 10, 80 10 and 100 0, and they give the two curves.
  const OUTLINE_CASE cases[] = {
      {"rlineto; the closing line onto the start is the implicit close",
       "50 500 hsbw 0 0 rmoveto 100 0 rlineto 0 100 rlineto -100 0 rlineto 0 -100 rlineto closepath endchar",
       "M 50 0; L 150 0; L 150 100; L 50 100"},
      {"hlineto and vlineto", "50 500 hsbw 0 0 rmoveto 100 hlineto 100 vlineto -100 hlineto closepath endchar",
       "M 50 0; L 150 0; L 150 100; L 50 100"},
      {"hmoveto and vmoveto", "0 500 hsbw 10 hmoveto 20 vmoveto 5 5 rlineto endchar", "M 10 20; L 15 25"},
      {"a move straight after a move replaces it", "0 500 hsbw 10 10 rmoveto 5 5 rmoveto 5 0 rlineto endchar",
       "M 15 15; L 20 15"},
      {"rrcurveto", "0 500 hsbw 100 0 rmoveto 10 20 30 40 50 60 rrcurveto closepath endchar",
       "M 100 0; C 110 20 140 60 190 120"},
      {"vhcurveto", "0 500 hsbw 0 0 rmoveto 10 20 30 40 vhcurveto endchar", "M 0 0; C 0 10 20 40 60 40"},
      {"hvcurveto", "0 500 hsbw 0 0 rmoveto 10 20 30 40 hvcurveto endchar", "M 0 0; C 10 0 30 30 30 70"},
      {"a curve whose handles lie on its ends is a line", "0 500 hsbw 0 0 rmoveto 0 0 50 50 0 0 rrcurveto endchar",
       "M 0 0; L 50 50"},
      {"div rounds: 7 / 2 is 4, -7 / 2 is -3", "0 500 hsbw 7 2 div -7 2 div rmoveto 10 0 rlineto endchar",
       "M 4 -3; L 14 -3"},
      {"sbw sets the side-bearing point", "30 40 500 0 sbw 0 0 rmoveto 10 0 rlineto endchar", "M 30 40; L 40 40"},
      {"flex becomes two curves and no move",
       "0 500 hsbw 0 0 rmoveto 1 callsubr 50 10 rmoveto 2 callsubr -30 0 rmoveto 2 callsubr 20 0 rmoveto 2 "
       "callsubr 10 0 rmoveto 2 callsubr 10 0 rmoveto 2 callsubr 20 0 rmoveto 2 callsubr 20 -10 rmoveto 2 "
       "callsubr 50 100 0 0 callsubr 0 -50 rlineto closepath endchar",
       "M 0 0; C 20 10 40 10 50 10; C 60 10 80 10 100 0; L 100 -50"},
      {"endchar in a subroutine ends only its own run", "0 500 hsbw 0 0 rmoveto 6 callsubr 10 0 rlineto endchar",
       "M 0 0; L 10 0"},
  };
  for (const OUTLINE_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FONT_TEXT f;
    f.subrs.push_back("0 40 hstem return");  // 5: a hint set
    // The endchar case calls this subroutine, and its rlineto still lands afterwards, so the
    // subroutine's endchar returned to the caller.
    f.subrs.push_back("endchar");            // 6
    const READ r = ReadGlyphText(c.charstring, f);
    ASSERT_EQ(r.result, 1);
    const GLYPH* g = Glyph(r, "g");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(Outline(g), c.outline);
    EXPECT_EQ(g->advance[0].x, 500);
    // rfind with position 0 is a prefix test.
    EXPECT_EQ(r.flex, std::string(c.what).rfind("flex", 0) == 0);
  }
}

TEST(Type1CharString, HintsAndReplacementRecords) {
  FONT_TEXT f;
  f.subrs.push_back("0 40 hstem return");  // 5
  f.glyphs.push_back({"plain", "20 500 hsbw 0 20 hstem 10 30 vstem 10 30 vstem 0 0 rmoveto 10 0 rlineto endchar"});
  // 5 4 callsubr calls subroutine 4 with argument 5, which brings in the hint set from subroutine
  // 5 between the 100 0 and 0 100 lines.
  const READ r = ReadGlyphText(
      "20 500 hsbw 0 20 hstem 10 30 vstem 0 0 rmoveto 100 0 rlineto 5 4 callsubr 0 100 rlineto closepath endchar", f);
  ASSERT_EQ(r.result, 1);
  const GLYPH* g = Glyph(r, "g");
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(g->hints);
  // hstem positions count from the side-bearing y, vstem ones from x.
  ASSERT_EQ(g->hints->horizontalHints->count, 2);
  EXPECT_EQ(g->hints->horizontalHints->data[0], SHINT(0, 20));
  EXPECT_EQ(g->hints->horizontalHints->data[1], SHINT(0, 40));
  ASSERT_EQ(g->hints->verticalHints->count, 1);
  // The vstem 10 30 is shifted by the side bearing x: 10 + 20 gives position 30.
  EXPECT_EQ(g->hints->verticalHints->data[0], SHINT(30, 30));
  // Before the drawing come hstem 0 and vstem 0. The 255 record carries 2, the index of the first
  // node drawn after the call (L 120 100), and then comes hstem 1 alone, the 0 40 stem that
  // subroutine 5 enters.
  const std::vector<REPLACERECORD> expected = {{1, 0}, {2, 0}, {255, 2}, {1, 1}};
  ASSERT_EQ(g->hints->replaceTable.count, int32_t(expected.size()));
  for (size_t i = 0; i < expected.size(); i++) EXPECT_EQ(g->hints->replaceTable.data[i], expected[i]) << i;
  EXPECT_TRUE(g->status & GLYPH_STATUS_HINTS_REPLACED);

  // Without replacement no records are kept, and a repeated hint is one hint.
  const GLYPH* plain = Glyph(r, "plain");
  ASSERT_NE(plain, nullptr);
  ASSERT_TRUE(plain->hints);
  // plain enters vstem 10 30 twice.
  EXPECT_EQ(plain->hints->verticalHints->count, 1);
  EXPECT_EQ(plain->hints->replaceTable.count, 0);
}

TEST(Type1CharString, StemThreeGivesThreeHints) {
  // The three pairs sit at 0, 100 and 200, and the side bearing 10 moves them to 10, 110 and 210.
  const READ r = ReadGlyphText("10 500 hsbw 0 20 100 20 200 20 vstem3 0 0 rmoveto 10 0 rlineto endchar");
  const GLYPH* g = Glyph(r, "g");
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->hints->verticalHints->count, 3);
  // The last stem is entered first.
  EXPECT_EQ(g->hints->verticalHints->data[0], SHINT(210, 20));
  EXPECT_EQ(g->hints->verticalHints->data[2], SHINT(10, 20));
}

TEST(Type1CharString, SeacBecomesTwoComponents) {
  FONT_TEXT f;
  f.glyphs.push_back({"A", "20 600 hsbw 0 0 rmoveto 300 600 rlineto 300 -600 rlineto closepath endchar"});
  f.glyphs.push_back({"acute", "40 300 hsbw 0 0 rmoveto 100 100 rlineto endchar"});
  f.glyphs.push_back({"Aacute", "10 600 hsbw 0 300 100 65 194 seac"});
  // Standard code 65 is A and 194 is acute, while 200 is dieresis, which has no glyph here.
  f.glyphs.push_back({"Adieresis", "10 600 hsbw 0 300 100 65 200 seac"});  // no dieresis in the font
  // Seac glyphs that name seac glyphs (themselves or each other) get no
  // components, so that no component refers back to its own glyph.
  f.glyphs.push_back({"B", "0 600 hsbw 0 300 100 67 66 seac"});
  f.glyphs.push_back({"C", "0 600 hsbw 0 300 100 66 65 seac"});
  // Assembles the glyphs' text into a font and reads it back.
  const READ r = ReadBytes(Assemble(Text(f), true));
  ASSERT_EQ(r.result, 1);
  const GLYPH* g = Glyph(r, "Aacute");
  ASSERT_NE(g, nullptr);
  // A seac glyph keeps no outline of its own, only the two components.
  EXPECT_EQ(g->nodeCount, 0);
  ASSERT_TRUE(g->components);
  ASSERT_EQ(g->components->count, 2);
  EXPECT_EQ(g->components->data[0].glyphIndex, GlyphIndex(r, "A"));
  EXPECT_EQ(g->components->data[0].shift[0], SHORTPOINT(0, 0));
  EXPECT_EQ(g->components->data[1].glyphIndex, GlyphIndex(r, "acute"));
  // adx + sbx - asb, ady
  EXPECT_EQ(g->components->data[1].shift[0], SHORTPOINT(310, 100));
  const GLYPH* missing = Glyph(r, "Adieresis");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(!missing->components || missing->components->count == 0);
  for (const char* name : {"B", "C"}) {
    const GLYPH* loop = Glyph(r, name);
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(!loop->components || loop->components->count == 0) << name;
  }
}

struct REFUSED_CASE {
  const char* what;
  const char* charstring;
};

// Each bad charstring drops its glyph alone: the font opens with the rest,
// and the dropped glyph is named.
TEST(Type1CharString, BadCharStringsDropTheirGlyphOnly) {
  const REFUSED_CASE cases[] = {
      {"a self-calling subroutine (nesting past 10)", "0 500 hsbw 5 callsubr endchar"},
      {"an unknown subroutine", "0 500 hsbw 99 callsubr endchar"},
      {"division by zero", "0 500 hsbw 7 0 div 0 rmoveto endchar"},
      {"too few operands", "0 500 hsbw 10 rlineto endchar"},
      {"a full stack", "0 500 hsbw 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 endchar"},
  };
  for (const REFUSED_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    FONT_TEXT f;
    // In the first case, the glyph calls this subroutine, which keeps calling itself until the
    // nesting limit refuses it.
    f.subrs.push_back("5 callsubr return");  // 5 calls itself
    f.glyphs.push_back({"g", c.charstring});
    f.glyphs.push_back({"after", "0 400 hsbw 0 0 rmoveto 10 0 rlineto endchar"});
    const READ r = ReadBytes(Assemble(Text(f), true));
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(Glyph(r, "g"), nullptr);
    EXPECT_NE(Glyph(r, "after"), nullptr);
    // Only the bad glyph is listed; after is read as usual.
    EXPECT_EQ(r.dropped, std::vector<std::string>{"g"});
  }
}

TEST(Type1CharString, UnknownOperatorDropsTheGlyph) {
  // t1asm writes no reserved operator: the charstring is made by hand.
  T1_READER reader(static_cast<TTF_FILE*>(nullptr));
  reader.SetCharStringContext(1, 4);
  // After four lead bytes, a small number v is stored as v + 139, so 139 is 0 and 239 is 100; 13
  // is hsbw and 14 is endchar.
  const uint8_t bad[] = {0, 0, 0, 0, 139, 139 + 100, 13, 2};  // 0 100 hsbw, then operator 2
  EXPECT_EQ(reader.ReadGlyph(bad, sizeof bad, 0), nullptr);
  EXPECT_EQ(reader.CharStringError(), kT1CsBadOperator);
  // The same reader, right after a refusal, reads a good charstring, so the error does not block
  // later glyphs.
  const uint8_t good[] = {0, 0, 0, 0, 139, 139 + 100, 13, 14};
  // ReadGlyph hands the new glyph to the caller, which owns it.
  std::unique_ptr<GLYPH> g(reader.ReadGlyph(good, sizeof good, 1));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->advance[0].x, 100);
}

TEST(Type1CharString, ExtraFlexPointsStayInTheirSlots) {
  // Nine flex points: the seventh ends the flex; the moves after it are
  // plain moves again.
  std::string cs = "0 500 hsbw 0 0 rmoveto 1 callsubr";
  for (int i = 0; i < 9; i++) cs += " 10 0 rmoveto 2 callsubr";
  cs += " 50 90 0 0 callsubr 0 10 rlineto endchar";
  // The points fall at x = 10, 20, …, 90. 10 is the reference, 20–40 and 50–70 form the curves,
  // and 80 and 90 are plain moves, where the later replaces the earlier.
  const READ r = ReadGlyphText(cs);
  ASSERT_EQ(r.result, 1);
  const GLYPH* g = Glyph(r, "g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Outline(g), "M 0 0; C 20 0 30 0 40 0; C 50 0 60 0 70 0; M 90 0; L 90 10");
}

namespace {
FONT_TEXT TwoMasters() {
  // One Weight axis with a master at each end, mixed half and half.
  FONT_TEXT f;
  f.info = "/BlendAxisTypes [/Weight] def\n/BlendDesignPositions [[0] [1]] def\n"
           "/BlendDesignMap [[[200 0] [900 1]]] def\n";
  f.clear = "/WeightVector [0.5 0.5] def\n";
  return f;
}
}  // namespace

TEST(Type1CharString, BlendsGiveEachMasterItsValue) {
  // Othersubr 14 with two arguments gives one value per master. Master 0 takes 10 and master 1
  // takes 10 + 20 = 30, and hmoveto consumes that one result.
  const READ r = ReadGlyphText("0 500 hsbw 10 20 2 14 callothersubr hmoveto 0 10 rlineto endchar", TwoMasters());
  ASSERT_EQ(r.result, 1);
  ASSERT_EQ(r.font->design_space->master_count, 2);
  const GLYPH* g = Glyph(r, "g");
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(Outline(g, 0), "M 10 0; L 10 10");
  EXPECT_EQ(Outline(g, 1), "M 30 0; L 30 10");
}

TEST(Type1CharString, BlendCountsAreChecked) {
  // With two masters the count must be a multiple of 2, so 3 fails. The blend yields a single
  // value, and rlineto needs two.
  const REFUSED_CASE cases[] = {
      {"an argument count that is not results x masters", "0 500 hsbw 10 20 3 14 callothersubr hmoveto endchar"},
      {"fewer arguments than the count", "0 500 hsbw 10 4 15 callothersubr hmoveto endchar"},
      {"an operator short of operands after a blend", "0 500 hsbw 10 20 2 14 callothersubr rlineto endchar"},
  };
  for (const REFUSED_CASE& c : cases) {
    SCOPED_TRACE(c.what);
    const READ r = ReadGlyphText(c.charstring, TwoMasters());
    ASSERT_EQ(r.result, 1);
    EXPECT_EQ(Glyph(r, "g"), nullptr);
    EXPECT_EQ(r.dropped, std::vector<std::string>{"g"});
  }
}
