// The glyph records of TrueType generation: the contour walk that turns an
// outline of lines and quadratic splines into points and contours, and the
// conversion of a GLYPH into its 'glyf' record (name, components or
// contours, kept instructions, metrics).
#include <cmath>
#include <cstring>

#include "formats/truetype/tt_exporter.h"
#include "formats/truetype/tt_glyph.h"
#include "model/font/font.h"
#include "model/glyph/glyph.h"
#include "platform/core/string_table.h"

namespace {

// Values in font units scaled to the output: rounded half up.
int32_t ScaleHalfUp(double value, double factor) { return int32_t(std::ceil(value * factor - 0.5)); }

// Saturates to the int16 range, so 40000 becomes 32767 and -40000 becomes -32768.
int16_t Clamp16(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

}  // namespace

// A value in 2.14 fixed point, found by flooring after adding 0.5: 1.0 gives 16384, 0.5 gives
// 8192, and -0.3 gives floor(-4914.7) = -4915.
int32_t TteFixed214(double scale) { return int32_t(std::floor(scale * 16384.0 + 0.5)); }

// True only when the 2.14 value fits in 16 bits: 1.99 gives 32604 and fits, while 2.0 gives 32768
// and does not.
bool TteFits214(double scale) {
  const int32_t v = TteFixed214(scale);
  return v >= -32768 && v <= 32767;
}

// ---- The contour walk

TT_EXPORT_ITERATOR::TT_EXPORT_ITERATOR(TTGLYPH* glyph) : target(glyph) { buffer.reserve(1000); }

TT_EXPORT_ITERATOR::~TT_EXPORT_ITERATOR() = default;

// shrink_to_fit also drops the 1000-point capacity reserved by the constructor, not just the
// contents.
void TT_EXPORT_ITERATOR::ResetBuffer() {
  buffer.clear();
  buffer.shrink_to_fit();
}

// Flag 1 marks an on-curve point and 0 an off-curve one; each call adds one point to the contour
// being built.
void TT_EXPORT_ITERATOR::Append(int32_t x, int32_t y, bool onCurve) {
  TTpoint p;
  p.flags = onCurve ? 1u : 0u;
  p.x = int16_t(x);
  p.y = int16_t(y);
  buffer.push_back(p);
}

// A contour starts with the moved-to point added on-curve, as a line end would be; the second
// argument is ignored.
void TT_EXPORT_ITERATOR::MoveTo(const __POINT<int32_t, int32_t>* point, uint16_t) { LineTo(point); }

void TT_EXPORT_ITERATOR::Spline(const SHORTSPLINE* spline, int32_t endsAtNode) {
  // Doubled coordinates: halved, truncating toward zero. Where the end is
  // an implied midpoint (or the contour's start) it stays implicit.
  Append(spline->p1.x / 2, spline->p1.y / 2, false);
  // For example, a control point of (7, -7) in doubled units becomes (3, -3).
  if (endsAtNode) Append(spline->p2.x / 2, spline->p2.y / 2, true);
}

// Only the end point p3 is added, on-curve.
void TT_EXPORT_ITERATOR::Curve(const CURVE* curve) { LineTo(&curve->p3); }

// The segment's end point p1 is added on-curve.
void TT_EXPORT_ITERATOR::Segment(const VECTOR* vector) { LineTo(&vector->p1); }

void TT_EXPORT_ITERATOR::LineTo(const __POINT<int32_t, int32_t>* point) { Append(point->x, point->y, true); }

void TT_EXPORT_ITERATOR::ClosePath() {
  // A contour of fewer than two points draws nothing: dropped.
  if (buffer.size() >= 2 && target != nullptr &&
      target->AddPoints(buffer.data(), int32_t(buffer.size())) < 0)
    failed = true;
  // The buffer is emptied whether or not the contour was kept, so each contour starts fresh;
  // failed stays set for the rest of the walk.
  buffer.clear();
}

// ---- Glyph records

TTGLYPH* TT_EXPORTER::ConvertGlyph(GLYPH* glyph, FONT* source, TTGLYPH* record) {
  // A null record makes a fresh TTGLYPH allocated with new, which is returned untouched when there
  // is no glyph.
  if (record == nullptr) record = new TTGLYPH();
  if (glyph == nullptr) return record;
  record->resident = 1;
  record->loaded = 1;

  if (glyph->name != nullptr && glyph->name[0] != 0)
    record->SetPostName(glyph->name);
  else
    record->SetPostNameIndex(0);

  // A glyph with components is composite; otherwise it is simple only with more than one node, and
  // empty with zero or one.
  const bool composite = glyph->components != nullptr && glyph->components->count > 0;
  record->kind = composite ? TT_GLYPH_COMPOSITE : glyph->nodeCount > 1 ? TT_GLYPH_SIMPLE : TT_GLYPH_EMPTY;

  if (composite) {
    const GLYPH_LIST* glyphs = source != nullptr ? source->glyphs : nullptr;
    for (int32_t k = 0; k < glyph->components->count; k++) {
      const SEACDATA& c = glyph->components->data[k];
      // reverse maps a source glyph index to its export index; an index outside it gives -1, which
      // becomes glyph 0 in the component.
      const int32_t exported =
          c.glyphIndex >= 0 && size_t(c.glyphIndex) < reverse.size() ? reverse[size_t(c.glyphIndex)] : -1;
      // The part is looked up in the source font only to compare its advance below.
      const GLYPH* part = glyphs != nullptr && c.glyphIndex >= 0 && c.glyphIndex < glyphs->count
                              ? glyphs->data[c.glyphIndex]
                              : nullptr;
      // These are clamped to int16 when the component is built, so a scale of 2.5 (40960) is
      // written as 32767.
      const int32_t xs = TteFixed214(c.scale[0].x);
      const int32_t ys = TteFixed214(c.scale[0].y);
      // ScaleHalfUp computes ceil(v * scale - 0.5): at scale 2 a shift of 1.25 gives 2, and 1.3
      // gives 3.
      const int32_t dx = ScaleHalfUp(c.shift[0].x, scale);
      const int32_t dy = ScaleHalfUp(c.shift[0].y, scale);
      // Only the first component can lend its metrics, and only when the part exists, has the same
      // advance and is unscaled in both directions.
      const bool useMyMetrics = k == 0 && part != nullptr && part->advance[0].x == glyph->advance[0].x &&
                                c.scale[0].x == 1.0 && c.scale[0].y == 1.0;
      TTComponent component(uint16_t(exported < 0 ? 0 : exported), Clamp16(dx), Clamp16(dy), true, false,
                            useMyMetrics, Clamp16(xs), Clamp16(ys), 0, 0);
      // Whatever the constructor set, the component is written with its offsets as x/y values and
      // without the two-by-two transform flag.
      component.flags &= ~WE_HAVE_A_TWO_BY_TWO;
      component.flags |= ARGS_ARE_XY_VALUES;
      record->AddComponent(component);
    }
  }

  const int32_t advance = ScaleHalfUp(glyph->advance[0].x, scale);
  const GLYPH_TTDATA* stored = glyph->ttData.get();
  // The stored record describes the glyph only while its outline is the
  // one it was read with, and its advance is unchanged.
  storedUsed = stored != nullptr && stored->advanceWidth == uint16_t(advance) &&
                         stored->outlineChecksum != 0 &&
               stored->outlineChecksum == glyph->TrueTypeOutlineChecksum();
  if (storedUsed) {
    // The stored points are reused only for a simple glyph that has both points and contour ends
    // stored.
    if (record->kind == TT_GLYPH_SIMPLE && stored->points != nullptr && stored->pointCount > 0 &&
        stored->endPoints != nullptr && stored->contourCount > 0) {
      record->points.assign(stored->points, stored->points + stored->pointCount);
      // Only the on-curve bit of each stored flag is kept.
      for (TTpoint& p : record->points) p.flags &= 1u;
      record->pointCount = stored->pointCount;
      record->contourEnds.assign(stored->endPoints, stored->endPoints + stored->contourCount);
      record->contourCount = stored->contourCount;
    } else if (record->kind == TT_GLYPH_SIMPLE) {
      TT_EXPORT_ITERATOR walk(record);
      glyph->Iterate(&walk, 0, 0, (flags & TTE_SKIP_MARKED) ? ITERATE_SKIP_OPEN : 0);
      walk.ResetBuffer();
    }
    // Without stored instructions the record keeps whatever instructions it already had.
    if (stored->instructions != nullptr && stored->instructionCount > 0) {
      record->instructions.assign(stored->instructions, stored->instructions + stored->instructionCount);
      record->instructionLength = uint16_t(stored->instructionCount);
    }
    record->advanceWidth = stored->advanceWidth;
    record->leftSideBearing = int16_t(stored->leftSideBearing);
    record->advanceHeight = uint16_t(stored->advanceHeight);
    record->topSideBearing = stored->topSideBearing;
    // The stored box's top fills yMin and its bottom fills yMax.
    record->xMin = stored->boundingBox.left;
    record->yMin = stored->boundingBox.top;
    record->xMax = stored->boundingBox.right;
    record->yMax = stored->boundingBox.bottom;
    // Uses the stored threshold when it is above 1, else the last device size, else 1.
    record->yPel = stored->yPels > 1 ? stored->yPels : !hdmxSizes.empty() ? hdmxSizes.back() : 1;
  } else {
    // Scales the glyph's own nodes in place before the walk, so afterwards the GLYPH holds output
    // units.
    if (scale != 1.0 && glyph->nodeCount > 0) glyph->ScaleNodes(0, scale, 0, -1);
    if (glyph->nodeCount > 1 && record->kind == TT_GLYPH_SIMPLE) {
      TT_EXPORT_ITERATOR walk(record);
      glyph->Iterate(&walk, 0, 0, (flags & TTE_SKIP_MARKED) ? ITERATE_SKIP_OPEN : 0);
      walk.ResetBuffer();
      // Failed is set when AddPoints refused a contour.
      if (walk.Failed()) {
        // Past the point limit of a glyph: an empty glyph, said so.
        record->points.clear();
        record->contourEnds.clear();
        record->pointCount = record->contourCount = 0;
        record->kind = TT_GLYPH_EMPTY;
        Report(1, FormatString(kTteStringTooManyPoints, {glyph->name != nullptr ? glyph->name : ""}).c_str());
      }
    }
    // Walked contours may all have been dropped.
    if (record->kind == TT_GLYPH_SIMPLE && record->points.empty()) record->kind = TT_GLYPH_EMPTY;
    // The advance is clamped to 0..65535.
    record->advanceWidth = uint16_t(advance < 0 ? 0 : advance > 65535 ? 65535 : advance);
    // The bounds come from the points, and yMax feeds the top side bearing below.
    record->CalcBounds();
    const int32_t height = ScaleHalfUp(glyph->advance[0].y, scale);
    if (height != 0) {
      // For example, height 1000 and yMax 700 give a bearing of 300; a scaled vsb of 200 then
      // gives an advance height of 800.
      record->topSideBearing = Clamp16(height - record->yMax);
      record->advanceHeight = uint16_t(height - ScaleHalfUp(glyph->vsb[0], scale));
    } else {
      record->topSideBearing = 0;
      record->advanceHeight = 0;
    }
  }
  record->state = TT_STATE_CHANGED;
  return record;
}
