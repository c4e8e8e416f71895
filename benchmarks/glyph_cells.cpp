// Cell images of glyphs, ours beside FreeType loading and rendering the same
// outlines in the same run, and the glyph run painter on a large canvas.
//
//   Cells/<mono|grey>: RenderGlyphCell of each of 65,535 generated glyphs
//   (30 to 300 nodes of lines and quadratic runs in one to three contours;
//   every sixteenth glyph a composite of the two before it) into a 64 x 64
//   cell at 64 pixels per em. One iteration is one glyph; counters: cache_kb
//   (the cell images kept in the glyphs after a full pass).
//   FreeType/<mono|grey>: the same glyphs from a TrueType font that
//   tests/render/make_check_fonts.py builds with FontBuilder from the same
//   outlines: FT_Load_Glyph (unhinted, 64 pixels per em) and
//   FT_Outline_Get_Bitmap into a 64 x 64 bitmap with the flags of ours.
//   Ours also copies and prepares the glyph, fits the cell and packs the
//   grey levels into three bit planes; FreeType parses the glyph's bytes.
//   Preview: PaintGlyphPreview of 2,000 kerned glyphs with line breaks and
//   wrapping, anti-aliased, on a 2560 x 1440 buffered canvas; ms per paint.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "model/font/font.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/glyph_rasterizer.h"
#include "render/glyph_run.h"
#include "render/view_flags.h"
#include "tests/support/outline_text.h"
#include "benchmarks/generated_glyphs.h"

namespace {

using generated_glyphs::Data;
using generated_glyphs::kCell;
using generated_glyphs::kGlyphs;
using generated_glyphs::Shared;

void SetOptions(bool grey) {
  OPTIONS& o = GlobalOptions();
  o.Init();
  o.FitAscender = 1000;  // the cell's height is the em: 64 pixels per em
  o.FitDescender = 0;
  o.ChartStyle = grey ? (0x9F3 | 0x800) : (0x9F3 & ~0x800);
}

void Cells(benchmark::State& state) {
  const bool grey = state.range(0) != 0;
  Data& d = Shared();
  SetOptions(grey);
  const GLYPH_LIST* list = d.font.glyphs;
  int32_t i = 0;
  for (auto _ : state) {
    RenderGlyphCell(GLYPH_RASTERIZER(list->data[i]), SHORTPOINT(kCell, kCell), list, 1000, nullptr);
    if (++i == list->count) i = 0;
  }
  int64_t bytes = 0;
  for (int32_t k = 0; k < list->count; k++) bytes += list->data[k]->cellBitmapSize;
  state.counters["cache_kb"] = double(bytes) / 1024;
  for (int32_t k = 0; k < list->count; k++) list->data[k]->FreeCellBitmap();
}

void FreeType(benchmark::State& state) {
  const bool grey = state.range(0) != 0;
  Data& d = Shared();
  if (!d.face) {
    state.SkipWithError("no comparison font");
    return;
  }
  const int32_t pitch = grey ? kCell : CellRowBytes(kCell);
  std::vector<uint8_t> buffer(size_t(pitch) * kCell);
  FT_UInt gid = 0;
  for (auto _ : state) {
    if (FT_Load_Glyph(d.face, gid, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
      FT_Outline& o = d.face->glyph->outline;
      std::fill(buffer.begin(), buffer.end(), 0);
      FT_Bitmap b;
      FT_Bitmap_Init(&b);
      b.rows = kCell;
      b.width = kCell;
      b.pitch = pitch;
      b.buffer = buffer.data();
      b.num_grays = grey ? 256 : 2;
      b.pixel_mode = grey ? FT_PIXEL_MODE_GRAY : FT_PIXEL_MODE_MONO;
      if (!grey) o.flags = FT_OUTLINE_HIGH_PRECISION | FT_OUTLINE_SMART_DROPOUTS;
      FT_Outline_Get_Bitmap(d.library, &o, &b);
      benchmark::DoNotOptimize(buffer.data());
    }
    if (++gid == FT_UInt(d.face->num_glyphs)) gid = 0;
  }
}

void Preview(benchmark::State& state) {
  Data& d = Shared();
  SetOptions(false);
  // Every glyph kerned with the next by a pair value; line breaks by
  // wrapping and a break item every 150 glyphs.
  std::vector<GLYPH_RUN_ITEM> items(2000);
  for (int32_t i = 0; i < 2000; i++) {
    items[size_t(i)].glyphIndex = i % 150 == 149 ? kRunLineBreak : 1 + i % 4000;
    items[size_t(i)].kernX = -20 - i % 30;
  }
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO bi = TopDownDib32(2560, 1440);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SCALEMAP map;
  map.scaleX = 0.032;
  map.scaleY = -0.032;
  map.originX = 10;
  map.originY = 40;
  VIEWPORT view(0, nullptr, VF_PREVIEW, &map, 0, 0);
  GLYPH_RUN_OPTIONS options;
  options.flags = RUN_LINE_BREAKS | RUN_WRAP | RUN_BASELINES;
  std::vector<GLYPH_RUN_LAYOUT> layout(items.size() + 1);
  d.font.info.upm = 1000;
  d.font.hinting_sets.masters[0].ascender = 800;
  d.font.hinting_sets.masters[0].descender = -200;
  for (auto _ : state) {
    CANVAS canvas(CANVAS_PAINT{dc, 0, RECT{0, 0, 2559, 1439}});
    canvas.BeginBuffer();
    canvas.LoadPixels();
    benchmark::DoNotOptimize(PaintGlyphPreview(view, canvas, LONGRECT(0, 0, 2550, 1430), items.data(),
                                               int32_t(items.size()), &d.font, layout.data(),
                                               int32_t(layout.size()), options));
    canvas.EndBuffer();
  }
  state.counters["lines"] = layout[items.size() - 1].line + 1;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

}  // namespace

BENCHMARK(Cells)->ArgName("grey")->Arg(0)->Arg(1)->Iterations(kGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(FreeType)->ArgName("grey")->Arg(0)->Arg(1)->Iterations(kGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(Preview)->Unit(benchmark::kMillisecond)->MinTime(2.0);
