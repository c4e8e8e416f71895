// The small font the metrics view tests share: boxes of known advances,
// a left and a right kerning class, a composite glyph.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "files/native/vfb_writer.h"
#include "formats/truetype/ttf_file.h"
#include "model/base/strings.h"
#include "model/font/class_flags.h"
#include "model/font/font.h"
#include "model/glyph/attachments.h"
#include "model/glyph/glyph.h"
#include "tests/support/outline_text.h"

namespace metrics_fixture {

struct GlyphSpec {
  const char* name;
  int32_t advance;
  int32_t code;
};

// Boxes from 20 to the advance less 20, 500 high.
inline GLYPH* MakeBox(const GlyphSpec& s, int32_t masters) {
  auto* g = new GLYPH(masters);
  const int32_t right = std::max(s.advance - 20, 30);
  for (std::string line : {std::string("M 20 0"), std::string("L ") + std::to_string(right) + " 0",
                           std::string("L ") + std::to_string(right) + " 500", std::string("L 20 500")})
    AddOutlineTextNode(*g, line.c_str());
  for (int32_t m = 0; m < masters; m++) g->advance[m] = SHORTPOINT(s.advance, 0);
  g->SetName(s.name, 0);
  if (s.code > 0) g->AddUnicode(s.code);
  return g;
}

// The glyphs of the fixture: 0 A, 1 Aacute, 2 V, 3 W, 4 O, 5 Adieresis
// (a component of A), 6 alef, 7 bet, 8 Agrave.
inline const GlyphSpec kGlyphs[] = {{"A", 500, 'A'},      {"Aacute", 500, 0xC1}, {"V", 600, 'V'},
                             {"W", 700, 'W'},      {"O", 650, 'O'},       {"Adieresis", 500, 0xC4},
                             {"alef", 400, 0x5D0}, {"bet", 450, 0x5D1},   {"Agrave", 500, 0xC0}};
enum { A, AACUTE, V, W, O, ADIERESIS, ALEF, BET, AGRAVE };

struct ClassSpec {
  const char* text;
  int32_t left, right;
};

inline std::unique_ptr<FONT> MakeFont(const std::vector<ClassSpec>& classes, int32_t masters = 1) {
  auto font = std::make_unique<FONT>(0);
  font->info.upm = 1000;
  font->ttinfo.hhea_line_gap = 0;
  for (int32_t m = 0; m < 16; m++) {
    font->hinting_sets.masters[m].ascender = 800;
    font->hinting_sets.masters[m].descender = -200;
    font->hinting_sets.masters[m].x_height = 500;
    font->hinting_sets.masters[m].cap_height = 700;
  }
  if (masters == 2) font->DefineAxis("Weight");
  for (const GlyphSpec& s : kGlyphs) {
    GLYPH* g = MakeBox(s, masters);
    font->glyphs->Append(&g, 1);
  }
  GLYPH* composite = font->glyphs->data[ADIERESIS];
  composite->components = std::make_unique<EXARRAY<SEACDATA>>();
  SEACDATA base;
  base.glyphIndex = A;
  composite->components->Append(&base, 1);
  font->mode = 4;
  font->InvalidateNameIndex();
  EXARRAY<CLASS_KERNING_FLAGS> records;
  for (const ClassSpec& c : classes) {
    char* copy = StrDup(c.text);
    font->classes.Append(&copy, 1);
    CLASS_KERNING_FLAGS r{0, c.left, c.right, -1, 0, 0};
    records.Append(&r, 1);
  }
  font->SetClassFlags(records);
  return font;
}

inline const std::vector<ClassSpec> kClasses = {{"_L: A' Aacute Agrave", 1, 0}, {"_R: V' W", 0, 1}};

inline void SetPair(FONT& font, int32_t left, int32_t right, int32_t value) {
  font.glyphs->data[left]->SetKerningPair(right, value, 0, 1, nullptr);
}

// Windows-1252 bytes below 0x80 and Latin-1 above, one unit each.
inline std::u16string Text(const std::string& s) {
  std::u16string out;
  for (char c : s) out.push_back(char16_t(static_cast<unsigned char>(c)));
  return out;
}

// The font as the program's native file writes it: undo must give back
// these bytes.
inline std::string NativeBytes(FONT& font) {
  TTF_FILE_RAM bytes(65536);
  VFB_WRITER writer(&bytes);
  EXPECT_TRUE(writer.WriteFont(&font, nullptr));
  return std::string(reinterpret_cast<const char*>(bytes.GetData()), size_t(bytes.Length()));
}

// Whether two native files are the same, and where they differ first.
inline ::testing::AssertionResult SameBytes(const std::string& a, const std::string& b) {
  if (a == b) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) i++;
  return ::testing::AssertionFailure() << "sizes " << a.size() << " and " << b.size() << ", first difference at byte "
                                       << i;
}

// The font's flag that its kern feature may be stale stays set through an
// undo; everything else comes back byte for byte.
inline std::string BytesWithKernFlag(FONT& font, int32_t flag) {
  const int32_t kept = font.kerning_modified;
  font.kerning_modified = flag;
  std::string bytes = NativeBytes(font);
  font.kerning_modified = kept;
  return bytes;
}

}  // namespace metrics_fixture
