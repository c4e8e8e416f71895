// Generated TrueType fonts against the peers: the OpenType sanitizer,
// fontTools (every table, checksums, the head adjustment) and FreeType
// (every glyph, hinted and not); and the round trip through the import,
// which keeps outlines point for point, advances, names, Unicode values
// and kerning.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_import.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/outline/node.h"
#include "tests/support/glyph_sample.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_files.h"

namespace {

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<FONT> Import(const std::string& path, uint32_t options = 0) {
  TT_IMPORTER importer(path.c_str());
  FONT* font = nullptr;
  EXPECT_EQ(importer.ImportFont(&font, nullptr, options), 0) << path;
  return std::unique_ptr<FONT>(font);
}

int32_t Generate(FONT& font, const std::string& path, int32_t flags, const int32_t* list = nullptr) {
  TT_EXPORTER exporter(path.c_str());
  return exporter.GenerateTrueType(&font, nullptr, flags, nullptr, list);
}

// The sanitizer and fontTools accept the file; FreeType loads every glyph
// unhinted in font units and hinted at 16 ppem.
void ExpectPeersAccept(const std::string& path) {
  const std::string report = path + ".txt";
  const std::string sanitize = "ots-sanitize " + path + " " + path + ".ots > " + report + " 2>&1";
  EXPECT_EQ(std::system(sanitize.c_str()), 0) << test_files::ReadFile(report);
  const std::string check = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                            "/tests/formats/truetype/check_generated.py " + path + " > " + report + " 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << test_files::ReadFile(report);
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(library, path.c_str(), 0, &face), 0);
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 16), 0);
  const int32_t step = glyph_sample::GlyphStep(int32_t(face->num_glyphs));
  int32_t failures = 0;
  for (FT_Long i = 0; i < face->num_glyphs && failures < 5; i += step) {
    for (FT_Int32 load : {FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, FT_LOAD_DEFAULT | FT_LOAD_NO_AUTOHINT}) {
      const FT_Error error = FT_Load_Glyph(face, FT_UInt(i), load);
      EXPECT_EQ(error, 0) << "glyph " << i << " load flags " << load;
      if (error != 0) failures++;
    }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
}

std::string NodesText(const GLYPH* glyph) {
  std::string out;
  for (int32_t i = 0; glyph != nullptr && i < glyph->nodeCount; ++i) {
    const NODE* node = glyph->GetNode(i);
    const SHORTPOINT p = node->Point(glyph->masterCount, 0, 0);
    out += node->IsType(nMOVE) ? "M" : node->IsType(nOFF) ? "O" : node->IsType(nLINE) ? "L" : "C";
    out += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
  }
  return out;
}

std::string ComponentsText(const GLYPH* glyph) {
  std::string out;
  if (glyph == nullptr || glyph->components == nullptr) return out;
  for (int32_t k = 0; k < glyph->components->count; k++) {
    const SEACDATA& c = glyph->components->data[k];
    out += std::to_string(c.glyphIndex) + "@" + std::to_string(c.shift[0].x) + "," + std::to_string(c.shift[0].y) +
           "x" + std::to_string(c.scale[0].x) + " ";
  }
  return out;
}

GLYPH* AddGlyph(FONT& font, const char* name, int16_t advance, int32_t unicode,
                std::initializer_list<std::initializer_list<int16_t>> contours) {
  GLYPH* glyph = new GLYPH(1);
  glyph->SetName(name, 0);
  glyph->advance[0].x = advance;
  if (unicode != 0) glyph->AddUnicode(unicode);
  for (const auto& contour : contours) {
    std::vector<uint16_t> headers;
    std::vector<SHORTPOINT> points;
    const int16_t* v = contour.begin();
    for (size_t k = 0; k + 3 <= contour.size(); k += 3) {
      headers.push_back(headers.empty() ? nMOVE : uint16_t(v[k]));
      points.emplace_back(v[k + 1], v[k + 2]);
    }
    glyph->AddPointNodes(headers.data(), points.data(), int32_t(headers.size()));
  }
  font.glyphs->Append(&glyph, 1);
  return glyph;
}

