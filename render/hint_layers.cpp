// Hints, links and guides of the glyph view.
#include "render/hint_layers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "model/geometry/rounding.h"
#include "model/glyph/glyph.h"
#include "render/layer_common.h"

using namespace layers;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
// Background behind the dotted second edge of an ordinary hint, so its gaps differ from the first
// edge's.
constexpr COLORREF kSecondEdge = 0xC8F0C8;
// Per-master buffers hold 16 entries: CopyElement copies at most 16, and PaintHints clamps the
// master count to 1..16.
constexpr int32_t kMasters = 16;

// One element of a per-master array into a buffer of 16 values; the
// masters past the array's keep the buffer's defaults.
void CopyElement(const EXARRAY<SHINT>& array, int32_t index, SHINT* buffer) {
  const int32_t n = std::min(array.multiplicity, kMasters);
  // Elements lie master after master: with multiplicity 4, element 3 starts at data + 12; the
  // product is taken in 64 bits so large indexes do not overflow.
  const SHINT* element = array.data + int64_t(index) * array.multiplicity;
  std::copy(element, element + n, buffer);
}

// A ghost hint marks one edge: its width is -21 or -20 in every master.
bool IsGhost(const SHINT* perMaster, int32_t masters) {
  // Only the first masters entries are tested; callers clamp masters to at least 1, so a ghost
  // needs every tested master to agree.
  for (int32_t m = 0; m < masters; m++)
    if (perMaster[m].width != -21 && perMaster[m].width != -20) return false;
  return true;
}

// Truncates toward zero: -61 gives -30. Callers pass a 64-bit difference so subtracting two
// extreme coordinates cannot overflow.
int32_t Half(int64_t d) { return static_cast<int32_t>(d / 2); }

}  // namespace

int32_t GuideAngle(int32_t slant) {
  // The slant is a tangent scaled by 10000: slant 10000 gives 45, slant -1763 gives -10, and 0
  // gives 0, which the guide labels skip.
  return RoundToInt(std::atan2(double(slant), 10000.0) * 180.0 / std::numbers::pi);
}

