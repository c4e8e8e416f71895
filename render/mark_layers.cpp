// Audit marks, carets, anchors, notes and the cell note mark.
#include "render/mark_layers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "model/glyph/anchors.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "render/hls_color.h"
#include "render/layer_common.h"

using namespace layers;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// The sprite context stays open over a run of blits.
class SPRITES {
 public:
  // opened_ is set before OpenBitmapDC runs, so it is true only when no sprite context existed; an
  // inner SPRITES then leaves the outer one's context open.
  explicit SPRITES(CANVAS& canvas) : canvas_(canvas), opened_(canvas.spriteDC == nullptr) { canvas_.OpenBitmapDC(); }
  ~SPRITES() {
    if (opened_) canvas_.CloseBitmapDC();
  }
  SPRITES(const SPRITES&) = delete;
  SPRITES& operator=(const SPRITES&) = delete;

 private:
  CANVAS& canvas_;
  bool opened_;  // a context the caller had open stays open
};

}  // namespace

void PaintAuditMarks(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT&) {
  GLYPH* glyph = ref.glyph;
  // Nothing is drawn without a glyph, its audit list or the audit flag.
  if (glyph == nullptr || !glyph->audit || !(view.layers & VF_AUDIT)) return;
  SAVED_DC saved(canvas);
  SPRITES sprites(canvas);
  HBITMAP sheet = Bitmap(10);
  FA_LIST& problems = *glyph->audit;
  for (int32_t i = 0; i < problems.count; i++) {
    FA_BASE* problem = problems.data[i];
    if (problem == nullptr) continue;
    problem->UpdatePoint(&view, glyph);
    LPOINT mark;
    const LPOINT p = view.ToScreenLong(problem->GetPoint(mark));
    // The 11×11 cell takes its mask from y 11 and its image from y 0; the sprite's corner, not its
    // centre, sits at the problem's point.
    MaskedSprite(canvas, sheet, p.x, p.y, 11, 11, 0, 11, 0, 0);
  }
}

void PaintCarets(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, HPEN pen, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->anchors || !(view.layers & VF_ANCHORS)) return;
  SAVED_DC saved(canvas);
  canvas.SelectPen(pen ? pen : Pen(4));
  canvas.SetROP2(R2_COPYPEN);
  const EXARRAY<ANCHOR_COORD>& carets = glyph->anchors->carets;
  for (int32_t i = 0; i < carets.count; i++) {
    if (i == ref.editedCaret) continue;
    const int32_t value = carets.data[i].value;
    // A caret is an x value only, so it becomes a vertical line across the whole client height.
    const int32_t x = view.ToScreenX(value);
    canvas.DrawVLine(client.top, client.bottom, x);
    canvas.SetColors(kWhite, 0x808080);
    if (!Labels(view)) continue;
    // The caret's value is drawn left of the line and its 1-based number right of it.
    canvas.DrawSmallNumber(x - 2, client.top + 1, value, 1, ROP_XNOR_SOURCE);
    canvas.DrawSmallNumber(x + 2, client.top + 1, i + 1, 0, ROP_XNOR_SOURCE);
  }
}

// The 0..255 colour maps to a hue at the middle of its step: 0 gives about 0.002 and 255 gives
// 255.5/255, clamped to 1; lightness 0.45 at full saturation.
COLORREF AnchorMarkColor(int32_t hue) { return HlsToRgb(std::min(1.0, (hue + 0.5) / 255), 0.45, 1); }

