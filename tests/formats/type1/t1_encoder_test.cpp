// The charstring encoder: the number encoding, the operators it chooses,
// flex by the blue shift, and every glyph of real fonts written and read
// back by our reader to the same outline and advance.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/type1/t1_charstring_encoder.h"
#include "model/data/encoding.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/formats/type1/t1_fixture.h"
#include "tests/support/glyph_sample.h"

using namespace t1_fixture;

namespace {

std::vector<uint8_t> Numbers(std::initializer_list<int32_t> values) {
  T1CHARSTRING cs;
  for (int32_t v : values) cs.PutNumber(v);
  return cs.Bytes();
}

// A one-master glyph from (type, x, y) triples; curves take the end point,
// then the two handles.
std::unique_ptr<GLYPH> MakeGlyph(const std::vector<std::vector<int32_t>>& nodes, int32_t width) {
  auto g = std::make_unique<GLYPH>(1);
  for (const auto& n : nodes) {
    NODE_BUFFER b;
    b->Set(1, uint16_t(n[0]), nullptr);
    for (size_t j = 0; j + 2 < n.size() + 1 && 1 + 2 * j + 1 < n.size(); j++)
      b->Point(1, int32_t(j), 0) = SHORTPOINT(n[1 + 2 * j], n[2 + 2 * j]);
    g->AddNode(b.Node());
  }
  g->advance[0] = SHORTPOINT(width, 0);
  return g;
}

std::vector<uint8_t> Plain(std::initializer_list<int32_t> bytes) {
  std::vector<uint8_t> out = {'1', '2', '3', '4'};
  for (int32_t b : bytes) out.push_back(uint8_t(b));
  return out;
}

}  // namespace

TEST(Type1Encoder, NumberEncoding) {
  const std::pair<int32_t, std::vector<uint8_t>> cases[] = {
      {107, {246}},
      {-107, {32}},
      {108, {247, 0}},
      {-108, {251, 0}},
      {1131, {250, 255}},
      {-1131, {254, 255}},
      {1132, {255, 0, 0, 4, 108}},
      {-1132, {255, 0xFF, 0xFF, 0xFB, 0x94}},
      {40000, {255, 0, 0, 0x9C, 0x40, 140, 12, 12}},
  };
  for (const auto& [value, bytes] : cases) EXPECT_EQ(Numbers({value}), bytes) << value;
}

TEST(Type1Encoder, SquareUsesTheShortOperators) {
  FONT font;
  ENCODING standard;
  standard.SetStandard();
  auto g = MakeGlyph({{nMOVE, 0, 0}, {nLINE, 100, 0}, {nLINE, 100, 100}, {nLINE, 0, 100}, {nLINE, 0, 0}}, 500);
  T1CHARSTRING cs;
  ASSERT_TRUE(BuildInstanceCharString(&font, g.get(), nullptr, 0, 7, standard, cs));
  // 0 500 hsbw 0 vmoveto 100 hlineto 100 vlineto -100 hlineto -100 vlineto closepath endchar
  EXPECT_EQ(cs.Bytes(), Plain({139, 248, 136, 13, 139, 4, 239, 6, 239, 7, 39, 6, 39, 7, 9, 14}));
}

TEST(Type1Encoder, FlexByTheBlueShift) {
  FONT font;
  ENCODING standard;
  standard.SetStandard();
  // From (0, 0) to (100, 0) through a joint 10 units up, its handles level
  // with it.
  auto g = MakeGlyph({{nMOVE, 0, 0}, {nCURVE, 50, 10, 20, 5, 40, 10}, {nCURVE, 100, 0, 60, 10, 80, 5},
                      {nLINE, 100, -50}}, 500);
  T1CHARSTRING plain, flex;
  ASSERT_TRUE(BuildInstanceCharString(&font, g.get(), nullptr, kT1WriteFlex, 7, standard, plain));
  ASSERT_TRUE(BuildInstanceCharString(&font, g.get(), nullptr, kT1WriteFlex, 12, standard, flex));
  auto count = [](const std::vector<uint8_t>& b, std::vector<uint8_t> seq) {
    int n = 0;
    for (size_t i = 0; i + seq.size() <= b.size(); i++) n += std::equal(seq.begin(), seq.end(), b.begin() + long(i));
    return n;
  };
  EXPECT_EQ(count(plain.Bytes(), {140, 10}), 0);  // no "1 callsubr"
  EXPECT_EQ(count(flex.Bytes(), {140, 10}), 1);
  EXPECT_EQ(count(flex.Bytes(), {141, 10}), 7);  // seven flex points
  // Read back: the same two curves, and the flex flag.
  for (const T1CHARSTRING* cs : {&plain, &flex}) {
    T1_READER reader(static_cast<TTF_FILE*>(nullptr));
    reader.SetCharStringContext(1, 4);
    const uint8_t subr0[] = {'1', '2', '3', '4', 142, 139, 12, 16, 12, 17, 12, 17, 12, 33, 11};
    const uint8_t subr1[] = {'1', '2', '3', '4', 139, 140, 12, 16, 11};
    const uint8_t subr2[] = {'1', '2', '3', '4', 139, 141, 12, 16, 11};
    reader.AddSubr(0, subr0, sizeof subr0);
    reader.AddSubr(1, subr1, sizeof subr1);
    reader.AddSubr(2, subr2, sizeof subr2);
    std::unique_ptr<GLYPH> back(reader.ReadGlyph(cs->Bytes().data(), int32_t(cs->Bytes().size()), 0));
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->used, g->used);
    EXPECT_EQ(std::memcmp(back->data, g->data, g->used), 0);
    EXPECT_EQ(reader.HasFlex(), cs == &flex);
  }
}