void PaintHints(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const GLYPH_HINTS* hints,
                HPEN pen, const RECT& client) {
  if (ref.glyph == nullptr || !(view.layers & VF_HINTS) || hints == nullptr) return;
  SAVED_DC saved(canvas);
  const COLORREF paper = pen ? kWhite : LightGrey();
  const bool labels = Labels(view);
  // Example: a glyph of 2 masters with hints for 4 tests 2; a count of 0 still tests 1.
  const int32_t masters = std::clamp(std::min(ref.glyph->masterCount, hints->masters), 1, kMasters);
  // Opaque mode fills the gaps of the dotted pens with the background colour set for each edge.
  canvas.SetBkMode(OPAQUE);

  if (const EXARRAY<SHINT>* horizontal = hints->Hints(1)) {
    for (int32_t i = 0; i < horizontal->count; i++) {
      if (i == hints->editedHorizontalHint) continue;
      SHINT perMaster[kMasters];
      CopyElement(*horizontal, i, perMaster);
      const bool ghost = IsGhost(perMaster, masters);
      const SHINT shown = hints->HintForView(view, perMaster);
      int32_t first = 0, second = 0;
      view.HintToScreen(shown, first, second, 1);
      // For a -21 ghost the screen edges trade places, so the paper-backed first line and the
      // arrow's start fall on the other edge.
      if (ghost && shown.width == -21) std::swap(first, second);
      canvas.SetBkColor(paper);
      // With mask-pen the pen is ANDed into the screen, so the lines darken what lies below
      // without erasing it; copy-pen returns after the second edge.
      canvas.SetROP2(R2_MASKPEN);
      canvas.SelectPen(pen ? pen : Pen(3));
      canvas.DrawHLine(client.left - 1, client.right + 1, first);
      // A ghost's second edge uses pen 4 on white; an ordinary hint keeps the first edge's pen on
      // the green-tinted background.
      if (ghost) {
        canvas.SelectPen(pen ? pen : Pen(4));
        canvas.SetBkColor(kWhite);
      } else {
        canvas.SetBkColor(kSecondEdge);
      }
      canvas.DrawHLine(client.left - 1, client.right + 1, second);
      canvas.SetROP2(R2_COPYPEN);
      if (!labels) continue;
      if (ghost) {
        canvas.SelectPen(Pen(20));
        // The arrow runs 5 px inside the right edge from the first edge to the second, showing
        // which way the ghost points.
        canvas.MoveTo(client.right - 5, first);
        canvas.ArrowTo(LPOINT(client.right - 5, second), 6);
      } else {
        canvas.SetColors(kWhite, 0x008000);
        // The smaller screen y is the upper line: the width sits just below it at the right, the
        // position just above the lower line at the left.
        canvas.DrawSmallNumber(client.right - 1, std::min(first, second) + 2, shown.width, 1, ROP_XNOR_SOURCE);
        canvas.DrawSmallNumber(client.left + 1, std::max(first, second) - 7, shown.position, 0, ROP_XNOR_SOURCE);
      }
    }
  }

  if (const EXARRAY<SHINT>* vertical = hints->Hints(2)) {
    // Vertical hints have no ghost pen, so the pen is selected once for the whole loop.
    canvas.SelectPen(pen ? pen : Pen(3));
    for (int32_t i = 0; i < vertical->count; i++) {
      if (i == hints->editedVerticalHint) continue;
      SHINT perMaster[kMasters];
      CopyElement(*vertical, i, perMaster);
      const SHINT shown = hints->HintForView(view, perMaster);
      int32_t first = 0, second = 0;
      view.HintToScreen(shown, first, second, 2);
      canvas.SetBkColor(paper);
      canvas.SetROP2(R2_MASKPEN);
      // Lines run one pixel past the client rectangle on both ends so no edge stops short.
      canvas.DrawVLine(client.top - 1, client.bottom + 1, first);
      canvas.SetBkColor(kSecondEdge);
      canvas.DrawVLine(client.top - 1, client.bottom + 1, second);
      canvas.SetROP2(R2_COPYPEN);
      if (!labels) continue;
      canvas.SetColors(kWhite, 0x008000);
      canvas.DrawSmallNumber(std::min(first, second) + 2, client.bottom - 7, shown.width, 0, ROP_XNOR_SOURCE);
      // The width goes just right of the leftmost line at the bottom, the position just left of
      // the rightmost line at the top.
      canvas.DrawSmallNumber(std::max(first, second) - 2, client.top + 1, shown.position, 1, ROP_XNOR_SOURCE);
    }
  }
}

void PaintLinks(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const RECT& client) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !(view.layers & VF_HINTS) || (view.layers & VF_NO_LINKS) || !glyph->hints) return;
  SAVED_DC saved(canvas);
  // With not-xor, drawing the same line twice gives back the pixels beneath.
  canvas.SetROP2(R2_NOTXORPEN);
  canvas.SelectPen(Pen(1));
  // Links name nodes of the real outline, which the mask slot holds while
  // the mask is edited.
  const CONTOUR* outline = glyph->maskEditing ? glyph->mask.get() : glyph;
  const GLYPH_HINTS& hints = *glyph->hints;
  // Direction 1 is horizontal and 2 vertical; each has its own edited link index.
  for (int32_t direction : {1, 2}) {
    const EXARRAY<HLINK>* links = hints.Links(direction);
    if (links == nullptr) continue;
    const int32_t edited = direction == 1 ? hints.editedHorizontalLink : hints.editedVerticalLink;
    for (int32_t i = 0; i < links->count; i++)
      if (i != edited) PaintLink(ref, view, canvas, links->data[i], direction, client, outline);
  }
}

