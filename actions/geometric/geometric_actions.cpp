// Shift, mirror, scale, rotate and slant.
#include "actions/geometric/geometric_actions.h"

#include <algorithm>
#include <cmath>

#include "actions/core/param_text.h"
#include "model/containers/exarray.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/messages.h"
#include "platform/core/string_table.h"
#include "platform/core/window.h"

namespace {

constexpr double kPi = 3.141592653589793;
double ToDegrees(double radians) { return radians * 180.0 / kPi; }
double ToRadians(double degrees) { return degrees * kPi / 180.0; }

// A position or shift typed or read: inside the page limits.
int16_t ShiftValue(double v) {
  // Truncates toward zero and then holds the value inside ±kActionShiftLimit.
  return int16_t(std::clamp(TruncToInt(v), -kActionShiftLimit, kActionShiftLimit));
}
double AngleDegrees(double degrees) {
  // A NaN angle becomes 0°, and any other angle is held within ±kActionAngleLimit.
  if (std::isnan(degrees)) return 0.0;
  return std::clamp(degrees, -kActionAngleLimit, kActionAngleLimit);
}
double ScaleFactor(double f) {
  // A NaN factor becomes 0, and any other factor is held within ±kActionScaleLimit.
  if (std::isnan(f)) return 0.0;
  return std::clamp(f, -kActionScaleLimit, kActionScaleLimit);
}
// A factor read from a text, rounded to three decimals.
double ReadFactor(double f) { return ScaleFactor(std::ceil(ScaleFactor(f) * 1000.0 - 0.5) / 1000.0); }

// A doubled coordinate as the transform operations take it; a sum beyond
// 16 bits is held at the nearest end.
int16_t Doubled(int32_t sum) { return int16_t(std::clamp(sum, -32768, 32767)); }

// The doubled centre of a master: 1 the box's, 2 the reference point's, 3
// the given point's, else the origin.
SHORTPOINT DoubledCentre(const GLYPH* glyph, int32_t master, int32_t center, int16_t x, int16_t y) {
  if (center == 1) {
    SHORTRECT box;
    glyph->GetBoundingBox(master, box, nullptr, 0.0, 0);
    if (box.left > box.right) return SHORTPOINT(0, 0);
    // Doubling keeps a half-unit centre exact: a box from 101 to 200 gives 301, which stands for
    // 150.5.
    return SHORTPOINT(Doubled(box.left + box.right), Doubled(box.top + box.bottom));
  }
  if (center == 2) {
    SHORTPOINT r;
    glyph->GetRPoint(r);
    // The doubling is done in int, so a point near the 16-bit end is held instead of wrapping.
    return SHORTPOINT(Doubled(2 * r.x), Doubled(2 * r.y));
  }
  if (center == 3) return SHORTPOINT(Doubled(2 * x), Doubled(2 * y));
  return SHORTPOINT(0, 0);
}

const char* CentreLetter(int32_t center) {
  // Centres 0 and 3 both print "Z". Rotation prints the coordinates itself for centre 3.
  switch (center) {
    case 1: return "C";
    case 2: return "A";
    default: return "Z";
  }
}

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

}  // namespace

// ---- Shift ----

ACTION_SHIFT::ACTION_SHIFT(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionShift, kActionGroupContour, 532, 1068, 1069);
}

int32_t ACTION_SHIFT::Apply(GLYPH* glyph, FONT*, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // A zero shift succeeds without touching the glyph or its hinted cache.
  if (dx == 0 && dy == 0) return 1;
  {
    // The block ends the mask-editing scope before the hinted cache is freed.
    LEAVE_MASK_EDITING leave(glyph);
    for (int32_t m = first; m <= last; ++m)
      glyph->ShiftAll(m, SHORTPOINT(dx, dy), shiftMask ? 0 : 1, nullptr, nullptr);
  }
  glyph->FreeHintedCache();
  return 1;
}

void ACTION_SHIFT::Describe(std::string& out) {
  // The page is read back first, so the description shows the values on the page.
  ReadPageBack();
  out = FormatFields(Text(1067), {int32_t(dx), int32_t(dy)});
  if (shiftMask) out += " M";
}

