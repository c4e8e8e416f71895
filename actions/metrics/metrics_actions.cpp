// Set width, set sidebearings, centre in width, autospacing and adjust
// metrics.
#include "actions/metrics/metrics_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actions/core/param_text.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"
#include "render/glyph_profile.h"
#include "render/glyph_rasterizer.h"

namespace {

std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

// Clamps to ±kActionMetricsLimit (16000), so 20000 becomes 16000 and -17000 becomes -16000.
int32_t Limited(int32_t v) { return std::clamp(v, -kActionMetricsLimit, kActionMetricsLimit); }
// Converts a scanned floating field with TruncToInt and then applies the same ±16000 clamp. For
// example, -17500.7 ends as -16000.
int32_t LimitedField(double v) { return Limited(TruncToInt(v)); }
// Narrows to the 16-bit range that advances and kern values are stored in. For example, 40000 is
// stored as 32767 rather than wrapping.
int16_t Saturated(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }
int32_t Saturated32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// Descriptions get the suffix " m" when the mask is shifted too.
const char* MaskText(int32_t shiftMask) { return shiftMask ? " m" : ""; }
// Maps mode 0..3 to S, I, D or N; out-of-range modes are clamped first, so 7 gives 'N'. The letter
// is returned as an int so FormatFields can take it as a number.
int32_t ModeLetter(int32_t mode) { return "SIDN"[std::clamp(mode, 0, 3)]; }

// The box the metrics actions measure: components included with a font.
SHORTRECT MeasuredBox(const GLYPH* glyph, const FONT* font, int32_t master) {
  SHORTRECT box;
  // The font's glyph list is passed so that components are included in the box. Without a font,
  // nullptr is passed instead.
  glyph->GetBoundingBox(master, box, font != nullptr ? font->glyphs : nullptr, 0.0, 0);
  return box;
}
// A box whose left exceeds its right counts as empty. The actions then leave that master's outline
// where it is.
bool IsEmpty(const SHORTRECT& box) { return box.left > box.right; }

// Shift options of the sidebearing and adjust actions.
int32_t BearingOptions(int32_t affectComposites, int32_t shiftMask) {
  // Gives 2 when composites are not to be affected and 1 when the mask is not shifted, or both.
  // For example, affectComposites 1 with shiftMask 0 gives 1, and affectComposites 0 with
  // shiftMask 1 gives 2.
  return (affectComposites ? 0 : 2) | (shiftMask ? 0 : 1);
}

}  // namespace

// ---- Set width ----

ACTION_WIDTH::ACTION_WIDTH(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionWidth, kActionGroupMetrics, 534, 1048, 1049);
}

int32_t ACTION_WIDTH::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  // ActionMasterRange gives the masters to treat; when it fails, nothing is changed and the run
  // reports 0.
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  LEAVE_MASK_EDITING leave(glyph);
  {
    // The shift object lives in this inner block, so it is finished before the method returns.
    // This happens after every master in first..last has been moved.
    COMPENSATED_SHIFT shift(glyph, font, shiftMask ? 0 : 1, last);
    for (int32_t m = first; m <= last; ++m) {
      // Alignment 3 keeps the outline in place and only the advance is rewritten.
      if (alignment != 3) {
        const SHORTRECT box = MeasuredBox(glyph, font, m);
        if (!IsEmpty(box)) {
          // Worked in 64 bits so that width minus ink cannot overflow.
          const int64_t ink = int64_t(box.right) - box.left;
          int64_t left = 0;
          // For width 600 and box 100..400, the ink is 300. Centring (0) gives left 150, a shift
          // of +50. Alignment 1 keeps left 0, a shift of -100. Alignment 2 gives left 300, a shift
          // of +200, leaving a right sidebearing of 0.
          if (alignment == 0) left = (int64_t(width) - ink) / 2;
          else if (alignment == 2) left = int64_t(width) - ink;
          if (left != box.left) shift.Shift(m, left - box.left, 0);
        }
      }
      // The hinted cache is dropped before the advance changes, for every master, even those with
      // an empty box.
      glyph->FreeHintedCache();
      glyph->advance[m].x = Saturated(width);
    }
  }
  return 1;
}

