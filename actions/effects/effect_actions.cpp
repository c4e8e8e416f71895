// The effect actions.
#include "actions/effects/effect_actions.h"

#include <algorithm>
#include <cmath>

#include "actions/core/action_random.h"
#include "actions/core/param_text.h"
#include "actions/effects/outline_effects.h"
#include "model/geometry/curve.h"
#include "model/geometry/rect.h"
#include "model/glyph/glyph.h"
#include "model/iterators/curve_kind_iterators.h"
#include "model/iterators/simple_iterator.h"
#include "outline/blend/blend_outlines.h"
#include "outline/warp/warp_iterators.h"
#include "model/glyph/hints.h"
#include "model/options/options.h"
#include "model/outline/node.h"
#include "platform/core/string_table.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Copies a string-table text so it can serve as a FormatFields format.
std::string Text(uint32_t id) { return std::string(GetStringText(id)); }

int32_t EffectValue(double v) { return std::clamp(TruncToInt(v), -kActionEffectLimit, kActionEffectLimit); }
int32_t Width(double v) { return std::clamp(TruncToInt(v), 0, kActionEffectLimit); }

// This is the master whose outline is measured. It is 0 when every master is chosen (negative),
// else the chosen one capped at the last; 5 on a 3-master glyph gives 2.
int32_t ChosenMaster(const GLYPH* glyph, int32_t master) {
  return master < 0 ? 0 : std::min(master, glyph->masterCount - 1);
}

void LinksToHints(GLYPH* glyph) {
  // Glyphs without hints have no links to convert.
  if (glyph->hints != nullptr) glyph->hints->ConvertLinksToHints(glyph);
}

// The effect on the glyph with its links as hints; with `oriented` a
// glyph whose topmost contour runs clockwise is reversed around the effect
// (the effects that stroke the glyph want it counterclockwise).
int32_t ApplyEffect(EFFECT_BASE& effect, GLYPH* glyph, FONT* font, int32_t master, bool oriented = true) {
  // A master past the glyph's last is refused with 0; OnOutlineChanged and the link conversion run
  // before the effect sees the outline.
  if (glyph == nullptr || master >= glyph->masterCount) return 0;
  glyph->OnOutlineChanged();
  LinksToHints(glyph);
  if (!oriented) {
    effect.Apply(glyph, font, master);
    return 1;
  }
  // Orientation is judged on the measured master only, and an empty glyph is never reversed; the
  // second ReverseAll restores the original direction after the effect.
  const bool reversed = glyph->nodeCount > 0 && glyph->IsTopmostContourClockwise(ChosenMaster(glyph, master));
  if (reversed) glyph->ReverseAll();
  effect.Apply(glyph, font, master);
  if (reversed) glyph->ReverseAll();
  return 1;
}

}  // namespace

// ---- College ----

ACTION_COLLEGE::ACTION_COLLEGE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  // Init takes the type id, group, page template and two text ids, the same fields an ACTION_INFO
  // entry holds.
  Init(kActionCollege, kActionGroupEffects, 543, 1026, 1027);
}

int32_t ACTION_COLLEGE::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  EFFECT_COLLEGE effect;
  effect.outline_width = distance;
  effect.distance_to_outline = weight;
  return ApplyEffect(effect, glyph, font, master);
}

void ACTION_COLLEGE::Describe(std::string& out) {
  // ReadPageBack runs before the text is built, which is why LeaveAction describes a prototype
  // before hiding its page.
  ReadPageBack();
  out = FormatFields(Text(1025), {distance, weight});
}

void ACTION_COLLEGE::PageToParams() {
  // PageValues gives null without a page, and the parameters then stay as they are.
  if (PAGE_COLLEGE* v = PageValues<PAGE_COLLEGE>()) {
    distance = Width(v->distance);
    weight = Width(v->weight);
  }
}

void ACTION_COLLEGE::ParamsToPage() {
  // The parameters are already within range, so they go onto the page unchanged.
  if (PAGE_COLLEGE* v = PageValues<PAGE_COLLEGE>()) *v = PAGE_COLLEGE{uint32_t(distance), uint32_t(weight)};
}