void ACTION_SHIFT::PageToParams() {
  // With no page values, the parameters stay as they were.
  if (PAGE_SHIFT* v = PageValues<PAGE_SHIFT>()) {
    dx = ShiftValue(v->dx);
    dy = ShiftValue(v->dy);
    shiftMask = v->shiftMask != 0;
  }
}

void ACTION_SHIFT::ParamsToPage() {
  if (PAGE_SHIFT* v = PageValues<PAGE_SHIFT>()) *v = PAGE_SHIFT{dx, dy, shiftMask};
}

void ACTION_SHIFT::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  const int32_t n = ScanFields(text, "fff", f);
  // Fewer than two numbers leave the parameters unchanged. The mask flag is optional and defaults
  // to 0, so "30 -20" gives dx 30, dy -20 and no mask.
  if (n < 2) return;
  dx = ShiftValue(f[0].f);
  dy = ShiftValue(f[1].f);
  shiftMask = n == 3 ? TruncToInt(f[2].f) : 0;
}

std::string ACTION_SHIFT::FormatParams() const {
  // Always writes all three fields, and ParseParams reads them back.
  return FormatFields("%d %d %d", {int32_t(dx), int32_t(dy), shiftMask});
}

// ---- Mirror ----

ACTION_MIRROR::ACTION_MIRROR(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionMirror, kActionGroupContour, 542, 1032, 1033);
}

int32_t ACTION_MIRROR::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  const double factors[2] = {horizontal ? -1.0 : 1.0, vertical ? -1.0 : 1.0};
  // Only a flip of exactly one axis turns a contour's direction. Flipping both axes is a half turn
  // and keeps it.
  const bool reverse = GlobalOptions().FlipReversesContours && ((factors[0] < 0) != (factors[1] < 0));
  GLYPH_LIST* glyphs = font != nullptr ? font->glyphs : nullptr;
  EXARRAY<int32_t> changed;
  bool saved = false;  // the composites moved back are saved for undo once
  for (int32_t m = first; m <= last; ++m) {
    SHORTRECT box;
    glyph->GetBoundingBox(m, box, nullptr, 0.0, 0);
    if (box.left > box.right) continue;  // no outline in this master
    // oldRight is the right side bearing before the flip: advance 600 with the box ending at 500
    // gives 100.
    const int32_t oldRight = glyph->advance[m].x - box.right;
    // Each master flips about its own box centre, in doubled units.
    glyph->Scale(m, factors, SHORTPOINT(Doubled(box.left + box.right), Doubled(box.top + box.bottom)), 0);
    if (!mirrorMetrics) continue;
    glyph->GetBoundingBox(m, box, nullptr, 0.0, 0);
    if (box.left == oldRight) continue;
    // The outline is shifted so the new left bearing equals the old right bearing. A box 50..500
    // stays at 50..500 after the flip, so it moves by 50 to 100..550.
    const SHORTPOINT d(int16_t(std::clamp(oldRight - box.left, -32768, 32767)), 0);
    // The compensated composites are saved at most once per call, and never in mask editing.
    if (!saved && !glyph->maskEditing) {
      SaveCompensatedComposites(glyph, font);
      saved = true;
    }
    // Only the last master's shift collects the changed glyphs. Those are sent to SendGlyphUpdates
    // after the loop.
    glyph->ShiftAll(m, d, glyph->maskEditing ? 2 : 0, glyphs, m == last ? &changed : nullptr);
  }
  // The direction of a contour is the same in every master: it is turned
  // once for the whole glyph.
  if (reverse && glyph->nodeCount > 0) glyph->ReverseAll();
  SendGlyphUpdates(changed, font);
  return 1;
}

void ACTION_MIRROR::Describe(std::string& out) {
  ReadPageBack();
  out = name;
  if (horizontal || vertical) {
    out += " [";
    if (horizontal) out += "H";
    if (vertical) out += "V";
    out += "]";
    if (mirrorMetrics) out += " M";
  }
}

void ACTION_MIRROR::PageToParams() {
  if (PAGE_MIRROR* v = PageValues<PAGE_MIRROR>()) {
    horizontal = v->horizontal != 0;
    vertical = v->vertical != 0;
    mirrorMetrics = v->mirrorMetrics != 0;
  }
}

