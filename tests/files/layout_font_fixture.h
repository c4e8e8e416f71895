// A small font for the generation tests that compile features: .notdef,
// space, f, i, f_i, A and V as boxes, with a feature-text setter and the
// check for the feature compiler.
#pragma once
#include <memory>
#include <string>

#include "files/feature_compiler_host.h"
#include "model/base/strings.h"
#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_object.h"
#include "tests/model/font/font_measure_fixture.h"

namespace layout_fixture {

inline bool HaveCompiler() { return !FindFeatureCompilerProgram().empty(); }

// Replaces the font's layout data by the parse of text.
inline void SetFeatures(FONT& font, const std::string& text) {
  delete font.layout;
  font.layout = new OT_DATA();
  ParseFeatureText(font.layout, text.c_str(), int32_t(text.size()));
}

inline std::unique_ptr<FONT> LigatureFont(const char* family, const char* style) {
  using measure_test::AddBoxGlyph;
  auto font = measure_test::MakeFont(1);
  AddBoxGlyph(*font, ".notdef", {{50, 0, 450, 700}}, 500);
  AddBoxGlyph(*font, "space", {}, 250, 0x20);
  AddBoxGlyph(*font, "f", {{50, 0, 250, 700}}, 300, 'f');
  AddBoxGlyph(*font, "i", {{50, 0, 150, 500}}, 200, 'i');
  AddBoxGlyph(*font, "f_i", {{50, 0, 450, 700}}, 500, 0xFB01);
  AddBoxGlyph(*font, "A", {{10, 0, 590, 700}}, 600, 'A');
  AddBoxGlyph(*font, "V", {{10, 0, 590, 700}}, 600, 'V');
  StrAssign(&font->info.family_name, family);
  StrAssign(&font->info.style_name, style);
  return font;
}

}  // namespace layout_fixture