void ACTION_COLLEGE::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  // Integer parameters are read as floats and truncated, so "12.7 40" gives 12 and 40; fewer than
  // two fields leave both unchanged.
  if (ScanFields(text, "ff", f) != 2) return;
  distance = Width(f[0].f);
  weight = Width(f[1].f);
}

// Written as integers, which ParseParams reads back unchanged.
std::string ACTION_COLLEGE::FormatParams() const { return FormatFields("%d %d", {distance, weight}); }

// ---- Shadow and 3D extrusion ----

ACTION_SHADOW::ACTION_SHADOW(CWnd* ownerWindow, int32_t typeId) : ACTION_BASE(ownerWindow) {
  // One class serves two type ids: kAction3D gives the extrusion, and any other id gives the
  // shadow.
  if (typeId == kAction3D) Init(kAction3D, kActionGroupEffects, 541, 1022, 1023);
  else Init(kActionShadow, kActionGroupEffects, 541, 1035, 1036);
}

int32_t ACTION_SHADOW::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // type is the id Init stored, so the same parameters feed either effect.
  if (type == kAction3D) {
    EFFECT_3D effect;
    effect.p_shift = SHORTPOINT(dx, dy);
    effect.outline_width = weight;
    return ApplyEffect(effect, glyph, font, master);
  }
  EFFECT_SHADOW effect;
  effect.p_shift = SHORTPOINT(dx, dy);
  effect.outline_width = weight;
  return ApplyEffect(effect, glyph, font, master);
}

void ACTION_SHADOW::Describe(std::string& out) {
  ReadPageBack();
  // The shadow and extrusion descriptions use different texts with the same three fields.
  out = FormatFields(Text(type == kAction3D ? 1021 : 1034), {int32_t(dx), int32_t(dy), weight});
}

void ACTION_SHADOW::PageToParams() {
  if (PAGE_SHADOW* v = PageValues<PAGE_SHADOW>()) {
    // The offsets are clamped by EffectValue and then narrowed to the 16-bit members.
    dx = int16_t(EffectValue(v->dx));
    dy = int16_t(EffectValue(v->dy));
    weight = Width(v->weight);
  }
}

void ACTION_SHADOW::ParamsToPage() {
  if (PAGE_SHADOW* v = PageValues<PAGE_SHADOW>()) *v = PAGE_SHADOW{dx, dy, uint32_t(weight)};
}

void ACTION_SHADOW::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  // Three fields or nothing: a partial text keeps the old offsets and width.
  if (ScanFields(text, "fff", f) != 3) return;
  dx = int16_t(EffectValue(f[0].f));
  dy = int16_t(EffectValue(f[1].f));
  weight = Width(f[2].f);
}

std::string ACTION_SHADOW::FormatParams() const {
  return FormatFields("%d %d %d", {int32_t(dx), int32_t(dy), weight});
}

// ---- 3D rotation ----

ACTION_3DROTATE::ACTION_3DROTATE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kAction3DRotate, kActionGroupEffects, 540, 1038, 1039);
}

int32_t ACTION_3DROTATE::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  // Applied directly rather than through ApplyEffect, so there is no OnOutlineChanged call, no
  // link conversion and no orientation check.
  if (glyph == nullptr || master >= glyph->masterCount) return 0;
  EFFECT_3DROTATE effect;
  effect.focus = distance;
  effect.angleY = angleY;
  effect.angleZ = angleZ;
  effect.Apply(glyph, font, master);
  return 1;
}

void ACTION_3DROTATE::Describe(std::string& out) {
  ReadPageBack();
  // Angles are kept in radians and shown in degrees.
  out = FormatFields(Text(1037), {angleY * 180.0 / kPi, angleZ * 180.0 / kPi});
}

