/*
 * Holds one glyph's hinting state at a size, and the list of commands that act on it. SetFont
 * copies the font's zones and stem widths into current lists and into base_ copies. InitOutline
 * turns the glyph's nodes into 26.6 points and appends an origin point and an advance point.
 * SetPPM rebuilds the outline and font data, then scales them to the size, keeping unit_outline in
 * font units and base_outline as the unhinted scaled copy that commands measure from. Commands
 * come from NewCommand by code, and LoadProgram and SaveProgram move them to and from the glyph's
 * stored program.
 */
#include "model/hinting/tth_interpreter.h"

#include <cstdlib>
#include <cstring>

#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/hinting/tth_commands.h"
#include "model/options/options.h"
#include "model/outline/node.h"

namespace {
// Shared by every interpreter in the process, not held per instance, and nullptr until
// SetHintingScanFunction is called.
TTH_SCAN_FUNCTION gScan = nullptr;
}  // namespace

void SetHintingScanFunction(TTH_SCAN_FUNCTION scan) { gScan = scan; }
TTH_SCAN_FUNCTION HintingScanFunction() { return gScan; }

TTH_INTERPRETER::TTH_INTERPRETER() { Init(nullptr, nullptr); }

TTH_INTERPRETER::TTH_INTERPRETER(GLYPH* g, FONT* f) { Init(g, f); }

// Codes with no class here, such as 9 to 12 or 15 to 19, return nullptr, so callers must check the
// result.
std::unique_ptr<TTH_COMMAND> TTH_INTERPRETER::NewCommand(int32_t code) {
  switch (code) {
    case 1: return std::make_unique<TTH_COMMAND_ALIGNTOP>();
    case 2: return std::make_unique<TTH_COMMAND_ALIGNBOTTOM>();
    case 3: return std::make_unique<TTH_COMMAND_SINGLELINKH>();
    case 4: return std::make_unique<TTH_COMMAND_SINGLELINKV>();
    case 5: return std::make_unique<TTH_COMMAND_DOUBLELINKH>();
    case 6: return std::make_unique<TTH_COMMAND_DOUBLELINKV>();
    case 7: return std::make_unique<TTH_COMMAND_ALIGNH>();
    case 8: return std::make_unique<TTH_COMMAND_ALIGNV>();
    case 13: return std::make_unique<TTH_COMMAND_INTERPOLATEH>();
    case 14: return std::make_unique<TTH_COMMAND_INTERPOLATEV>();
    case 20: return std::make_unique<TTH_COMMAND_MIDDLEDELTAH>();
    case 21: return std::make_unique<TTH_COMMAND_MIDDLEDELTAV>();
    case 22: return std::make_unique<TTH_COMMAND_FINALDELTAH>();
    case 23: return std::make_unique<TTH_COMMAND_FINALDELTAV>();
    default: return nullptr;
  }
}

// The font is set first because InitOutline reads font->glyphs and upm for the origin point's
// offset.
void TTH_INTERPRETER::Init(GLYPH* g, FONT* f) {
  SetFont(f);
  SetGlyph(g, nullptr);
}

void TTH_INTERPRETER::SetGlyph(GLYPH* g, const EXARRAY<GLYPH*>* glyphs) {
  glyph = g;
  InitOutline(glyphs);
}

// With no font, upm falls back to 1000, while the zone and stem lists keep whatever they held
// before. The base_ copies are what SetPPM rescales from on each call.
void TTH_INTERPRETER::SetFont(FONT* f) {
  font = f;
  upm = 1000;
  linear = 0;
  if (font == nullptr) return;
  upm = font->info.upm;
  const TT_INFO& tt = font->ttinfo;
  top_zones.clear();
  bottom_zones.clear();
  for (int32_t i = 0; i < tt.top_zones.count; i++)
    top_zones.push_back({tt.top_zones.data[i].position, tt.top_zones.data[i].width});
  for (int32_t i = 0; i < tt.bottom_zones.count; i++)
    bottom_zones.push_back({tt.bottom_zones.data[i].position, tt.bottom_zones.data[i].width});
  hstems.clear();
  vstems.clear();
  for (int32_t i = 0; i < tt.hstem_data.count; i++) hstems.push_back(tt.hstem_data.data[i].width);
  for (int32_t i = 0; i < tt.vstem_data.count; i++) vstems.push_back(tt.vstem_data.data[i].width);
  base_top_zones = top_zones;
  base_bottom_zones = bottom_zones;
  base_hstems = hstems;
  base_vstems = vstems;
}