void ACTION_WIDTH::Describe(std::string& out) {
  // The page is read back first, so the text shows the values currently on the page.
  ReadPageBack();
  out = FormatFields(Text(1047), {width, int32_t("CLRK"[std::clamp(alignment, 0, 3)]), MaskText(shiftMask)});
}

void ACTION_WIDTH::PageToParams() {
  if (PAGE_WIDTH* v = PageValues<PAGE_WIDTH>()) {
    width = v->width;
    // Values from the page are clamped to the same ranges that ParseParams uses.
    alignment = std::clamp(v->alignment, 0, 3);
    shiftMask = v->shiftMask != 0;
  }
}

void ACTION_WIDTH::ParamsToPage() {
  if (PAGE_WIDTH* v = PageValues<PAGE_WIDTH>()) *v = PAGE_WIDTH{alignment, width, shiftMask};
}

void ACTION_WIDTH::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  const int32_t n = ScanFields(text, "ddd", f);
  // Fewer than two numbers leaves every parameter as it was. Two numbers, as in "600 0", set the
  // mask flag to 0.
  if (n < 2) return;
  width = f[0].i;
  alignment = std::clamp(f[1].i, 0, 3);
  shiftMask = n == 3 ? f[2].i : 0;
}

// Writes the three decimals in the order ParseParams reads them, for example "600 0 1".
std::string ACTION_WIDTH::FormatParams() const { return FormatFields("%d %d %d", {width, alignment, shiftMask}); }

// ---- Set sidebearings ----

ACTION_BEARING::ACTION_BEARING(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionBearing, kActionGroupMetrics, 535, 1045, 1046);
}

int32_t ACTION_BEARING::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // Measuring inside a band needs the outline's extent between two
  // heights, which the glyph cannot give yet: such a run refuses.
  if (limitBox) return 0;
  LEAVE_MASK_EDITING leave(glyph);
  {
    COMPENSATED_SHIFT shift(glyph, font, BearingOptions(affectComposites, shiftMask), last);
    // Mode 0 sets the value, 1 adds it, 2 subtracts it, and any other mode keeps the old
    // sidebearing. The result is 64-bit so the sum cannot overflow.
    auto side = [](int32_t mode, int32_t old, int32_t value) -> int64_t {
      switch (mode) {
        case 0: return value;
        case 1: return int64_t(old) + value;
        case 2: return int64_t(old) - value;
        default: return old;
      }
    };
    for (int32_t m = first; m <= last; ++m) {
      const SHORTRECT box = MeasuredBox(glyph, font, m);
      // A master with an empty box keeps its advance.
      if (IsEmpty(box)) continue;
      const int32_t advance = glyph->advance[m].x;
      const int32_t l0 = box.left;
      const int32_t r0 = advance - box.right;
      const int64_t l1 = side(leftMode, l0, leftValue);
      const int64_t r1 = side(rightMode, r0, rightValue);
      // Moving the outline by l1 - l0 places the ink at the new left sidebearing.
      if (l1 != l0) shift.Shift(m, l1 - l0, 0);
      // The new advance is the new left sidebearing plus the ink plus the new right sidebearing.
      // For example, advance 600 with box 80..520 gives l0 80 and r0 80. Setting both to 50 shifts
      // by -30, and the advance becomes 50 + 600 - 80 - 80 + 50 = 540.
      glyph->advance[m].x = Saturated(l1 + advance - l0 - r0 + r1);
    }
  }
  glyph->FreeHintedCache();
  return 1;
}

void ACTION_BEARING::Describe(std::string& out) {
  ReadPageBack();
  // With the band on, the text also carries bottom and top.
  if (limitBox)
    out = FormatFields(Text(1084), {ModeLetter(leftMode), leftValue, ModeLetter(rightMode), rightValue, bottom, top,
                                    MaskText(shiftMask)});
  else
    out = FormatFields(Text(1044), {ModeLetter(leftMode), leftValue, ModeLetter(rightMode), rightValue,
                                    MaskText(shiftMask)});
  if (affectComposites) out += " c";
}

