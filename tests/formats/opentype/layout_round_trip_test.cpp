// Real fonts' GSUB and GPOS read into the layout data and written as
// feature text: fontTools feaLib compiles the text into a copy of the font,
// and each feature of kinds kept as rules shapes in hb-shape as the
// original does (layout_round_trip.py). The features left out are listed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "formats/opentype/otf_font.h"
#include "formats/opentype/otf_reader.h"
#include "formats/truetype/tt_import.h"
#include "formats/truetype/ttf_file.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/layout/ot_data.h"
#include "model/options/options.h"
#include "tests/support/options_guard.h"
#include "tests/support/temp_files.h"

namespace {

struct FontCase {
  const char* name;
  const char* path;
  int sampleLimit;  // characters, and again ligatures and pairs
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

uint32_t BigEndian32(const std::string& bytes, size_t at) {
  return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
         uint32_t(uint8_t(bytes[at + 2])) << 8 | uint8_t(bytes[at + 3]);
}

class LayoutRoundTrip : public ::testing::TestWithParam<FontCase> {};

TEST_P(LayoutRoundTrip, FeaturesShapeAsTheOriginal) {
  const FontCase& c = GetParam();
  std::string bytes = test_files::ReadFile(c.path);
  if (bytes.empty()) GTEST_SKIP() << c.path << " is not installed";
  OptionsGuard options;
  options->OTAddClasses = 0;
  options->TTIGenerateNames = 0;
  // Font 0 of a collection starts where the collection's first offset says.
  uint32_t start = 0;
  if (bytes.compare(0, 4, "ttcf") == 0) start = BigEndian32(bytes, 12);
  TTF_FILE_RAM file(static_cast<const void*>(bytes.data()), int32_t(bytes.size()));
  FONT font;
  OT_DATA layout;
  OTF_READER reader;
  reader.layout = &layout;
  reader.start_offset = start;
  READ_ERROR why;
  ASSERT_EQ(0, reader.Read(&file, &font, nullptr, 0, TTI_READ_BINARY_OT, &why));
  EXPECT_FALSE(layout.read_fault.IsSet());
  ASSERT_GT(layout.feature_texts.count, 0);

  test_files::TempFolder folder;
  std::string text;
  layout.WriteFeaturesWithTag(text, "");
  test_files::WriteFile(folder.Path() + "font.fea", text);
  std::string names;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    const GLYPH* glyph = font.GetGlyph(i);
    names += glyph != nullptr && glyph->name != nullptr ? glyph->name : "";
    names += '\n';
  }
  test_files::WriteFile(folder.Path() + "names.txt", names);
  // For looking into a failure by hand: the written text and glyph names.
  if (const char* keep = std::getenv("QUORVIN_KEEP_FEA")) test_files::WriteFile(keep, text);
  if (const char* keep = std::getenv("QUORVIN_KEEP_NAMES")) test_files::WriteFile(keep, names);

  const std::string command = std::string(QUORVIN_PYTHON) + " " + QUORVIN_SOURCE_DIR +
                              "/tests/formats/opentype/layout_round_trip.py " + c.path + " 0 " + folder.Path() +
                              "names.txt " + folder.Path() + "font.fea " + folder.Path() + " " +
                              std::to_string(c.sampleLimit) + " 2>&1";
  FILE* pipe = ::popen(command.c_str(), "r");
  ASSERT_NE(nullptr, pipe);
  std::string report;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) report.append(buffer, n);
  const int status = ::pclose(pipe);
  // The report names every feature: compared, differing or left out.
  std::printf("%s", report.c_str());
  EXPECT_EQ(0, status);
  EXPECT_NE(std::string::npos, report.find("SAME "));
}

#ifdef QUORVIN_SANITIZE
// Under the sanitizers the large fonts are left to the plain build.
const FontCase kFonts[] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 600},
    {"LiberationSans", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 600},
};
#else
const FontCase kFonts[] = {
    {"DejaVuSans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0},
    {"DejaVuSerif", "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf", 0},
    {"LiberationSans", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf", 0},
    {"NotoSans", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", 0},
    {"NotoSansArabic", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0},
    {"NotoSansDevanagari", "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", 0},
    {"NotoSansCJK", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 3000},
};
#endif

INSTANTIATE_TEST_SUITE_P(Fonts, LayoutRoundTrip, ::testing::ValuesIn(kFonts),
                         [](const ::testing::TestParamInfo<FontCase>& info) { return std::string(info.param.name); });

}  // namespace