namespace {
// Angles are kept within ±1000 degrees, as the other actions keep theirs.
double Radians(double degrees) {
  // Infinite or NaN angles become 0; for example, 1500 degrees is clamped to 1000 and returned as
  // about 17.45 radians.
  if (!std::isfinite(degrees)) return 0.0;
  return std::clamp(degrees, -1000.0, 1000.0) * kPi / 180.0;
}
}  // namespace

void ACTION_3DROTATE::PageToParams() {
  if (PAGE_3DROTATE* v = PageValues<PAGE_3DROTATE>()) {
    angleY = Radians(v->angleY);
    angleZ = Radians(v->angleZ);
  }
}

void ACTION_3DROTATE::ParamsToPage() {
  // The page edits degrees, converted from the stored radians.
  if (PAGE_3DROTATE* v = PageValues<PAGE_3DROTATE>())
    *v = PAGE_3DROTATE{angleY * 180.0 / kPi, angleZ * 180.0 / kPi};
}

void ACTION_3DROTATE::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  // The text holds radians; they go to degrees only so Radians can clamp them, so 1.570796 becomes
  // 90 degrees and back to 1.570796.
  if (ScanFields(text, "ff", f) != 2) return;
  angleY = Radians(f[0].f * 180.0 / kPi);
  angleZ = Radians(f[1].f * 180.0 / kPi);
}

std::string ACTION_3DROTATE::FormatParams() const { return FormatFields("%f %f", {angleY, angleZ}); }

// ---- Gradient ----

ACTION_GRADIENT::ACTION_GRADIENT(CWnd* ownerWindow)
    : ACTION_BASE(ownerWindow), start(GlobalOptions().FitDescender), finish(GlobalOptions().FitAscender) {
  // start and finish default to the options' descender and ascender fit values before Init.
  Init(kActionGradient, kActionGroupEffects, 545, 1019, 1020);
}

int32_t ACTION_GRADIENT::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  EFFECT_GRADIENT effect;
  effect.outline_width = outlineWidth;
  effect.direction = direction;
  effect.start = start;
  effect.finish = finish;
  effect.stripes = stripes;
  // The gradient is applied without the orientation check.
  return ApplyEffect(effect, glyph, font, master, false);
}

void ACTION_GRADIENT::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1018), {stripes, start, finish, outlineWidth});
  // Direction 1 appends B-T, and every other value appends T-B.
  out += direction == 1 ? "B-T" : "T-B";
}

void ACTION_GRADIENT::PageToParams() {
  if (PAGE_GRADIENT* v = PageValues<PAGE_GRADIENT>()) {
    // Any direction other than 1 is stored as 0.
    direction = v->direction == 1 ? 1 : 0;
    start = EffectValue(v->start);
    finish = EffectValue(v->finish);
    // The page's stripe count is unsigned, so only the upper limit needs applying.
    stripes = int32_t(std::min<uint32_t>(v->stripes, uint32_t(kActionStripeLimit)));
  }
}

void ACTION_GRADIENT::ParamsToPage() {
  if (PAGE_GRADIENT* v = PageValues<PAGE_GRADIENT>()) *v = PAGE_GRADIENT{direction, start, finish, uint32_t(stripes)};
}

void ACTION_GRADIENT::ParseParams(const char* text) {
  SCANNED_FIELD f[5];
  // The field order is start, finish, stripes, direction, outline width, matching FormatParams.
  if (ScanFields(text, "fffff", f) != 5) return;
  start = EffectValue(f[0].f);
  finish = EffectValue(f[1].f);
  // A stripe count below 0 or in the millions cuts nothing useful.
  stripes = std::clamp(TruncToInt(f[2].f), 0, kActionStripeLimit);
  // Only a truncated 1 selects direction 1: 1.9 does, 2 does not.
  direction = TruncToInt(f[3].f) == 1 ? 1 : 0;
  outlineWidth = Width(f[4].f);
}

std::string ACTION_GRADIENT::FormatParams() const {
  return FormatFields("%d %d %d %d %d", {start, finish, stripes, direction, outlineWidth});
}

// ---- Random ----

ACTION_RANDOM::ACTION_RANDOM(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionRandom, kActionGroupEffects, 564, 1077, 1078);
  // Each construction reseeds the action random sequence from the clock.
  SeedActionRandomFromClock();
}