// A nonzero horizontal picks the hstem records. The result is null without a font, or for an index
// that is negative or past the list.
const TT_STEM* TTH_INTERPRETER::StemRecord(int32_t horizontal, int32_t index) const {
  if (font == nullptr || index < 0) return nullptr;
  const EXARRAY<TT_STEM>& list = horizontal ? font->ttinfo.hstem_data : font->ttinfo.vstem_data;
  return index < list.count ? &list.data[index] : nullptr;
}

namespace {

// The interpreter's points of one glyph's own outline.
void PointsOf(const GLYPH& g, SHORTPOINT zero, std::vector<TTH_POINT>& out) {
  // When this option is set, a contour whose move node carries nOPEN is left out; the skipping
  // flag is re-decided at each move node.
  const bool skipMarked = GlobalOptions().EditNotFillOpen != 0;
  bool skipping = false;
  for (int32_t i = 0; i < g.nodeCount; i++) {
    const NODE* node = g.GetNode(i);
    if (node == nullptr) break;
    const bool move = node->IsType(nMOVE);
    if (move) skipping = skipMarked && (node->header & nOPEN) != 0;
    if (skipping) continue;
    const SHORTPOINT& p = node->Points()[0];
    TTH_POINT point;
    // Coordinates are relative to zero_point, in 26.6 units: a node at x 100 with zero.x 20 gives
    // 80 * 64 = 5120.
    point.x = (int32_t(p.x) - zero.x) * 64;
    point.y = (int32_t(p.y) - zero.y) * 64;
    point.mode = uint16_t((node->IsType(nOFF) ? TTH_OFF_CURVE : TTH_ON_CURVE) | (move ? TTH_CONTOUR_START : 0));
    point.state = 0;
    out.push_back(point);
  }
}

}  // namespace

void TTH_INTERPRETER::InitOutline(const EXARRAY<GLYPH*>* glyphs) {
  base_outline.clear();
  outline.clear();
  if (glyph == nullptr) return;
  if (glyphs == nullptr && font != nullptr) glyphs = font->glyphs;
  // A composite is decomposed on a copy, so the glyph's own components stay unchanged.
  if (glyph->components != nullptr && glyph->components->count > 0) {
    GLYPH copy(glyph);
    copy.Decompose(glyphs, 7);
    if (copy.HasCurveNodes()) copy.ConvertToSplines();
    PointsOf(copy, zero_point, base_outline);
  } else {
    PointsOf(*glyph, zero_point, base_outline);
  }
  // The origin point lies m font units below zero_point: upm / 50 (20 for upm 1000), or 20 without
  // a font. SetPPM relies on these two points being last.
  const int32_t m = font != nullptr ? upm / 50 : 20;
  TTH_POINT origin, width;
  origin.x = -int32_t(zero_point.x) * 64;
  origin.y = (-int32_t(zero_point.y) - m) * 64;
  width.x = (int32_t(glyph->advance[0].x) - zero_point.x) * 64;
  width.y = origin.y;
  origin.mode = width.mode = TTH_ON_CURVE | TTH_CONTOUR_START;
  base_outline.push_back(origin);
  base_outline.push_back(width);
  outline = base_outline;
}

namespace {

// A stem width in whole pixels at a size, from its record's thresholds.
int32_t StemPixels(int32_t w, const TT_STEM* record, int32_t ppm, int32_t upm) {
  // The width is scaled to pixels and rounded half up. For example, w 80 at ppm 12 and upm 1000
  // gives (1920 + 1000) / 2000 = 1. Without thresholds the result is at least 1. With thresholds,
  // each ppm limit below ppm2 to ppm5 fixes 1 to 4 pixels, and from ppm5 on the result is at least
  // 5.
  const int64_t scaled = (2 * int64_t(w) * ppm + upm) / (2 * int64_t(upm));
  if (record == nullptr || (record->ppm2 == 0 && record->ppm3 == 0))
    return int32_t(scaled > 1 ? scaled : 1);
  if (ppm < record->ppm2) return 1;
  if (ppm < record->ppm3) return 2;
  if (ppm < record->ppm4) return 3;
  if (ppm < record->ppm5) return 4;
  return int32_t(scaled > 5 ? scaled : 5);
}

}  // namespace