void PaintLink(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const HLINK& link,
               int32_t direction, const RECT& client, const CONTOUR* contour) {
  const GLYPH* glyph = ref.glyph;
  if (glyph == nullptr || !glyph->hints) return;
  // A null contour falls back to the glyph itself, whose outline the links name.
  if (contour == nullptr) contour = glyph;
  SHINT perMaster[kMasters];
  // A node the contour lacks makes no hint: nothing is drawn.
  if (!link.ToHints(contour, perMaster, direction)) return;
  const SHINT shown = glyph->hints->HintForView(view, perMaster);
  // A link without a second node is passed as a ghost, so its band is drawn with the ghost colours
  // and arrow.
  PaintHintBand(view, canvas, shown, direction, client, link.second < 0, -1, 0x0A0329);
  // The arc needs both nodes; a one-node link gets only its band.
  if (link.first < 0 || link.second < 0) return;
  LPOINT a[NODE_MAX_POINTS], b[NODE_MAX_POINTS];
  view.GetNodePointsLong(contour->GetNode(link.first), a, contour->masterCount, 0);
  view.GetNodePointsLong(contour->GetNode(link.second), b, contour->masterCount, 0);
  // Only point 0 of each node anchors the arc.
  PaintLinkArc(view, canvas, a[0], b[0], direction);
}

void PaintHintBand(const VIEWPORT& view, CANVAS& canvas, const SHINT& hint, int32_t direction, const RECT& client,
                   int32_t ghost, int32_t edges, DWORD rop) {
  SAVED_DC saved(canvas);
  const bool labels = Labels(view);
  int32_t first = 0, second = 0;
  view.HintToScreen(hint, first, second, direction);
  if (direction == 1) {
    // The same swap as in PaintHints, so a -21 ghost marks the same edge in both painters.
    if (ghost && hint.width == -21) std::swap(first, second);
    canvas.SetColors(0xFF00FF, ViewGrey());
    if (edges != 1) canvas.PatHLine(client.left - 2, client.right + 2, first, rop);
    // A ghost's second edge uses dark grey in place of magenta.
    canvas.SetColors(ghost ? 0x404040 : 0xFF00FF, 0);
    // A second edge at the first's screen position is skipped, so a zero-width band draws one
    // line.
    if (edges != 0 && second != first) canvas.PatHLine(client.left - 2, client.right + 2, second, rop);
    canvas.SetColors(kWhite, 0x808000);
    if (!labels) return;
    if (ghost) {
      canvas.SelectPen(Pen(20));
      canvas.SetROP2(R2_NOTXORPEN);
      canvas.MoveTo(client.right - 5, first);
      canvas.ArrowTo(LPOINT(client.right - 5, second), 6);
    } else {
      canvas.DrawSmallNumber(client.right - 1, std::min(first, second) + 2, hint.width, 1, ROP_XNOR_SOURCE);
    }
    // The position label is drawn for ghosts and ordinary hints alike; only the width gives way to
    // the arrow.
    canvas.DrawSmallNumber(client.left + 1, std::max(first, second) - 7, hint.position, 0, ROP_XNOR_SOURCE);
    return;
  }
  canvas.SetColors(0xFF00FF, ViewGrey());
  if (edges != 1) canvas.PatVLine(client.top - 2, client.bottom + 2, first, rop);
  canvas.SetBkColor(0);
  if (edges != 0 && second != first) canvas.PatVLine(client.top - 2, client.bottom + 2, second, rop);
  canvas.SetColors(kWhite, 0x808000);
  if (!labels) return;
  canvas.DrawSmallNumber(std::min(first, second) + 2, client.bottom - 6, hint.width, 0, ROP_XNOR_SOURCE);
  canvas.DrawSmallNumber(std::max(first, second) - 2, client.top + 1, hint.position, 1, ROP_XNOR_SOURCE);
}

void PaintLinkArc(const VIEWPORT&, CANVAS& canvas, const LPOINT& p1, const LPOINT& p2, int32_t direction) {
  SAVED_DC saved(canvas);
  canvas.SelectPen(Pen(7));
  canvas.SetROP2(R2_NOTXORPEN);
  LPOINT c1, c2;
  if (direction == 1) {
    // Control points sit halfway along the link's axis: p1 (10,100) and p2 (50,40) give d -30, c1
    // (10,70) and c2 (50,70), so the curve leaves and meets the nodes vertically.
    const int32_t d = Half(int64_t(p2.y) - p1.y);
    c1 = LPOINT(p1.x, static_cast<int32_t>(int64_t(p1.y) + d));
    c2 = LPOINT(p2.x, static_cast<int32_t>(int64_t(p2.y) - d));
  } else {
    const int32_t d = Half(int64_t(p2.x) - p1.x);
    c1 = LPOINT(static_cast<int32_t>(int64_t(p1.x) + d), p1.y);
    c2 = LPOINT(static_cast<int32_t>(int64_t(p2.x) - d), p2.y);
  }
  canvas.MoveTo(p1.x, p1.y);
  canvas.CurveTo(c1, c2, p2);
}