int32_t ACTION_RANDOM::Apply(GLYPH* glyph, FONT*, int32_t master) {
  int32_t first, last;
  // ActionMasterRange gives the masters to change as first..last; when it fails, the glyph is left
  // alone.
  if (!ActionMasterRange(glyph, master, first, last)) return 0;
  glyph->FreeCaches();
  const int32_t n = glyph->masterCount;
  SHORTPOINT previous[16] = {};
  int32_t closing = -1;  // the last node of the current contour
  for (int32_t i = 0; i < glyph->nodeCount; ++i) {
    NODE* node = glyph->GetNode(i);
    const bool move = node->IsType(nMOVE);
    if (move) {
      // At a move node, closing is found by scanning to the node before the next move, or to the
      // glyph's last node. A move that is itself the last node closes on itself, giving a length
      // of 0.
      closing = i + 1;
      while (closing < glyph->nodeCount && !glyph->GetNode(closing)->IsType(nMOVE)) ++closing;
      --closing;
    }
    for (int32_t d = first; d <= last; ++d) {
      const SHORTPOINT p = node->Point(n, 0, d);
      // The measured segment ends at this node's point 0 and starts at the previous node's point
      // 0, or, for a contour's first node, at its closing node.
      const SHORTPOINT q = move ? glyph->GetNode(closing)->Point(n, 0, d) : previous[d];
      const double length = std::sqrt(double(q.DistanceSquared(p)));
      // The jitter bound is the amount's percentage of that length, rounded half up: 10% of 200
      // gives ax = ceil(19.5) = 20.
      const double ax = std::ceil(amountX * length / 100.0 - 0.5);
      const double ay = std::ceil(amountY * length / 100.0 - 0.5);
      // previous keeps the point as it was before the jitter below, so the next segment is
      // measured on the unmoved outline.
      previous[d] = p;
      for (int32_t j = 0; j < node->PointCount(); ++j) {
        SHORTPOINT& point = node->Point(n, j, d);
        const double r1 = NextActionRandom();
        const double r2 = NextActionRandom();
        // Each offset is ax scaled by 1 - 2r/kActionRandomMax, so with ax = 20, a draw of a
        // quarter of the maximum adds +10 and one of three quarters adds -10.
        const int64_t x = int64_t(point.x) + int64_t(ax - (2.0 * r1 / kActionRandomMax) * ax);
        const int64_t y = int64_t(point.y) + int64_t(ay - (2.0 * r2 / kActionRandomMax) * ay);
        // Sums are computed in 64 bits and clamped to the 16-bit coordinate range.
        point = SHORTPOINT(int16_t(std::clamp<int64_t>(x, INT16_MIN, INT16_MAX)),
                           int16_t(std::clamp<int64_t>(y, INT16_MIN, INT16_MAX)));
      }
    }
  }
  return 1;
}

void ACTION_RANDOM::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1079), {int32_t(amountX), int32_t(amountY)});
}

void ACTION_RANDOM::PageToParams() {
  if (PAGE_RANDOM* v = PageValues<PAGE_RANDOM>()) {
    amountX = int16_t(EffectValue(v->amountX));
    // With the proportional box set, the vertical amount copies the horizontal one.
    amountY = v->proportional ? amountX : int16_t(EffectValue(v->amountY));
  }
}

void ACTION_RANDOM::ParamsToPage() {
  // Proportional is shown whenever the two amounts are equal, which PageToParams then keeps.
  if (PAGE_RANDOM* v = PageValues<PAGE_RANDOM>()) *v = PAGE_RANDOM{amountX == amountY, amountX, amountY};
}

void ACTION_RANDOM::ParseParams(const char* text) {
  SCANNED_FIELD f[2];
  if (ScanFields(text, "ff", f) != 2) return;
  amountX = int16_t(EffectValue(f[0].f));
  amountY = int16_t(EffectValue(f[1].f));
}