void PaintAnchors(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT&) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->anchors || !(view.layers & VF_ANCHORS)) return;
  SAVED_DC saved(canvas);
  SPRITES sprites(canvas);
  HBITMAP sheet = Bitmap(14);
  canvas.SetBkMode(TRANSPARENT);
  canvas.SelectFont(Font(1));
  canvas.SetROP2(R2_NOTXORPEN);
  // With the null pen, Rectangle fills the name box with brush 9 and draws no outline.
  canvas.SelectPen(static_cast<HPEN>(GetStockObject(NULL_PEN)));
  canvas.SelectBrush(Brush(9));
  // Names need both the option and labels to be on.
  const bool names = GlobalOptions().EditShowAnchorNames != 0 && Labels(view);
  // Each cell: its mask in black on white with AND, then its ink in the
  // cell's colour on black with OR.
  auto cell = [&](int32_t x, int32_t y, int32_t column, COLORREF color) {
    canvas.SetColors(0, kWhite);
    canvas.DrawBitmap(sheet, x - 5, y - 5, 11, 11, 11 * column, 0, SRCAND);
    canvas.SetColors(color, 0);
    canvas.DrawBitmap(sheet, x - 5, y - 5, 11, 11, 11 * column, 0, SRCPAINT);
  };
  const EXARRAY<OTANCHOR>& anchors = glyph->anchors->anchors;
  for (int32_t i = 0; i < anchors.count; i++) {
    if (i == ref.editedAnchor) continue;
    const OTANCHOR& anchor = anchors.data[i];
    const LPOINT p = view.ToScreenLong(view.GetPoint(anchor.positions));
    // Three cells overlay at the anchor: the anchor's own hue, then grey, then light grey.
    cell(p.x, p.y, 0, AnchorMarkColor(anchor.colour));
    cell(p.x, p.y, 1, 0x808080);
    cell(p.x, p.y, 2, 0xC0C0C0);
    if (!names || anchor.name[0] == 0) continue;
    char label[OTANCHOR::kNameChars + 2];
    // %.*s stops at kNameChars even without a terminator and appends a space; the buffer has room
    // for that space and the NUL.
    std::snprintf(label, sizeof label, "%.*s ", OTANCHOR::kNameChars, anchor.name);
    SIZE extent{0, 0};
    GetTextExtentPoint32A(canvas.dc, label, int32_t(std::strlen(label)), &extent);
    // The box starts 5 px below and right of the anchor and is 2 px taller than the text.
    const RECT box{p.x + 5, p.y + 5, p.x + 5 + extent.cx, p.y + 7 + extent.cy};
    canvas.Rectangle(box);
    canvas.SetColors(0x28283C, kWhite);
    canvas.DrawText(box, label, DT_SINGLELINE | DT_NOCLIP, 1, ROP_XNOR_SOURCE);
  }
}

void PaintNotes(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT&) {
  const GLYPH* glyph = ref.glyph;
  // Notes are shown with the guideline layer and only when the glyph has any.
  if (glyph == nullptr || !(view.layers & VF_GUIDELINES) || glyph->notes.Get().count == 0) return;
  SAVED_DC saved(canvas);
  SPRITES sprites(canvas);
  HBITMAP sheet = Bitmap(12);
  const EXARRAY<NOTE>& notes = glyph->notes.Get();
  for (int32_t i = 0; i < notes.count; i++) {
    if (i == ref.editedNote) continue;
    const LPOINT p = view.ToScreenLong(view.GetPoint(notes.data[i].positions));
    // The 10×10 sprite is centred on the note's point by the 5 px shift.
    MaskedSprite(canvas, sheet, p.x - 5, p.y - 5, 10, 10, 0, 10, 0, 0);
  }
}

void PaintCellNoteMark(CANVAS& canvas, const GLYPH* glyph, const RECT* cell, const LPOINT& position) {
  if (glyph == nullptr || glyph->note == nullptr || glyph->note[0] == 0) return;
  SAVED_DC saved(canvas);
  int32_t x = position.x, y = position.y;
  if (cell) {
    // Clamping keeps the mark at least 10 px inside the cell's right and bottom edges; the left
    // and top are not clamped.
    x = std::min(x, cell->right - 10);
    y = std::min(y, cell->bottom - 10);
  }
  MaskedSprite(canvas, Bitmap(12), x, y, 10, 10, 0, 10, 0, 0);
}
