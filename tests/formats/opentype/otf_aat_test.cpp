// Opening a font with AAT tables: 'morx' made by fontTools becomes GSUB
// lookups that shape as HarfBuzz shapes the AAT font, and the 'kern'
// table's class subtable becomes a kern lookup and the font's kerning.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "formats/opentype/otf_font.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/aat_kern.h"
#include "model/layout/aat_morph_convert.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "model/layout/ot_tag.h"
#include "tests/support/temp_files.h"

namespace {

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// hb-shape's glyph names for the text, in order.
std::vector<std::string> HbGlyphs(const std::string& font, const std::string& text) {
  std::string out = RunCommand("hb-shape --no-clusters --no-positions " + font + " '" + text + "'");
  std::vector<std::string> names;
  std::string name;
  for (char c : out) {
    if (c == '[' || c == '\n') continue;
    if (c == '|' || c == ']') {
      names.push_back(name);
      name.clear();
    } else {
      name += c;
    }
  }
  return names;
}

// The sum of hb-shape's advances for the text.
int HbAdvance(const std::string& font, const std::string& text) {
  const std::string out = RunCommand("hb-shape --no-clusters --no-glyph-names " + font + " '" + text + "'");
  int total = 0;
  for (size_t at = out.find('+'); at != std::string::npos; at = out.find('+', at + 1))
    total += std::atoi(out.c_str() + at + 1);
  return total;
}

struct AatFont {
  test_files::TempFolder folder;
  std::string bytes;
  std::unique_ptr<TTF_FILE_RAM> file;
  FONT font;
  OT_DATA layout;
  OT_DATA converted;  // the AAT tables converted again (see the constructor)
  int32_t result = -1;