TEST(TrueTypeExportPeers, SmallFixturePassesEveryPeer) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->ttinfo.head_units_per_em = 1000;
  font->ttinfo.head_flags &= ~(1u << 18);
  AddGlyph(*font, ".notdef", 500, 0, {{0, 50, 0, nLINE, 50, 700, nLINE, 450, 700, nLINE, 450, 0}});
  AddGlyph(*font, "space", 250, 0x20, {});
  AddGlyph(*font, "O", 700, 0x4F,
           {{0, 350, 0, nOFF, 50, 0, nOFF, 50, 700, nOFF, 650, 700, nOFF, 650, 0},
            {0, 350, 100, nOFF, 550, 100, nOFF, 550, 600, nOFF, 150, 600, nOFF, 150, 100}});
  AddGlyph(*font, "acute", 300, 0xB4, {{0, 100, 750, nLINE, 200, 900, nLINE, 250, 880}});
  GLYPH* oacute = AddGlyph(*font, "Oacute", 700, 0xD3, {});
  oacute->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA base, accent;
  base.glyphIndex = 2;
  accent.glyphIndex = 3;
  accent.shift[0] = SHORTPOINT(200, 0);
  oacute->components->Append(&base, 1);
  oacute->components->Append(&accent, 1);
  AddGlyph(*font, "u1D400", 600, 0x1D400, {{0, 0, 0, nLINE, 0, 100, nLINE, 100, 0}});
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "fixture.ttf";
  ASSERT_EQ(Generate(*font, path, TTE_UNICODE), 0);
  ExpectPeersAccept(path);
  auto back = Import(path);
  ASSERT_EQ(back->GlyphCount(), font->GlyphCount());
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    SCOPED_TRACE(font->GetGlyph(i)->name);
    EXPECT_EQ(NodesText(back->GetGlyph(i)), NodesText(font->GetGlyph(i)));
    EXPECT_EQ(back->GetGlyph(i)->advance[0].x, font->GetGlyph(i)->advance[0].x);
  }
  EXPECT_EQ(ComponentsText(back->GetGlyph(4)), ComponentsText(oacute));
}

// DejaVu Sans, generated with its glyph order kept, and read again.
TEST(TrueTypeExportPeers, DejaVuSansRoundTrip) {
  auto font = Import(kDejaVuSans);
  ASSERT_NE(font, nullptr);
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "DejaVuSans.ttf";
  ASSERT_EQ(Generate(*font, path, TTE_UNICODE | TTE_KEEP_ORDER), 0);
  ExpectPeersAccept(path);
  auto back = Import(path);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GlyphCount(), font->GlyphCount());
  // The leading fixed glyphs (null, CR, space) get their codes from the
  // character map (the null glyph 0, CR 13): their values are not compared.
  const int32_t leading = (font->ttinfo.head_flags & (1u << 18)) != 0 ? 4 : 1;
  int32_t differences = 0;
  for (int32_t i = 0; i < font->GlyphCount() && differences < 5; i++) {
    const GLYPH* a = font->GetGlyph(i);
    const GLYPH* b = back->GetGlyph(i);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(a->name != nullptr ? a->name : "");
    const bool same = NodesText(a) == NodesText(b) && ComponentsText(a) == ComponentsText(b) &&
                      a->advance[0].x == b->advance[0].x && (i < leading || a->GetUnicode(0) == b->GetUnicode(0));
    EXPECT_EQ(NodesText(b), NodesText(a));
    EXPECT_EQ(ComponentsText(b), ComponentsText(a));
    EXPECT_EQ(b->advance[0].x, a->advance[0].x);
    if (i >= leading) EXPECT_EQ(b->GetUnicode(0), a->GetUnicode(0));
    if (!same) differences++;
  }
}

std::string KerningText(const GLYPH* glyph) {
  std::string out;
  for (int32_t k = 0; glyph != nullptr && k < glyph->kernPairs.count; k++)
    out += std::to_string(glyph->kernPairs.data[k]) + ":" + std::to_string(glyph->GetKerningValue(k, 0, nullptr)) + " ";
  return out;
}