void ACTION_BEARING::PageToParams() {
  if (PAGE_BEARING* v = PageValues<PAGE_BEARING>()) {
    // Values from the page are clamped to ±16000 and modes to 0..3, the same limits ParseParams
    // applies.
    leftValue = Limited(v->leftValue);
    rightValue = Limited(v->rightValue);
    leftMode = std::clamp(v->leftMode, 0, 3);
    rightMode = std::clamp(v->rightMode, 0, 3);
    bottom = Limited(v->bottom);
    top = Limited(v->top);
    limitBox = v->limitBox != 0;
    shiftMask = v->shiftMask != 0;
    affectComposites = v->affectComposites != 0;
  }
}

void ACTION_BEARING::ParamsToPage() {
  if (PAGE_BEARING* v = PageValues<PAGE_BEARING>())
    *v = PAGE_BEARING{leftValue, rightValue, leftMode, rightMode, bottom, top, limitBox, shiftMask, affectComposites};
}

void ACTION_BEARING::ParseParams(const char* text) {
  SCANNED_FIELD f[9];
  const int32_t n = ScanFields(text, "ffffdffdd", f);
  // The fields are read as "ffffdffdd". Four fields set only the values and modes. Five or six
  // fields take the mask flag from the fifth. Seven add the band, eight add the mask flag, and
  // nine add the composites flag. For example, "50 50 0 0 1" has n = 5 and sets shiftMask 1 with
  // the band off.
  if (n < 4) return;
  // The older five-number text holds the mask flag where the band's flag
  // is now.
  const bool older = n == 5 || n == 6;
  leftValue = LimitedField(f[0].f);
  rightValue = LimitedField(f[1].f);
  leftMode = std::clamp(TruncToInt(f[2].f), 0, 3);
  rightMode = std::clamp(TruncToInt(f[3].f), 0, 3);
  limitBox = n >= 7 ? f[4].i : 0;
  bottom = n >= 7 ? LimitedField(f[5].f) : 0;
  top = n >= 7 ? LimitedField(f[6].f) : 0;
  shiftMask = older ? f[4].i : n >= 8 ? f[7].i : 0;
  // affectComposites becomes 0 unless all nine fields are present.
  affectComposites = n == 9 ? f[8].i : 0;
}

std::string ACTION_BEARING::FormatParams() const {
  // Writes all nine fields in the order ParseParams reads them, so the text reads back with n = 9.
  return FormatFields("%d %d %d %d %d %d %d %d %d", {leftValue, rightValue, leftMode, rightMode, limitBox, bottom, top,
                                                     shiftMask, affectComposites});
}

// ---- Centre in width ----

ACTION_ALIGNWIDTH::ACTION_ALIGNWIDTH(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionAlignWidth, kActionGroupMetrics, -1, 1007, 1008);
}

int32_t ACTION_ALIGNWIDTH::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  LEAVE_MASK_EDITING leave(glyph);
  {
    // Option 1 is fixed here: the mask is not shifted with the outline.
    COMPENSATED_SHIFT shift(glyph, font, 1, last);
    for (int32_t m = first; m <= last; ++m) {
      const SHORTRECT box = MeasuredBox(glyph, font, m);
      if (IsEmpty(box)) continue;
      // The new left sidebearing is half of the advance minus the ink, truncated toward zero. For
      // example, advance 600 and box 100..400 give (600 + 100 - 400) / 2 = 150, a shift of +50.
      const int64_t left = (int64_t(glyph->advance[m].x) + box.left - box.right) / 2;
      if (left != box.left) shift.Shift(m, left - box.left, 0);
    }
  }
  glyph->FreeHintedCache();
  return 1;
}

// ---- Autospacing ----