std::string ACTION_RANDOM::FormatParams() const {
  return FormatFields("%d %d", {int32_t(amountX), int32_t(amountY)});
}

// ---- Added nodes ----

ACTION_ADDNODES::ACTION_ADDNODES(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionAddNodes, kActionGroupEffects, 27449, 1100, 1101);
}

int32_t ACTION_ADDNODES::Apply(GLYPH* glyph, FONT* font, int32_t master) {
  EFFECT_ADDNODES effect;
  effect.segment_length = segmentLength;
  effect.randomize = randomize;
  effect.to_lines = toLines;
  return ApplyEffect(effect, glyph, font, master, false);
}

void ACTION_ADDNODES::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1024), {segmentLength, randomize, toLines});
}

void ACTION_ADDNODES::PageToParams() {
  if (PAGE_ADDNODES* v = PageValues<PAGE_ADDNODES>()) {
    // A segment length below 1 is raised to 1 here, as in ParseParams.
    segmentLength = std::clamp(v->segmentLength, 1, kActionEffectLimit);
    randomize = v->randomize != 0;
    toLines = v->toLines != 0;
  }
}

void ACTION_ADDNODES::ParamsToPage() {
  // PAGE_ADDNODES lists randomize and toLines before the length.
  if (PAGE_ADDNODES* v = PageValues<PAGE_ADDNODES>()) *v = PAGE_ADDNODES{randomize, toLines, segmentLength};
}

void ACTION_ADDNODES::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  if (ScanFields(text, "fff", f) != 3) return;
  // A length of 0 would divide by zero: one unit is the shortest piece.
  segmentLength = std::clamp(TruncToInt(f[0].f), 1, kActionEffectLimit);
  // Any nonzero truncated value turns a flag on: 0.5 gives off, -1 gives on.
  randomize = TruncToInt(f[1].f) != 0;
  toLines = TruncToInt(f[2].f) != 0;
}

std::string ACTION_ADDNODES::FormatParams() const {
  return FormatFields("%d %d %d", {segmentLength, randomize, toLines});
}

// ---- Envelope ----

namespace {

// The shapes' moves of the 24 frame points: x numerators over 309, y
// numerators over 361.
constexpr int16_t kEnvelopeX[8][24] = {
    {58, 16, 0, 0, 0, -17, -58, 8, 56, 56, 56, 21, -59, -24, 0, 0, 0, 19, 54, -16, -56, -56, -56, -6},
    {160, 160, 148, 148, 148, 122, 122, 73, 29, -21, -68, -112, -163, -163, -154, -154, -154, -127, -127, -76, -29,
     17, 68, 116},
    {-160, -160, -148, -148, -148, -122, -122, -73, -29, 21, 68, 112, 163, 163, 154, 154, 154, 127, 127, 76, 29, -17,
     -68, -116},
    {0, -20, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, -20, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, -78, -78, 0, 83, 83, 0, 0, 0, 0, 0, 0, 0, 83, 83, 0, -79, -79},
    {101, 70, 35, 0, -34, -70, -101, -34, 38, 108, 36, -31, -101, -70, -34, 0, 35, 69, 100, 30, -37, -108, -38, 34},
    {0, -7, 0, 0, 0, 1, 0, -75, -102, -102, -102, -82, 0, 1, 0, 0, 0, -7, 0, 72, 96, 96, 96, 69},
    {0, -7, 0, 0, 0, 1, 0, 77, 101, 101, 101, 77, 0, 1, 0, 0, 0, -7, 0, -69, -93, -93, -93, -69},
};
// Indexed as kEnvelopeY[shape][frame point], like kEnvelopeX; the shape is the effect parameter
// clamped to 0..7.
constexpr int16_t kEnvelopeY[8][24] = {
    {-69, -1, 36, 36, 36, -4, -73, -28, -1, -1, -1, 38, 68, -8, -38, -38, -38, -1, 75, 34, -1, -1, -1, -22},
    {-1, -1, -1, -1, -1, -1, -1, -4, 3, -1, 3, 7, -1, -1, -1, -1, -1, -1, -1, 7, 6, -1, 8, 9},
    {-1, -1, -1, -1, -1, -1, -1, -4, 3, -1, 3, 7, -1, -1, -1, -1, -1, -1, -1, 7, 6, -1, 8, 9},
    {0, -80, -80, 0, 72, 72, 0, 0, 0, 0, 0, 0, 0, 82, 82, 0, -83, -83, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1},
    {-1, -1, -1, 0, -1, -1, -1, 3, -1, -1, -3, 0, -1, -1, -1, 0, -1, -1, -1, 0, -3, -1, -1, 3},
    {0, -59, -73, -73, -73, -52, 0, -11, -5, -1, -1, 7, 0, 51, 68, 68, 68, 48, 0, 7, -1, -1, -1, -11},
    {0, 51, 68, 68, 68, 51, 0, -11, -1, -1, -1, 7, 0, -56, -73, -73, -73, -56, 0, 7, -1, -1, -1, -11},
};

// A factor as stored: the fraction rounded to six significant digits.
double ShapeFactor(int32_t numerator, double denominator) {
  // Rounds to six significant digits: 103/309 = 0.33333..., log10 is about -0.48, floor -1, scale
  // 10^6, giving 0.333333. Zero returns early because log10(0) is not finite.
  const double f = numerator / denominator;
  if (f == 0.0) return 0.0;
  const double scale = std::pow(10.0, 5 - int32_t(std::floor(std::log10(std::fabs(f)))));
  return std::round(f * scale) / scale;
}

}  // namespace