void ACTION_MIRROR::ParamsToPage() {
  if (PAGE_MIRROR* v = PageValues<PAGE_MIRROR>()) *v = PAGE_MIRROR{vertical, horizontal, mirrorMetrics};
}

void ACTION_MIRROR::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  const int32_t n = ScanFields(text, "ddd", f);
  if (n < 2) return;
  horizontal = f[0].i;
  vertical = f[1].i;
  mirrorMetrics = n == 3 ? f[2].i : 0;
}

std::string ACTION_MIRROR::FormatParams() const {
  return FormatFields("%d %d %d", {horizontal, vertical, mirrorMetrics});
}

// ---- Scale ----

ACTION_SCALE::ACTION_SCALE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionScale, kActionGroupContour, 529, 1065, 1066);
}

int32_t ACTION_SCALE::Apply(GLYPH* glyph, FONT*, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // Option 4 is always set, and 1 and 2 follow the hints and metrics flags.
  int32_t options = 4;
  if (scaleHints) options |= 1;
  if (scaleMetrics) options |= 2;
  // Set only for the origin centre when both factors are within 0.2 of 1. For example, 1.1 and 0.9
  // set it, but 1.25 does not.
  if (center == 0 && std::fabs(1.0 - scaleX) < 0.2 && std::fabs(1.0 - scaleY) < 0.2) options |= 0x20;
  const double factors[2] = {scaleX, scaleY};
  for (int32_t m = first; m <= last; ++m)
    glyph->Scale(m, factors, DoubledCentre(glyph, m, center, 0, 0), options);
  return 1;
}

void ACTION_SCALE::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1064), {scaleX * 100.0, scaleY * 100.0});
  out += " ";
  if (scaleHints) out += "H";
  if (scaleMetrics) out += "M";
  out += CentreLetter(center);
}

void ACTION_SCALE::PageToParams() {
  if (PAGE_SCALE* v = PageValues<PAGE_SCALE>()) {
    auto fromPercent = [](double percent) {
      if (std::isnan(percent)) return 0.0;
      percent = std::clamp(percent, -1e9, 1e9);
      // Rounds the percent to three decimals and turns it into a factor: 12.34567 gives 12346 and
      // then 0.12346.
      return ScaleFactor(std::ceil(percent * 1000.0 - 0.5) / 100000.0);
    };
    scaleX = fromPercent(v->scaleX);
    // With proportional set on the page, Y copies X and the page's Y value is ignored.
    scaleY = v->proportional ? scaleX : fromPercent(v->scaleY);
    scaleHints = v->scaleHints != 0;
    scaleMetrics = v->scaleMetrics != 0;
    center = std::clamp(v->center, 0, 2);
  }
}

void ACTION_SCALE::ParamsToPage() {
  if (PAGE_SCALE* v = PageValues<PAGE_SCALE>()) {
    v->scaleX = scaleX * 100.0;
    v->scaleY = scaleY * 100.0;
    // The page shows proportional exactly when the two factors are equal.
    v->proportional = scaleX == scaleY;
    v->scaleHints = scaleHints;
    v->scaleMetrics = scaleMetrics;
    v->center = center;
  }
}

void ACTION_SCALE::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  const int32_t n = ScanFields(text, "ffddd", f);
  if (n < 3) return;
  scaleX = ReadFactor(f[0].f);
  scaleY = ReadFactor(f[1].f);
  scaleHints = f[2].i;
  // The centre and metrics flags are optional and default to 0. Fewer than three numbers leave
  // everything unchanged.
  center = n >= 4 ? std::clamp(f[3].i, 0, 2) : 0;
  scaleMetrics = n == 5 ? f[4].i : 0;
}

std::string ACTION_SCALE::FormatParams() const {
  return FormatFields("%.6g %.6g %d %d %d",
                      {scaleX, scaleY, int32_t(scaleHints != 0), center, int32_t(scaleMetrics != 0)});
}

// ---- Rotate ----

ACTION_ROTATE::ACTION_ROTATE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionRotate, kActionGroupContour, 296, 1062, 1063);
}

