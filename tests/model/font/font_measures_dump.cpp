// Helper of the independent font measure check (check_font_measures.py):
// reads a font's outlines from standard input, builds a one-master font of
// them and prints what the font measures.
//
// Input: "upm N", then per glyph "glyph NAME WIDTH", one node a line
// ("M x y", "L x y", "C x1 y1 x2 y2 x y") and "end".
// Output: "bbox xmin ymin xmax ymax" (UpdateMasterBounds), "maxwidth N"
// (UpdateMasterWidths), "vertical ascender descender xheight capheight"
// (MeasureVerticalMetrics), and "autohint changed C hinted H glyphs G":
// how many outlines autohinting every glyph changed, how many glyphs got
// hints, of how many.
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/glyph/hints.h"
#include "model/options/hinting_params.h"
#include "tests/support/outline_text.h"

namespace {

bool SameNodes(const GLYPH& a, const GLYPH& b) {
  if (a.nodeCount != b.nodeCount || a.masterCount != b.masterCount) return false;
  for (int32_t i = 0; i < a.nodeCount; i++) {
    const NODE* p = a.GetNode(i);
    const NODE* q = b.GetNode(i);
    if (p->header != q->header) return false;
    for (int32_t j = 0; j < p->PointCount(); j++)
      if (!(p->Point(1, j, 0) == q->Point(1, j, 0))) return false;
  }
  return true;
}

}  // namespace

int main() {
  FONT font(0);
  std::string line;
  GLYPH* glyph = nullptr;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "upm") {
      int32_t upm = 1000;
      in >> upm;
      font.info.upm = uint16_t(upm);
    } else if (word == "glyph") {
      std::string name;
      int32_t width = 0;
      in >> name >> width;
      glyph = new GLYPH(1);
      glyph->SetName(name.c_str(), 0);
      glyph->advance[0] = SHORTPOINT(width, 0);
      font.glyphs->Append(&glyph, 1);
    } else if (word == "end") {
      glyph = nullptr;
    } else if (glyph != nullptr && !AddOutlineTextNode(*glyph, line)) {
      std::cerr << "bad line: " << line << "\n";
      return 2;
    }
  }
  font.InvalidateNameIndex();

  font.UpdateMasterBounds(-1, 0, 0);
  const SHORTRECT& box = font.hinting_sets.masters[0].bbox;
  std::cout << "bbox " << box.left << " " << box.top << " " << box.right << " " << box.bottom
            << "\n";
  font.UpdateMasterWidths(-1);
  std::cout << "maxwidth " << font.hinting_sets.masters[0].max_width << "\n";
  font.MeasureVerticalMetrics(0, 15);
  const PS_HINTING& h = font.hinting_sets.masters[0];
  std::cout << "vertical " << h.ascender << " " << h.descender << " " << h.x_height << " "
            << h.cap_height << "\n";

  HINTING_PARAMS params;
  int32_t changed = 0, hinted = 0, count = 0;
  for (int32_t i = 0; i < font.GlyphCount(); i++) {
    GLYPH* g = font.glyphs->data[i];
    GLYPH before(g);
    g->Autohint(0, nullptr, 0, font.glyphs, font.info.upm, params);
    count++;
    if (!SameNodes(*g, before)) changed++;
    if (g->Present(0x6)) hinted++;
  }
  std::cout << "autohint changed " << changed << " hinted " << hinted << " glyphs " << count
            << "\n";
  return 0;
}
