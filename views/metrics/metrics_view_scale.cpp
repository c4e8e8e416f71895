// The metrics text view's bands, scale, zoom and scroll state.
#include <algorithm>
#include <cmath>

#include "model/font/font.h"
#include "model/geometry/rounding.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/gdi/gdi.h"
#include "render/view_flags.h"
#include "views/metrics/metrics_view.h"

namespace {

// The fit band of the options in thousandths of an em; a band of no
// height (or an upside-down one) would give no scale, so it falls back to
// the defaults' 1000 to -400.
void FitBand(int32_t& ascender, int32_t& descender) {
  ascender = GlobalOptions().FitAscender;
  descender = GlobalOptions().FitDescender;
  if (int64_t(ascender) - descender <= 0) {
    ascender = 1000;
    descender = -400;
  }
}

}  // namespace

// Converts the fit band's ascender to pixels. scaleY is negative, so with 1000 units per em,
// ascender 1000 and scaleY -0.1 the result is -100; origin = topMargin - (-100) puts the baseline
// 100 pixels below the top margin.
int32_t WPREVIEW::FitAscenderPixels() const {
  int32_t ascender, descender;
  FitBand(ascender, descender);
  return RoundToInt(double(UnitsPerEm()) * ascender / 1000.0 * scaleMap->scaleY);
}

// Places the table at the top or the bottom, and the strip right under a top table or at 0. A
// hidden strip still keeps 1 pixel. This must run before TextArea and the origins use the margins.
void WPREVIEW::ComputeBands() {
  const RECT client = ClientRect();
  stripHeight = stripShown ? labelRowHeight : 1;
  tableHeight = tableShown ? kTableHeight : 0;
  tableY = tableOnTop ? 0 : client.bottom - tableHeight;
  stripY = tableOnTop ? tableHeight : 0;
  topMargin = stripY + stripHeight;
  bottomMargin = tableOnTop ? 0 : tableHeight;
  margins = topMargin + bottomMargin;
}

// The text moves by the change in the top margin, so it keeps its place in the text area. Before
// the window exists, only the bands change.
void WPREVIEW::ShowTable(int32_t shown) {
  const int32_t oldTop = topMargin;
  tableShown = shown ? 1 : 0;
  ComputeBands();
  if (!IsCreated()) return;
  ShiftTextArea(topMargin - oldTop);
  UpdateScrollBars(1, 1);
  Invalidate();
}

void WPREVIEW::ShowStrip(int32_t shown) {
  const int32_t oldTop = topMargin;
  stripShown = shown ? 1 : 0;
  ComputeBands();
  if (!IsCreated()) return;
  ShiftTextArea(topMargin - oldTop);
  UpdateScrollBars(1, 1);
  Invalidate();
}

// Moves both the current and the home origin, which keeps the scroll offset (their difference).
void WPREVIEW::ShiftTextArea(int32_t dy) {
  if (dy == 0) return;
  scaleMap->originY += dy;
  homeOriginY += dy;
  Relayout();
}

void WPREVIEW::ApplyPointSize(int32_t resetX) {
  HDC screen = CreateCompatibleDC(nullptr);
  const int32_t dpiX = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  const int32_t dpiY = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) DeleteDC(screen);
  // The handle depth follows the point size and is at least 30: 256 points gives 60.
  handleDepth = std::max(pointSize * 30 / 128, 30);
  // A size below 1 (fitted or automatic) scales as the default 72 points.
  const int32_t points = pointSize > 0 ? pointSize : 72;
  const double upm = UnitsPerEm();
  // Pixels per font unit: 72 points at 96 dpi with 1000 units per em gives 0.096. Y is negated
  // because font y goes up and screen y goes down.
  scaleMap->scaleX = double(points) * dpiX / (upm * 72.0);
  scaleMap->scaleY = -(double(points) * dpiY) / (upm * 72.0);
  scaleMap->originY = topMargin - FitAscenderPixels();
  homeOriginY = scaleMap->originY;
  if (resetX) ResetOrigin(1, 0);
}

void WPREVIEW::ZoomBy(double factor) {
  // Factors that are zero, negative, NaN or infinite are ignored. The home origin follows the new
  // scale, so the vertical scroll is reset.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  zoom *= factor;
  scaleMap->scaleX *= factor;
  scaleMap->scaleY *= factor;
  homeOriginY = topMargin - FitAscenderPixels();
  scaleMap->originY = homeOriginY;
  Relayout();
  UpdateScrollBars(1, 1);
  if (IsCreated()) Invalidate();
}

void WPREVIEW::ZoomToFit(double factor, int32_t rebuild) {
  if (IsCreated()) UpdateWindow();
  zoom = factor;
  pointSize = -1;
  GlobalOptions().PreviewSize = -1;
  scaleMap->originX = 0;
  if (font == nullptr) {
    scaleMap->scaleX = 1.0;
    scaleMap->scaleY = -1.0;
    homeOriginY = scaleMap->originY = 0;
  } else {
    int32_t ascender, descender;
    FitBand(ascender, descender);
    const RECT client = ClientRect();
    // A window no taller than its bands keeps one pixel of text height,
    // and a factor of no size the plain fit: the scale stays non-zero and
    // negative.
    const int32_t h = std::max(client.bottom - client.top - margins - 20, 1);
    const double f = factor > 0 && std::isfinite(factor) ? factor : 1.0;
    // The fit band fills the text height: h 380, 1000 units per em and a band of 1400 give scaleY
    // of about -0.271 times the factor.
    scaleMap->scaleY = -(h * 1000.0 / (double(UnitsPerEm()) * (double(ascender) - descender))) * f;
    scaleMap->scaleX = -scaleMap->scaleY;
    homeOriginY = topMargin - FitAscenderPixels();
    scaleMap->originY = homeOriginY;
  }
  if (rebuild) RebuildSequence();
  ResetOrigin(1, 0);
  Relayout();
  UpdateScrollBars(1, 1);
  if (IsCreated()) Invalidate();
}