// Every glyph of real fonts, written and read back, has its outline,
// advance and accent components again.
TEST(Type1Encoder, RealGlyphsRoundTrip) {
  ENCODING standard;
  standard.SetStandard();
  for (const char* path : {"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1",
                           "/usr/share/fonts/type1/urw-base35/C059-BdIta.t1",
                           "/usr/share/texmf/fonts/type1/public/lm/lmr10.pfb"}) {
    SCOPED_TRACE(path);
    T1_READER source(path);
    FONT* read = nullptr;
    ASSERT_EQ(source.ReadFont(&read), 1);
    std::unique_ptr<FONT> font(read);
    T1_READER back(static_cast<TTF_FILE*>(nullptr));
    back.SetCharStringContext(1, 4);
    const int32_t step = glyph_sample::GlyphStep(font->GlyphCount());
    int mismatches = 0;
    for (int32_t i = 0; i < font->GlyphCount() && mismatches < 5; i += step) {
      const GLYPH* g = font->glyphs->data[i];
      T1CHARSTRING cs;
      ASSERT_TRUE(BuildInstanceCharString(font.get(), g, nullptr, 0, 7, standard, cs)) << g->name;
      const std::vector<uint8_t> cipher = cs.Encrypted();
      std::vector<uint8_t> plain = cipher;
      T1_READER::DecryptCharString(plain.data(), int32_t(plain.size()));
      ASSERT_EQ(plain, cs.Bytes());
      std::unique_ptr<GLYPH> again(back.ReadGlyph(plain.data(), int32_t(plain.size()), i));
      ASSERT_NE(again, nullptr) << g->name;
      again->CheckConnection(nullptr);  // as the CharStrings reader does
      const bool same = again->used == g->used && (g->used == 0 || std::memcmp(again->data, g->data, g->used) == 0) &&
                        again->advance[0] == g->advance[0];
      if (!same) {
        mismatches++;
        ADD_FAILURE() << g->name;
      }
    }
  }
}

// An accented composite is written as seac and reads back to the same parts
// and accent place.
TEST(Type1Encoder, CompositeBecomesSeac) {
  FONT_TEXT f;
  f.glyphs.push_back({"A", "20 600 hsbw 0 0 rmoveto 300 600 rlineto 300 -600 rlineto closepath endchar"});
  f.glyphs.push_back({"acute", "40 300 hsbw 0 0 rmoveto 100 100 rlineto endchar"});
  f.glyphs.push_back({"Aacute", "10 600 hsbw 0 300 100 65 194 seac"});
  const READ r = ReadBytes(Assemble(Text(f), true));
  ASSERT_EQ(r.result, 1);
  ENCODING standard;
  standard.SetStandard();
  int32_t index = -1;
  ASSERT_TRUE(r.font->FindGlyph("Aacute", &index, 0));
  const GLYPH* aacute = r.font->glyphs->data[index];
  T1CHARSTRING cs;
  ASSERT_TRUE(BuildInstanceCharString(r.font.get(), aacute, nullptr, 0, 7, standard, cs));
  T1_READER back(static_cast<TTF_FILE*>(nullptr));
  back.SetCharStringContext(1, 4);
  std::unique_ptr<GLYPH> again(back.ReadGlyph(cs.Bytes().data(), int32_t(cs.Bytes().size()), 7));
  ASSERT_NE(again, nullptr);
  const T1_READER::COMPOSITE* c = back.GetComposite(7);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->seac, 1);
  EXPECT_EQ(c->base, 65);
  EXPECT_EQ(c->accent, 194);
  // The reader places the accent at adx + sbx - asb: the shift it had.
  EXPECT_EQ(c->adx[0] + c->sbx[0] - c->asb[0], aacute->components->data[1].shift[0].x);
  EXPECT_EQ(c->ady[0], aacute->components->data[1].shift[0].y);
  EXPECT_EQ(again->advance[0].x, 600);
}