  explicit AatFont(const char* kern) {
    const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                "/tests/model/layout/morph_fixture.py " + folder.Path() + " " + kern;
    if (std::system(command.c_str()) != 0) return;
    bytes = test_files::ReadFile(Path());
    file = std::make_unique<TTF_FILE_RAM>(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
    OTF_READER reader;
    reader.layout = &layout;
    READ_ERROR why;
    result = reader.Read(file.get(), &font, nullptr, 0, TTI_KEEP_HINTS | TTI_READ_BINARY_OT, &why);
    if (result != 0) return;
    // Opening keeps only the feature texts of a font with AAT tables; the
    // lookups the conversion made are checked by converting the opened
    // font's tables again into `converted`.
    const std::string morx = Table("morx");
    if (!morx.empty())
      converted.ConvertMorph(&font, reinterpret_cast<const uint8_t*>(morx.data()), uint32_t(morx.size()), 1,
                             kMorphOpenFlags);
    const std::string kernTable = Table("kern");
    if (!kernTable.empty()) {
      AATKerningReader kerning;
      kerning.SetData(reinterpret_cast<const uint8_t*>(kernTable.data()), uint32_t(kernTable.size()));
      int32_t made = 0;
      kerning.Read(&font, &converted, 0, &made);
    }
  }
  // The bytes of a table of the font file (empty when absent).
  std::string Table(const char* tag) const {
    auto u16 = [&](size_t at) { return size_t(uint8_t(bytes[at])) << 8 | uint8_t(bytes[at + 1]); };
    auto u32 = [&](size_t at) { return u16(at) << 16 | u16(at + 2); };
    if (bytes.size() < 12) return {};
    const size_t count = u16(4);
    for (size_t i = 0; i < count && 12 + 16 * i + 16 <= bytes.size(); i++) {
      const size_t record = 12 + 16 * i;
      if (bytes.compare(record, 4, tag) != 0) continue;
      const size_t offset = u32(record + 8), length = u32(record + 12);
      if (offset + length > bytes.size()) return {};
      return bytes.substr(offset, length);
    }
    return {};
  }
  std::string Path() const { return folder.Path() + "font.ttf"; }

  // The text's glyphs after every converted GSUB lookup, in lookup order.
  std::vector<std::string> Shape(const std::string& text) {
    OT_COVERAGE sequence;
    for (char c : text) sequence.AddGlyph(&font, font.FindGlyphByUnicode(uint8_t(c)));
    for (int32_t l = 0; l < converted.lookups.count; l++) {
      const OT_LOOKUP* lookup = converted.lookups.data[l];
      if (lookup->kind != 2 || MatchTag(lookup->tag, "----")) continue;
      OT_COVERAGE out;
      converted.lookups.data[l]->Apply(sequence, out, &converted, 0);
      sequence.items.RemoveAll();
      sequence.AppendRange(out, 0, out.Count());
    }
    std::vector<std::string> names;
    for (int32_t i = 0; i < sequence.Count(); i++) names.push_back(sequence.At(i).name);
    return names;
  }

  // The text's advance (every glyph 500 units wide) after the converted
  // kern lookups' positioning.
  int Advance(const std::string& text) {
    OT_COVERAGE sequence;
    for (char c : text) sequence.AddGlyph(&font, font.FindGlyphByUnicode(uint8_t(c)));
    std::vector<OT_PREVIEW_POSITION> records;
    for (int32_t i = 0; i < sequence.Count(); i++) records.push_back({sequence.At(i).glyph_index, 0, 0, 0, 0});
    for (int32_t l = 0; l < converted.lookups.count; l++)
      if (converted.lookups.data[l]->kind == 1) converted.lookups.data[l]->ApplyPositions(sequence, records.data(), &converted, 0);
    int total = 0;
    for (const OT_PREVIEW_POSITION& r : records) total += 500 + r.x_advance;
    return total;
  }

  int32_t Kerning(const char* left, const char* right) {
    int32_t l = -1, r = -1;
    if (!font.FindGlyph(left, &l) || !font.FindGlyph(right, &r)) return -9999;
    const GLYPH* g = font.GetGlyph(l);
    return g->GetKerningValue(g->FindKerningPair(r), 0, nullptr);
  }
};

std::vector<std::string> FeatureTags(const OT_DATA& layout) {
  std::vector<std::string> tags;
  for (int32_t i = 0; i < layout.features.count; i++) tags.push_back(std::string(layout.features.data[i]->tag, 4));
  return tags;
}

std::vector<std::string> FeatureTextTags(const OT_DATA& layout) {
  std::vector<std::string> tags;
  for (int32_t i = 0; i < layout.feature_texts.count; i++)
    tags.push_back(std::string(layout.feature_texts.data[i]->tag, 4));
  return tags;
}

TEST(OtfAat, MorxShapesAsTheAatFont) {
  AatFont f("kern2");
  ASSERT_EQ(0, f.result);
  // Opened, the font keeps the converted features as texts only.
  EXPECT_EQ(0, f.layout.lookups.count);
  EXPECT_EQ((std::vector<std::string>{"aalt", "smcp", "liga", "kern"}), FeatureTextTags(f.layout));
  EXPECT_EQ((std::vector<std::string>{"smcp", "liga", "kern"}), FeatureTags(f.converted));
  for (const char* text : {"fi", "fl", "afix", "ffi", "lif", "aa"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(HbGlyphs(f.Path(), text), f.Shape(text));
  }
}

// The contextual subtable (x then y) is read but not converted: HarfBuzz
// changes y, the converted lookups do not.
TEST(OtfAat, ContextualSubtableIsNotConverted) {
  AatFont f("kern2");
  ASSERT_EQ(0, f.result);
  EXPECT_EQ((std::vector<std::string>{"x", "a.sc"}), HbGlyphs(f.Path(), "xy"));
  EXPECT_EQ((std::vector<std::string>{"x", "y"}), f.Shape("xy"));
}

TEST(OtfAat, KernClassSubtablesBecomeKerning) {
  for (const char* kern : {"kern2", "kern3"}) {
    SCOPED_TRACE(kern);
    AatFont f(kern);
    ASSERT_EQ(0, f.result);
    // Class pairs become pairs of their classes' first glyphs.
    EXPECT_EQ(-40, f.Kerning("f", "i"));
    EXPECT_EQ(30, f.Kerning("f", "x"));
    EXPECT_EQ(-25, f.Kerning("a", "x"));
    EXPECT_EQ(0, f.Kerning("a", "i"));
    // Texts the morph table leaves alone position as HarfBuzz positions
    // the AAT font.
    for (const char* text : {"fx", "fxfx", "xf", "lx", "ix"}) {
      SCOPED_TRACE(text);
      EXPECT_EQ(HbAdvance(f.Path(), text), f.Advance(text));
    }
  }
}

}  // namespace