namespace {

// The guides' pen: the default, or a dotted pen of a guide's own colour,
// made once per colour in a row and deleted at the end.
class GUIDE_PENS {
 public:
  explicit GUIDE_PENS(HPEN defaultPen) : default_(defaultPen) {}
  ~GUIDE_PENS() {
    if (cached_) DeleteObject(cached_);
  }
  GUIDE_PENS(const GUIDE_PENS&) = delete;
  GUIDE_PENS& operator=(const GUIDE_PENS&) = delete;
  HPEN For(const GUIDE_EXTRA* extra) {
    // No extra record, or colour -1, keeps the default pen.
    if (extra == nullptr || extra->colour == -1) return default_;
    const COLORREF color = static_cast<COLORREF>(extra->colour);
    // A pen is made only when the colour differs from the last one, so a row of guides in one
    // colour shares one pen.
    if (cached_ == nullptr || color != cachedColor_) {
      HPEN made = CreatePen(PS_DOT, 0, color);
      // When pen creation fails the default pen is used and the cached pen stays as it was.
      if (made == nullptr) return default_;
      // The DC may hold the old pen: it is deleted once the new one is in.
      pending_ = cached_;
      cached_ = made;
      cachedColor_ = color;
    }
    return cached_;
  }
  // Deletes a replaced pen once the DC no longer holds it.
  void Release() {
    if (pending_) DeleteObject(pending_);
    pending_ = nullptr;
  }

 private:
  HPEN default_;
  HPEN cached_ = nullptr;
  HPEN pending_ = nullptr;
  COLORREF cachedColor_ = 0;
};

// The extra record of guide i, none when the extras are shorter.
const GUIDE_EXTRA* ExtraOf(const GLYPH_GUIDES& guides, int32_t direction, int32_t i) {
  const EXARRAY<GUIDE_EXTRA*>& extras = guides.Extras(direction);
  // Indexes outside the extras, negative or past their count, give null.
  return i >= 0 && i < extras.count ? extras.data[i] : nullptr;
}

// An empty name counts as none, so the angle is labelled instead.
const char* NameOf(const GUIDE_EXTRA* extra) { return extra && extra->name[0] ? extra->name : nullptr; }

}  // namespace

