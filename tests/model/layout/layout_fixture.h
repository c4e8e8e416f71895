// Small fonts made by fontTools (layout_fixture.py) from a glyph list and
// feature-file text, for the layout reading tests; and glyph sequences.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/layout/ot_data.h"
#include "model/layout/ot_glyphs.h"
#include "tests/support/temp_files.h"

namespace layout_test {

struct Fixture {
  test_files::TempFolder folder;
  std::vector<uint8_t> gsub;
  std::vector<uint8_t> gpos;
  bool made = false;

  // names: comma separated glyph order; fea: the feature text.
  Fixture(const std::string& names, const std::string& fea) {
    const std::string feaPath = folder.Path() + "in.fea";
    test_files::WriteFile(feaPath, fea);
    const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                                "/tests/model/layout/layout_fixture.py " + names + " " + feaPath + " " +
                                folder.Path();
    made = std::system(command.c_str()) == 0;
    gsub = Load("GSUB.bin");
    gpos = Load("GPOS.bin");
  }
  std::vector<uint8_t> Load(const char* name) const {
    const std::string bytes = test_files::ReadFile(folder.Path() + name);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
  std::string FontPath() const { return folder.Path() + "font.ttf"; }
};

// Appends an owned object to an owning list and answers it.
template <class T>
T* Own(EXARRAY<T*>& list, T* item) {
  list.Append(&item, 1);
  return item;
}

// A font whose glyphs have the given names, in order.
inline void AddGlyphs(FONT& font, const std::vector<const char*>& names) {
  for (const char* name : names) font.NewGlyph(name);
}

// A sequence of font glyphs (or, without a font, of bare glyph ids).
inline void MakeSequence(OT_COVERAGE& sequence, FONT* font, const std::vector<int>& glyphs) {
  for (int g : glyphs) sequence.AddGlyph(font, g);
}

inline std::vector<int> Ids(const OT_COVERAGE& sequence) {
  std::vector<int> ids;
  for (int32_t i = 0; i < sequence.Count(); i++) ids.push_back(sequence.At(i).glyph_index);
  return ids;
}

// Reads GPOS then GSUB into data, as the font reader does.
inline int32_t ReadBoth(OT_DATA& data, Fixture& fixture, FONT* font) {
  int32_t code = 0;
  if (!fixture.gpos.empty()) code = data.ReadTable(1, fixture.gpos.data(), uint32_t(fixture.gpos.size()), font);
  if (code == 0 && !fixture.gsub.empty())
    code = data.ReadTable(2, fixture.gsub.data(), uint32_t(fixture.gsub.size()), font);
  return code;
}

}  // namespace layout_test