ACTION_ENVELOPE::ACTION_ENVELOPE(CWnd* ownerWindow) : ACTION_BASE(ownerWindow) {
  Init(kActionEnvelope, kActionGroupEffects, 551, 1004, 1005);
  // Seeded from the clock for the randomized envelope.
  SeedActionRandomFromClock();
}

void ACTION_ENVELOPE::BuildFrame(int32_t x0, int32_t y0, int32_t x1, int32_t y1,
                                 __POINT<int32_t, int32_t>* points) const {
  using IPOINT = __POINT<int32_t, int32_t>;
  // The frame walks the box edge in sixths, starting at (x0, y1) along y1 to x1, along the x1 side
  // to y0, back along y0 and along the x0 side. With w = 600, each step is 100 units (integer
  // division).
  const int32_t w = x1 - x0, h = y1 - y0;
  const IPOINT frame[24] = {
      {x0, y1},         {x0 + w / 6, y1}, {x0 + w / 3, y1}, {x0 + w / 2, y1}, {x1 - w / 3, y1}, {x1 - w / 6, y1},
      {x1, y1},         {x1, y1 - h / 6}, {x1, y1 - h / 3}, {x1, y1 - h / 2}, {x1, y0 + h / 3}, {x1, y0 + h / 6},
      {x1, y0},         {x1 - w / 6, y0}, {x1 - w / 3, y0}, {x1 - w / 2, y0}, {x0 + w / 3, y0}, {x0 + w / 6, y0},
      {x0, y0},         {x0, y0 + h / 6}, {x0, y0 + h / 3}, {x0, y0 + h / 2}, {x0, y1 - h / 3}, {x0, y1 - h / 6},
  };
  // Half the width and height, rounded half up, scale the moves: w = 600 gives hx = 300.
  const double hx = std::ceil(w * 0.5 - 0.5);
  const double hy = std::ceil(h * 0.5 - 0.5);
  // force is a percentage; with randomize, each point scales it by its own draw over
  // kActionRandomMax.
  const double k = force / 100.0;
  // Effect values outside 0..7 pick the nearest table row.
  const int32_t shape = std::clamp(effect, 0, 7);
  for (int32_t s = 0; s < 24; ++s) {
    const double f = randomize ? k * NextActionRandom() / kActionRandomMax : k;
    // Each move is ceil(hx * f * factor - 0.5): hx 300, force 50 and factor 0.333333 give
    // ceil(49.49995) = 50 units.
    points[s] = IPOINT(frame[s].x + int32_t(std::ceil(hx * f * ShapeFactor(kEnvelopeX[shape][s], 309.0) - 0.5)),
                       frame[s].y + int32_t(std::ceil(hy * f * ShapeFactor(kEnvelopeY[shape][s], 361.0) - 0.5)));
  }
}