namespace {
// The divisor for each space level; a higher level gives a smaller divisor and so more space.
constexpr int32_t kSpaceDivisor[5] = {40, 25, 15, 8, 5};
// The inflate value handed to the rasterizer for each shape level.
constexpr double kShapeFactor[5] = {0.1, 0.3, 0.55, 0.73, 1.0};
}  // namespace

ACTION_AUTOSPACING::ACTION_AUTOSPACING(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionAutospacing, kActionGroupMetrics, 547, 1010, 1011);
}

int32_t ACTION_AUTOSPACING::SideSpace(const FONT* font, int32_t master) const {
  int32_t base = 500;
  if (font != nullptr) {
    base = font->AverageWidth(master, 0);
    if (base == 0) base = font->AverageWidth(master, 1);
    if (base == 0) base = font->info.upm / 2;
  }
  // The ceiling of x - 0.5 rounds halves downward. For example, base 500 at level 0 gives 12.5,
  // which becomes 12; at level 2 it gives 33.33, which becomes 33.
  return int32_t(std::ceil(double(base) / kSpaceDivisor[std::clamp(space, 0, 4)] - 0.5));
}

int32_t ACTION_AUTOSPACING::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  // One rasterizer serves every master in the range.
  const GLYPH_RASTERIZER rasterizer(glyph);
  for (int32_t m = first; m <= last; ++m) {
    AUTOMETRICS_PARAMS request;
    // Both sides ask for the same space, computed from this master's font widths.
    request.left = request.right = SideSpace(font, m);
    request.keep_tolerance = 0;
    request.inflate = kShapeFactor[std::clamp(shape, 0, 4)];
    rasterizer.AutoSpacing(request, m, font != nullptr ? font->glyphs : nullptr);
  }
  // Reports 1 once the range is valid, whatever AutoSpacing did.
  return 1;
}

void ACTION_AUTOSPACING::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1009), {space, shape});
}

void ACTION_AUTOSPACING::PageToParams() {
  if (PAGE_AUTOSPACING* v = PageValues<PAGE_AUTOSPACING>()) {
    space = std::clamp(v->space, 0, 4);
    shape = std::clamp(v->shape, 0, 4);
  }
}

void ACTION_AUTOSPACING::ParamsToPage() {
  if (PAGE_AUTOSPACING* v = PageValues<PAGE_AUTOSPACING>()) *v = PAGE_AUTOSPACING{space, shape};
}

void ACTION_AUTOSPACING::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  // Anything other than exactly two fields leaves both levels unchanged.
  if (ScanFields(text, "ff", f) != 2) return;
  space = std::clamp(TruncToInt(f[0].f), 0, 4);
  shape = std::clamp(TruncToInt(f[1].f), 0, 4);
}

std::string ACTION_AUTOSPACING::FormatParams() const { return FormatFields("%d %d", {space, shape}); }

// ---- Adjust metrics ----

ACTION_ADJUST::ACTION_ADJUST(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionAdjust, kActionGroupMetrics, 27310, 1089, 1090);
}

int32_t ACTION_ADJUST::Adjusted(int32_t v) const {
  // In percent mode the change is scaled by |v|, so a positive amount raises negative values too.
  // With amount 10: v = 200 gives 220, and v = -200 gives -200 + 20 = -180.
  if (!percent) return Saturated32(int64_t(v) + amount);
  return Saturated32(int64_t(v) + std::llabs(int64_t(v)) * amount / 100);
}