void PaintGuides(const GLYPH_RASTERIZER& ref, const VIEWPORT& view, CANVAS& canvas, const GLYPH_GUIDES* guides,
                 HPEN pen, const RECT& client) {
  if (ref.glyph == nullptr || !(view.layers & VF_GUIDELINES) || guides == nullptr) return;
  // The pens live outside the saved-state block, so their destructor deletes the cached pen only
  // after RestoreDC has deselected it.
  GUIDE_PENS pens(pen ? pen : Pen(9));
  {
    SAVED_DC saved(canvas);
    const bool labels = Labels(view);
    canvas.SetROP2(R2_COPYPEN);
    canvas.SelectFont(Font(0));
    canvas.SetBkMode(TRANSPARENT);
    // The guides are computed against the client rectangle in design units, then mapped back to
    // the screen.
    const LONGRECT design = view.RectToDesign(LONGRECT(client.left, client.top, client.right, client.bottom));
    // The design rectangle is ordered by value: which of its edges lies at
    // the screen's left and top follows the signs of the scales.
    const bool flipX = view.ToScreenX(design.left) > view.ToScreenX(design.right);
    const bool flipY = view.ToScreenY(design.top) > view.ToScreenY(design.bottom);
    const COLORREF b = pen ? 0x000080 : 0x800000;
    SIZE extent;

    if (const EXARRAY<SHINT>* horizontal = guides->Guides(1)) {
      for (int32_t i = 0; i < horizontal->count; i++) {
        if (i == guides->editedHorizontalGuide) continue;
        SHINT perMaster[kMasters];
        CopyElement(*horizontal, i, perMaster);
        const SHINT shown = guides->GuideForView(view, perMaster);
        int32_t yl = 0, yr = 0;
        // The y values are at the design rectangle's left and right edges; when the x scale flips,
        // the swap puts yl at the screen's left.
        view.HGuideToScreen(yl, yr, shown, design);
        if (flipX) std::swap(yl, yr);
        const GUIDE_EXTRA* extra = ExtraOf(*guides, 1, i);
        canvas.SelectPen(pens.For(extra));
        // The newly selected pen has replaced the old one in the DC, so any pen the cache dropped
        // can now be deleted.
        pens.Release();
        canvas.MoveTo(client.left - 1, yl);
        canvas.LineTo(client.right + 1, yr);
        if (!labels) continue;
        canvas.SetColors(kWhite, b);
        canvas.DrawSmallNumber(client.left + 1, yl - 7, shown.position, 0, SRCCOPY);
        const int32_t angle = GuideAngle(shown.width);
        if (const char* name = NameOf(extra)) {
          canvas.SetColors(b, kWhite);
          extent = SIZE{0, 0};
          GetTextExtentPoint32A(canvas.dc, name, int32_t(std::strlen(name)), &extent);
          const RECT box{client.right - 38, yr + 2, client.right - 1, yr + 2 + extent.cy};
          // The box is 37 px wide and ends 1 px inside the right edge: names up to 36 px wide
          // align right, wider ones start at the box's left.
          canvas.DrawText(box, name, DT_SINGLELINE | (extent.cx <= 36 ? DT_RIGHT : DT_LEFT), 0, 0);
        } else if (angle != 0) {
          // A negative angle is labelled below the line's right end, a positive one above it.
          canvas.DrawSmallNumber(client.right - 1, angle < 0 ? yr + 2 : yr - 7, angle, 1, SRCCOPY);
        }
      }
    }

    if (const EXARRAY<SHINT>* vertical = guides->Guides(2)) {
      for (int32_t i = 0; i < vertical->count; i++) {
        if (i == guides->editedVerticalGuide) continue;
        SHINT perMaster[kMasters];
        CopyElement(*vertical, i, perMaster);
        const SHINT shown = guides->GuideForView(view, perMaster);
        int32_t xt = 0, xb = 0;
        view.VGuideToScreen(xt, xb, shown, design);
        if (flipY) std::swap(xt, xb);
        const GUIDE_EXTRA* extra = ExtraOf(*guides, 2, i);
        canvas.SelectPen(pens.For(extra));
        pens.Release();
        // Vertical guides span exactly the client height, from xt at the top to xb at the bottom.
        canvas.MoveTo(xt, client.top);
        canvas.LineTo(xb, client.bottom);
        if (!labels) continue;
        canvas.SetColors(kWhite, b);
        canvas.DrawSmallNumber(xt - 2, client.top + 1, shown.position, 1, SRCCOPY);
        const int32_t angle = GuideAngle(shown.width);
        if (const char* name = NameOf(extra)) {
          canvas.SetColors(b, kWhite);
          extent = SIZE{0, 0};
          GetTextExtentPoint32A(canvas.dc, name, int32_t(std::strlen(name)), &extent);
          // The name box sits at the bottom, 2 px right of the line, 36 px wide, with its text
          // bottom-aligned.
          const RECT box{xb + 2, client.bottom - 1 - extent.cy, xb + 38, client.bottom - 1};
          canvas.DrawText(box, name, DT_SINGLELINE | DT_BOTTOM, 0, 0);
        } else if (angle < 0) {
          // Negative angles go right of the line's bottom end and positive ones left of it; zero
          // has no label.
          canvas.DrawSmallNumber(xb + 2, client.bottom - 7, angle, 0, SRCCOPY);
        } else if (angle > 0) {
          canvas.DrawSmallNumber(xb - 2, client.bottom - 7, angle, 1, SRCCOPY);
        }
      }
    }
  }
  // The saved state is back: the DC no longer holds a guide's own pen.
}