int32_t ACTION_ENVELOPE::Apply(GLYPH* glyph, FONT*, int32_t master) {
  if (glyph == nullptr || master >= glyph->masterCount) return 0;
  glyph->OnOutlineChanged();
  LinksToHints(glyph);
  const int32_t m = ChosenMaster(glyph, master);
  SHORTRECT box;
  glyph->GetBoundingBox(m, box, nullptr, 0.0, 0);
  // GetBoundingBox leaves left greater than right for an empty outline, which still counts as
  // applied.
  if (box.left > box.right) return 1;  // an empty outline stays empty
  const int32_t x0 = box.left, x1 = box.right;
  // top and bottom are ordered with min and max, so y0 is the lower value whatever the box
  // convention.
  const int32_t y0 = std::min(box.top, box.bottom), y1 = std::max(box.top, box.bottom);
  __POINT<int32_t, int32_t> points[24];
  BuildFrame(x0, y0, x1, y1, points);
  CURVE curves[8];
  // The 24 frame points become the 8 curves the warp bends the outline along.
  WARP_ENVELOPE::PointsToCurves(curves, points);
  // The result is collected in a separate contour with the glyph's master count, so a failure
  // leaves the glyph untouched.
  CONTOUR r(glyph->masterCount);
  try {
    SIMPLE_ITERATOR writer(&r);
    const LONGRECT bounds(x0, y0, x1, y1);
    WARP_ENVELOPE warp(&writer, &bounds, curves);
    // The glyph's master m is iterated through TO_CURVES_ITERATOR, then WARP_ENVELOPE within the
    // box, then SIMPLE_ITERATOR writing into r.
    TO_CURVES_ITERATOR curvesFirst(&warp, glyph);
    glyph->Iterate(&curvesFirst, m, 0, 0);
  } catch (...) {
    // Any exception aborts with 0, and r is discarded.
    return 0;
  }
  // With every master chosen or a single master, r replaces the glyph's contours; with one master
  // of several, it goes through BlendGlyphsUniform with m as both masters and a factor of 1.0.
  if (master < 0 || glyph->masterCount == 1) {
    glyph->CONTOUR::TakeOver(&r);
  } else {
    int32_t ok = 0;
    BlendGlyphsUniform(ok, &r, glyph, m, m, 1.0);
  }
  return 1;
}

void ACTION_ENVELOPE::Describe(std::string& out) {
  ReadPageBack();
  out = FormatFields(Text(1006), {effect, force});
  // A trailing R marks a randomized envelope.
  if (randomize) out += " R";
}

void ACTION_ENVELOPE::PageToParams() {
  if (PAGE_ENVELOPE* v = PageValues<PAGE_ENVELOPE>()) {
    // Effect values outside 0..7 are clamped, as in ParseParams and BuildFrame.
    effect = std::clamp(v->effect, 0, 7);
    force = EffectValue(v->force);
    randomize = v->randomize != 0;
  }
}

void ACTION_ENVELOPE::ParamsToPage() {
  // PAGE_ENVELOPE holds force, randomize and effect in that order.
  if (PAGE_ENVELOPE* v = PageValues<PAGE_ENVELOPE>()) *v = PAGE_ENVELOPE{force, randomize, effect};
}

void ACTION_ENVELOPE::ParseParams(const char* text) {
  SCANNED_FIELD f[3];
  if (ScanFields(text, "fff", f) != 3) return;
  // The text order is effect, force, randomize, as FormatParams writes it.
  effect = std::clamp(TruncToInt(f[0].f), 0, 7);
  force = EffectValue(f[1].f);
  randomize = TruncToInt(f[2].f) != 0;
}

std::string ACTION_ENVELOPE::FormatParams() const { return FormatFields("%d %d %d", {effect, force, randomize}); }