// The 20,000-glyph font the generation benchmark uses (DejaVu Sans's
// outlines repeated, 10,000 kerning pairs; tests/support/large_tt_font.py),
// generated with its order kept and read again: outlines point for point,
// advances, names, Unicode values and kerning. Under the sanitizers the
// glyphs compared are a sample; the kerning is counted over every glyph.
TEST(TrueTypeExportPeers, LargeFontRoundTrip) {
  test_files::TempFolder folder;
  const std::string source = folder.Path() + "large.ttf";
  const std::string make = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                           "/tests/support/large_tt_font.py " + source;
  ASSERT_EQ(std::system(make.c_str()), 0);
  auto font = Import(source);
  ASSERT_NE(font, nullptr);
  ASSERT_EQ(font->GlyphCount(), 20000);
  const std::string path = folder.Path() + "generated.ttf";
  ASSERT_EQ(Generate(*font, path, TTE_UNICODE | TTE_KEEP_ORDER | TTE_KERN_TABLE), 0);
  auto back = Import(path);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GlyphCount(), font->GlyphCount());
  EXPECT_STREQ(back->info.family_name, font->info.family_name);
  const int32_t leading = (font->ttinfo.head_flags & (1u << 18)) != 0 ? 4 : 1;
  int64_t pairs = 0, pairsBack = 0;
  for (int32_t i = 0; i < font->GlyphCount(); i++) {
    pairs += font->GetGlyph(i)->kernPairs.count;
    pairsBack += back->GetGlyph(i)->kernPairs.count;
  }
  EXPECT_EQ(pairs, 10000);
  EXPECT_EQ(pairsBack, pairs);
  const int32_t step = glyph_sample::GlyphStep(font->GlyphCount());
  int32_t differences = 0;
  for (int32_t i = 0; i < font->GlyphCount() && differences < 5; i += step) {
    const GLYPH* a = font->GetGlyph(i);
    const GLYPH* b = back->GetGlyph(i);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SCOPED_TRACE(a->name != nullptr ? a->name : "");
    const bool same = NodesText(a) == NodesText(b) && ComponentsText(a) == ComponentsText(b) &&
                      a->advance[0].x == b->advance[0].x && KerningText(a) == KerningText(b) &&
                      std::string(a->name ? a->name : "") == std::string(b->name ? b->name : "") &&
                      (i < leading || a->GetUnicode(0) == b->GetUnicode(0));
    EXPECT_EQ(NodesText(b), NodesText(a));
    EXPECT_EQ(ComponentsText(b), ComponentsText(a));
    EXPECT_EQ(b->advance[0].x, a->advance[0].x);
    EXPECT_STREQ(b->name, a->name);
    EXPECT_EQ(KerningText(b), KerningText(a));
    if (i >= leading) EXPECT_EQ(b->GetUnicode(0), a->GetUnicode(0));
    if (!same) differences++;
  }
}

// A generated font passes the peers and shapes as its source does:
// hb-shape gives the same glyphs, advances and offsets for text that meets
// the font's kerning, ligatures and marks (the layout tables are carried
// over with the glyph order kept).
TEST(TrueTypeExportPeers, DejaVuAndLiberationShapeAsTheSource) {
  const char* fonts[] = {kDejaVuSans, "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"};
  const char* texts[] = {"AVAWAY To Ty Yo fi ffl", "Hello, W\xc3\xb6rld! 0123456789", "e\xcc\x81 a\xcc\x8a n\xcc\x83"};
  for (const char* source : fonts) {
    SCOPED_TRACE(source);
    auto font = Import(source, TTI_READ_BINARY_OT);
    ASSERT_NE(font, nullptr);
    test_files::TempFolder folder;
    const std::string path = folder.Path() + "generated.ttf";
    ASSERT_EQ(Generate(*font, path, TTE_UNICODE | TTE_KEEP_ORDER), 0);
    ExpectPeersAccept(path);
    for (const char* text : texts) {
      SCOPED_TRACE(text);
      const auto shape = [&](const std::string& file) {
        return test_run::RunProgram({"hb-shape", "--no-glyph-names", file, text}).out;
      };
      const std::string expected = shape(source);
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(shape(path), expected);
    }
  }
}

// The engine's hinting: autohinted glyph programs, font program and CVT
// run in FreeType at every glyph.
TEST(TrueTypeExportPeers, DejaVuSansHintedByTheEnginePassesEveryPeer) {
  auto font = Import(kDejaVuSans);
  ASSERT_NE(font, nullptr);
  // A share of the font keeps the test short: .notdef and the Latin glyphs.
  std::vector<int32_t> list = {400};
  for (int32_t i = 0; i < 400; i++) list.push_back(i);
  test_files::TempFolder folder;
  const std::string path = folder.Path() + "hinted.ttf";
  ASSERT_EQ(Generate(*font, path, TTE_UNICODE | TTE_HINT | TTE_AUTOHINT, list.data()), 0);
  ExpectPeersAccept(path);
}

}  // namespace