int32_t ACTION_ROTATE::Apply(GLYPH* glyph, FONT*, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // A clockwise turn is a negative angle. The transform takes the sine and cosine as a pair.
  const double a = clockwise ? -angle : angle;
  const double pair[2] = {std::sin(a), std::cos(a)};
  for (int32_t m = first; m <= last; ++m) glyph->Rotate(m, pair, DoubledCentre(glyph, m, center, x, y), 0);
  return 1;
}

void ACTION_ROTATE::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1061), {ToDegrees(angle)});
  out += clockwise ? "CW) " : "CCW) ";
  if (center == 3) out += FormatFields("[%d, %d]", {int32_t(x), int32_t(y)});
  else out += CentreLetter(center);
}

void ACTION_ROTATE::PageToParams() {
  if (PAGE_ROTATE* v = PageValues<PAGE_ROTATE>()) {
    center = std::clamp(v->center, 0, 3);
    x = ShiftValue(v->x);
    y = ShiftValue(v->y);
    // Page sense 0 means clockwise, and ParamsToPage writes it back the same way.
    clockwise = v->sense == 0;
    angle = ToRadians(AngleDegrees(v->angle));
  }
}

void ACTION_ROTATE::ParamsToPage() {
  if (PAGE_ROTATE* v = PageValues<PAGE_ROTATE>())
    *v = PAGE_ROTATE{ToDegrees(angle), clockwise ? 0 : 1, center, x, y};
}

void ACTION_ROTATE::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  // All five fields are required, or nothing changes.
  if (ScanFields(text, "fdddd", f) != 5) return;
  angle = ToRadians(AngleDegrees(f[0].f));
  clockwise = f[1].i;
  center = std::clamp(f[2].i, 0, 3);
  x = ShiftValue(f[3].i);
  y = ShiftValue(f[4].i);
}

std::string ACTION_ROTATE::FormatParams() const {
  // The point is written only for centre 3, and the other centres write 0 0.
  const bool exact = center == 3;
  return FormatFields("%.2f %d %d %d %d", {ToDegrees(angle), int32_t(clockwise != 0), center,
                                           exact ? int32_t(x) : 0, exact ? int32_t(y) : 0});
}

// ---- Slant ----

ACTION_SLANT::ACTION_SLANT(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionSlant, kActionGroupContour, 530, 1059, 1060);
}

int32_t ACTION_SLANT::Apply(GLYPH* glyph, FONT*, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // The stored angle itself is held within ±kActionSlantMax before its tangent is taken, so
  // Describe and FormatParams show the held angle too.
  angle = std::clamp(angle, -kActionSlantMax, kActionSlantMax);
  const double a = left ? -angle : angle;
  // A leftward slant uses the negative angle. The transform takes the tangent as the horizontal
  // shear, with 0 for the other term.
  const double pair[2] = {std::tan(a), 0.0};
  for (int32_t m = first; m <= last; ++m) glyph->Slant(m, pair, DoubledCentre(glyph, m, center, 0, 0), 0);
  return 1;
}

void ACTION_SLANT::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1058), {ToDegrees(angle)});
  out += left ? "L)" : "R)";
  out += CentreLetter(center);
}

void ACTION_SLANT::PageToParams() {
  if (PAGE_SLANT* v = PageValues<PAGE_SLANT>()) {
    angle = ToRadians(AngleDegrees(v->angle));
    // Page side 1 means left.
    left = v->side == 1;
    center = std::clamp(v->center, 0, 2);
  }
}

void ACTION_SLANT::ParamsToPage() {
  if (PAGE_SLANT* v = PageValues<PAGE_SLANT>()) *v = PAGE_SLANT{ToDegrees(angle), left ? 1 : 0, center};
}

void ACTION_SLANT::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  const int32_t n = ScanFields(text, "fdd", f);
  // The centre is optional and defaults to 0. Fewer than two numbers leave the parameters
  // unchanged.
  if (n < 2) return;
  angle = ToRadians(AngleDegrees(f[0].f));
  left = f[1].i;
  center = n == 3 ? std::clamp(f[2].i, 0, 2) : 0;
}

std::string ACTION_SLANT::FormatParams() const {
  return FormatFields("%.2f %d %d", {ToDegrees(angle), left, center});
}