int32_t ACTION_ADJUST::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  int32_t first, last;
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  LEAVE_MASK_EDITING leave(glyph);
  {
    COMPENSATED_SHIFT shift(glyph, font, BearingOptions(affectComposites, shiftMask), last);
    for (int32_t m = first; m <= last; ++m) {
      const SHORTRECT box = MeasuredBox(glyph, font, m);
      const int32_t w = glyph->advance[m].x;
      int32_t l0 = box.left;
      int32_t r0 = w - box.right;
      // With a font and the flag set, the sidebearings are measured from the outline's extent at
      // the font's measurement height. The box is kept when the call fails. The sentinel start
      // values leave low > high if nothing was written, which also keeps the box.
      if (font != nullptr && useMeasurementLine) {
        int32_t low = 1000000, high = -1000000;
        if (glyph->GetExtentAtHeight(m, font->measurement, &low, &high, font->glyphs) && low <= high) {
          l0 = low;
          r0 = w - high;
        }
      }
      // These defaults leave everything as it was when no target applies.
      int64_t l = l0, r = r0, w1 = w;
      // An empty box leaves the sidebearings alone; only the width and kerning targets act on it.
      if (!IsEmpty(box)) {
        if (targets & kAdjustLeft) l = Adjusted(l0);
        if (targets & kAdjustRight) r = Adjusted(r0);
        // The width follows the sidebearing changes. For example, w 600 with 50 and 50, adjusted
        // by 10 units on both sides, gives l 60, r 60 and w1 620.
        w1 = l + w + r - r0 - l0;
      }
      // The width target applies after the sidebearing-derived width. In the example above, also
      // setting kAdjustWidth gives 630.
      if (targets & kAdjustWidth) w1 = Adjusted(Saturated32(w1));
      if (!IsEmpty(box) && l != l0) shift.Shift(m, l - l0, 0);
      // The cache is freed and the advance written only when something changed.
      if (l != l0 || w1 != w) {
        glyph->FreeHintedCache();
        glyph->advance[m].x = Saturated(w1);
      }
      if ((targets & kAdjustKerning) && glyph->kernValues != nullptr) {
        EXARRAY<int16_t>& values = *glyph->kernValues;
        // Kern values hold one row of multiplicity entries per pair, one entry per master, at p *
        // multiplicity + m. Masters outside a row are skipped.
        if (m < values.multiplicity)
          for (int32_t p = 0; p < values.count; ++p) {
            int16_t& v = values.data[int64_t(p) * values.multiplicity + m];
            v = Saturated(Adjusted(v));
          }
      }
    }
  }
  return 1;
}

void ACTION_ADJUST::Describe(std::string& out) {
  ReadPageBack();
  // targets is printed as a number, followed by "%" or "units" for the mode.
  out = FormatFields(Text(1088), {int32_t(targets), amount, percent ? "%" : "units", MaskText(shiftMask)});
  if (useMeasurementLine) out += " L";
  if (affectComposites) out += " c";
}

void ACTION_ADJUST::PageToParams() {
  if (PAGE_ADJUST* v = PageValues<PAGE_ADJUST>()) {
    // Only the four kAdjust bits are kept. Percent is taken from the page only when the value is
    // exactly 1, whereas ParseParams accepts any nonzero value.
    targets = uint16_t(v->targets & 0xF);
    amount = Limited(v->amount);
    percent = v->percent == 1;
    shiftMask = v->shiftMask != 0;
    useMeasurementLine = v->useMeasurementLine != 0;
    affectComposites = v->affectComposites != 0;
  }
}

void ACTION_ADJUST::ParamsToPage() {
  if (PAGE_ADJUST* v = PageValues<PAGE_ADJUST>())
    *v = PAGE_ADJUST{int32_t(targets), amount, percent, shiftMask, useMeasurementLine, affectComposites};
}

void ACTION_ADJUST::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  const int32_t n = ScanFields(text, "xdddd", f);
  // Fewer than four fields changes nothing. With exactly four, affectComposites is set to 1. For
  // example, "f 10 1 0" selects all four targets, 10 percent, and no mask shift.
  if (n < 4) return;
  targets = uint16_t(f[0].i & 0xF);
  amount = Limited(f[1].i);
  percent = f[2].i != 0;
  shiftMask = f[3].i;
  affectComposites = n == 5 ? f[4].i : 1;
}

std::string ACTION_ADJUST::FormatParams() const {
  // targets is written as hexadecimal with at least one digit, matching the 'x' field ParseParams
  // scans. For example, 12 is written as "c".
  return FormatFields("%.1x %d %d %d %d", {int32_t(targets), amount, percent, shiftMask, affectComposites});
}