void WPREVIEW::ResetOrigin(int32_t x, int32_t y) {
  // The x origin is 20 pixels in from the left edge, or from the right edge in right-to-left text.
  if (x) scaleMap->originX = rightToLeft ? ClientRect().right - 20 : 20;
  if (y) {
    homeOriginY = font == nullptr ? 0 : topMargin - FitAscenderPixels();
    scaleMap->originY = homeOriginY;
  }
}

// Returns the pixel height from the top of the first line's fit band down to the lower of line b's
// handles plus 10 and its descender. Out-of-range b or no font gives 0.
int32_t WPREVIEW::ContentHeight(int32_t b) const {
  if (font == nullptr || b < 0 || b > layoutCount) return 0;
  int32_t ascender, descender;
  FitBand(ascender, descender);
  const double upm = UnitsPerEm();
  const int32_t a = RoundToInt(upm * ascender * scaleMap->scaleY / 1000.0);
  const int32_t d = RoundToInt(upm * descender * scaleMap->scaleY / 1000.0);
  const int64_t bottom = std::max<int64_t>(int64_t(layout[b].baseline) + handleDepth + 10, int64_t(layout[b].baseline) + d);
  return int32_t(std::clamp<int64_t>(bottom - a - layout[0].baseline, INT32_MIN, INT32_MAX));
}

// v recomputes the vertical range and clamps the scroll offset; h returns the text to its starting
// x. When the origin moves, the window contents are scrolled instead of fully repainted, and the
// parent is notified once the window exists.
void WPREVIEW::UpdateScrollBars(int32_t v, int32_t h) {
  const int32_t oldX = scaleMap->originX, oldY = scaleMap->originY;
  const RECT client = ClientRect();
  const int32_t width = client.right - client.left, height = client.bottom - client.top;
  if (v) {
    verticalBarShown = 0;
    if (font != nullptr && layoutCount > 0) {
      const int32_t visible = height - margins - 2;
      // When the last item is a line break, the empty line after it also counts.
      const int32_t last = layout[layoutCount - 1].glyphIndex == kRunLineBreak ? layoutCount : layoutCount - 1;
      int32_t content = ContentHeight(last);
      // Room for the second line under the text.
      if (secondCount > 0) content = layout[layoutCount].baseline + content - layout[layoutCount - 1].baseline;
      const int32_t offset = homeOriginY - scaleMap->originY;
      // The offset is kept between 0 and content - visible: offset 50, content 300 and visible 280
      // give 20.
      const int32_t newOffset = std::max(std::min(offset, content - visible), 0);
      if (newOffset != offset) scaleMap->originY = homeOriginY - newOffset;
      verticalBarShown = scaleMap->originY != homeOriginY || content > visible;
      if (verticalBarShown) {
        verticalRange = content - visible;
        verticalPos = newOffset;
      } else {
        ResetOrigin(0, 1);
      }
    } else {
      ResetOrigin(0, 1);
    }
  }
  // The horizontal range runs from -20 to extra, the text's overhang plus 20.
  const int32_t extra = textWidth - width + 20;
  horizontalBarShown = width < textWidth;
  if (horizontalBarShown) {
    horizontalMin = -20;
    horizontalMax = extra;
  } else {
    ResetOrigin(1, 0);
  }
  const int32_t avail = width - 20;
  if (h)
    scaleMap->originX = rightToLeft ? avail : 20;
  else if (rightToLeft)
    scaleMap->originX = std::min(avail, std::max(textWidth + 20, scaleMap->originX));
  else
    scaleMap->originX = std::min(20, std::max(-extra, scaleMap->originX));
  horizontalPos = rightToLeft ? width + extra - scaleMap->originX - 20 : -scaleMap->originX;
  const int32_t dx = oldX - scaleMap->originX, dy = oldY - scaleMap->originY;
  if (dx != 0 || dy != 0) {
    Relayout();
    if (IsCreated()) {
      RECT text{client.left + 2, topMargin + 2, client.right - 2, client.bottom - bottomMargin - 2};
      // The vertical metrics' marks at the left edge stay where they are.
      if ((view.layers & VF_VERTICAL_METRICS) && dx != 0) text.left += 8;
      // The text area scrolls both ways and the strip only sideways. The left 10 pixels are
      // repainted, and with vertical metrics shown the 8-pixel marks at the left edge are left out
      // of the scroll.
      ScrollWindow(GetSafeHwnd(), -dx, -dy, &text, &text);
      if (dx != 0) {
        RECT strip{client.left, topMargin + 2 - stripHeight - 1, client.right, topMargin + 2 - 1};
        ScrollWindow(GetSafeHwnd(), -dx, 0, &strip, &strip);
        RECT kept{client.left, topMargin + 2, client.left + 10, client.bottom - bottomMargin - 2};
        InvalidateRect(&kept, FALSE);
      }
      UpdateWindow();
    }
  }
  if (IsCreated() && GetParent() != nullptr) GetParent()->SendMessage(QVFRAME_NOTIFY, 2021, 0);
}