void TTH_INTERPRETER::SetPPM(int32_t size) {
  // A negative size keeps the previous ppm but still rescales everything.
  if (size >= 0) ppm = size;
  if (upm == 0) return;
  // Rebuilding from the glyph and font each time keeps repeated calls from scaling values that
  // were already scaled.
  InitOutline(nullptr);
  SetFont(font);
  if (upm == 0) return;
  // The rasteriser's fixed-point scaling of points: the 16.16 factor
  // ppem x 64 / upm, each product rounded half away from zero.
  const int64_t scale = TTScaleFactor(ppm, upm);
  unit_outline = outline;
  for (size_t i = 0; i < outline.size(); i++) {
    TTH_POINT& p = outline[i];
    unit_outline[i].x = p.x / 64;
    unit_outline[i].y = p.y / 64;
    p.x = TTMulFix(unit_outline[i].x, scale);
    p.y = TTMulFix(unit_outline[i].y, scale);
  }
  // This copy is taken before the phantom points are rounded, so distances read from base_outline
  // stay unhinted.
  base_outline = outline;
  // Before a glyph's instructions run, the rasteriser puts the origin and
  // advance points on the grid; the advance it reports is theirs.
  if (outline.size() >= 2)
    for (size_t i = outline.size() - 2; i < outline.size(); i++) outline[i].x = RoundToGrid(outline[i].x);
  top_zones = base_top_zones;
  bottom_zones = base_bottom_zones;
  const int32_t nb = int32_t(bottom_zones.size());
  // Bottom zones come first, so k is the index that FindZoneDelta uses. For example, position 700
  // at ppm 12 and upm 1000 gives S = 538, which rounds to 8 pixels (512). The delta adds 1/8 pixel
  // steps before a final grid rounding. The width is |width| * ppm / upm, truncated.
  for (int32_t k = 0; k < nb + int32_t(top_zones.size()); k++) {
    TTH_ZONE& z = k < nb ? bottom_zones[size_t(k)] : top_zones[size_t(k - nb)];
    int32_t d = 0;
    if (font != nullptr) {
      const int32_t i = font->ttinfo.FindZoneDelta(k, ppm);
      if (i >= 0) d = font->ttinfo.zone_deltas.data[i].delta;
    }
    const int64_t P = int64_t(z.position) * 64;
    const int64_t S = ((P < 0 ? -P : P) * ppm + upm / 2) / upm;
    int64_t n = (S + 32) / 64;
    if (P < 0) n = -n;
    z.position = int16_t(n * 64 + int64_t(d) * 8);
    z.position = int16_t(RoundToGrid(z.position));
    z.width = int16_t(std::abs(int32_t(z.width)) * int64_t(ppm) / upm);
  }
  hstems = base_hstems;
  vstems = base_vstems;
  for (size_t i = 0; i < hstems.size(); i++)
    hstems[i] = StemPixels(base_hstems[i], StemRecord(1, int32_t(i)), ppm, upm);
  for (size_t i = 0; i < vstems.size(); i++)
    vstems[i] = StemPixels(base_vstems[i], StemRecord(0, int32_t(i)), ppm, upm);
}

// The old commands are dropped only when a glyph is given.
void TTH_INTERPRETER::LoadProgram(GLYPH* g) {
  if (g == nullptr) return;
  DeleteCommands();
  ReadProgram(g->ttProgram.get(), g->ttProgramLength, 0);
}

// The commands that are kept stay in their original order.
void TTH_INTERPRETER::DeleteWhere(bool (*drop)(const TTH_COMMAND&, int32_t), int32_t arg) {
  std::vector<std::unique_ptr<TTH_COMMAND>> kept;
  for (std::unique_ptr<TTH_COMMAND>& c : commands)
    if (!drop(*c, arg)) kept.push_back(std::move(c));
  commands = std::move(kept);
}

// Removes every command whose IsHorizontal equals horizontal, so this expects 0 or 1.
void TTH_INTERPRETER::ResetProgram(int32_t horizontal) {
  DeleteWhere([](const TTH_COMMAND& c, int32_t h) { return c.IsHorizontal() == h; }, horizontal);
}

// Returns 1 only when the written bytes differ from the glyph's stored program. Deltas are merged
// and the list is sorted first, so the comparison is made on the final form. On a change, the
// glyph's caches are freed before the program is replaced.
int32_t TTH_INTERPRETER::SaveProgram(GLYPH* g) {
  if (g == nullptr) return 0;
  MergeDeltas();
  SortProgram();
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> block(WriteProgram(length));
  const int32_t stored = g->ttProgram != nullptr ? g->ttProgramLength : 0;
  if (length == stored &&
      (length == 0 || std::memcmp(block.get(), g->ttProgram.get(), size_t(length)) == 0))
    return 0;
  g->FreeCaches();
  g->ttProgram = std::move(block);
  g->ttProgramLength = length;
  return 1;
}
