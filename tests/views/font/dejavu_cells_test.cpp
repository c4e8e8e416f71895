// The independent check of the cells: a font with DejaVu Sans's glyph names
// and Unicode values (read by fontTools), shown in code-pages mode for every
// loaded code page and in Unicode-ranges mode for a sample of ranges; every
// cell's glyph index and "Unicode" and "Name" captions are written out and
// compared by Python against its codecs and fontTools' cmap.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/temp_files.h"
#include "tests/views/font/frame_fixture.h"

namespace font_frame_test {
namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string Script() { return std::string(QUORVIN_SOURCE_DIR) + "/tests/views/font/cell_check.py"; }

int RunCommand(const std::string& command) { return std::system(command.c_str()); }

// The font of the exported names and values: one empty glyph each.
std::unique_ptr<FONT> ReadExport(const std::string& path) {
  std::vector<GLYPH*> glyphs;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    int32_t index = 0;
    std::string name, values;
    fields >> index >> name >> values;
    GLYPH* g = new GLYPH(1);
    g->SetName(name.c_str(), 0);
    g->advance[0] = SHORTPOINT(600, 0);
    if (values != "-") {
      std::istringstream list(values);
      std::string hex;
      while (std::getline(list, hex, ',')) g->AddUnicode(int32_t(std::stoul(hex, nullptr, 16)));
    }
    glyphs.push_back(g);
  }
  auto font = MakeFont("DejaVu Cells", glyphs);
  font->info.upm = 2048;
  return font;
}

void DumpCells(std::ofstream& out, const std::string& header, CFontChart* chart) {
  out << header << "\n";
  FONT* font = chart->font;
  for (int32_t c = 0; c < chart->cell_count; ++c) {
    chart->caption_mode = CAPTION_UNICODE;
    const std::string unicode = chart->CaptionText(c);
    chart->caption_mode = CAPTION_NAME;
    out << c << " " << font->CellToGlyph(c) << " " << unicode << " " << chart->CaptionText(c) << "\n";
  }
}

TEST_F(FontFrameTest, CellsAgreeWithPythonsCodecsAndFontTools) {
  test_files::TempFolder folder;
  const std::string exported = folder.Path() + "font.txt", dump = folder.Path() + "cells.txt";
  const std::string python = QUORVIN_PYTHON;
  ASSERT_EQ(0, RunCommand(python + " " + Script() + " export " + kDejaVu + " " + exported));
  GlobalOptions().ChartSorting = 0;
  FCHART* frame = Open(AddFont(ReadExport(exported)));
  ASSERT_GT(frame->GetFont()->GlyphCount(), 6000);
  CFontChart* chart = frame->GetChart();
  std::ofstream out(dump);
  frame->SetCodepagesMode();
  for (int32_t k = 0; k < frame->codepage_count; ++k) {
    frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(k), 0);
    DumpCells(out, std::string("P ") + GetCodePage(frame->codepage_list[k])->name, chart);
  }
  frame->SetRangesMode();
  const EXARRAY<UNICODE_RANGE>& ranges = UnicodeRanges();
  int32_t sampled = 0;
  for (int32_t j = 0; j < ranges.count; j += 7) {
    const UNICODE_RANGE& range = ranges.data[j];
    if (range.last - range.first >= 4096) continue;
    frame->SendMessage(WM_COMMAND, ID_FONT_SELECTOR_FIRST + UINT(j), 0);
    DumpCells(out,
              "R " + std::to_string(range.first) + " " + std::to_string(range.last) + " " + std::string(range.name),
              chart);
    ++sampled;
  }
  out.close();
  EXPECT_GT(sampled, 10);
  EXPECT_EQ(0, RunCommand(python + " " + Script() + " check " + kDejaVu + " " + QUORVIN_SOURCE_DIR + " " + dump));
}

}  // namespace
}  // namespace font_frame_test
