// The native glyph outline: FreeType's design outline scaled to the em size,
// written as polygon and curve records in 16.16 fixed point, and read back.

#include "platform/gdi/font_outline.h"

#include "platform/gdi/font_face_data.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// CubicToQuadratic accepts the first piece count whose worst sampled distance from the cubic is at
// most this many 16.16 units (4096).
constexpr double kCubicTolerance = 65536.0 / 16.0;  // 1/16 pixel in 16.16
// Upper bound on the pieces per cubic: if 16 pieces still miss the tolerance, the 16-piece spline
// is kept anyway.
constexpr int kMaxCubicPieces = 16;

// kOn is a point on the curve, kConic a quadratic control and kCubic one of a pair of cubic
// controls; GetGlyphOutline maps every FreeType tag that is neither on nor conic to kCubic.
enum class Tag : uint8_t { kOn, kConic, kCubic };

// Coordinates are already in 16.16 and transformed, but kept as doubles so cubic conversion works
// unrounded until ToFixed.
struct Pt {
  double x;
  double y;
  Tag tag;
};

// type is TT_PRIM_LINE or TT_PRIM_QSPLINE; the writer stores points.size() as a uint16, so
// BuildContour keeps each record below 0x10000 points.
struct Record {
  uint16_t type;
  std::vector<std::pair<int32_t, int32_t>> points;
};

// start becomes the polygon header's start point; records follow it in drawing order.
struct Contour {
  std::pair<int32_t, int32_t> start;
  std::vector<Record> records;
};

// std::round rounds halves away from zero; out-of-range values saturate instead of overflowing the
// cast.
int32_t ToFixed(double v) {
  double r = std::round(v);
  if (r > 2147483647.0) return INT32_MAX;
  if (r < -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(r);
}

std::pair<int32_t, int32_t> ToFixedPoint(double x, double y) { return {ToFixed(x), ToFixed(y)}; }

struct Vec {
  double x;
  double y;
};
Vec Lerp(Vec a, Vec b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
// CubicAt and QuadAt evaluate the Bernstein form at parameter t.
Vec CubicAt(const Vec p[4], double t) {
  double s = 1 - t;
  return {s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
          s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y};
}
Vec QuadAt(Vec a, Vec b, Vec c, double t) {
  double s = 1 - t;
  return {s * s * a.x + 2 * s * t * b.x + t * t * c.x, s * s * a.y + 2 * s * t * b.y + t * t * c.y};
}

// The piece of a cubic between parameters t0 and t1.
void CubicPiece(const Vec p[4], double t0, double t1, Vec out[4]) {
  // Split at t1, keep the first part, then split that at t0 / t1.
  auto split_first = [](const Vec q[4], double t, Vec r[4]) {
    // De Casteljau split at t: this keeps the part from 0 to t (q0, ab, abc, point at t).
    Vec ab = Lerp(q[0], q[1], t), bc = Lerp(q[1], q[2], t), cd = Lerp(q[2], q[3], t);
    Vec abc = Lerp(ab, bc, t), bcd = Lerp(bc, cd, t);
    r[0] = q[0];
    r[1] = ab;
    r[2] = abc;
    r[3] = Lerp(abc, bcd, t);
  };
  // The same split keeping the part from t to 1.
  auto split_second = [](const Vec q[4], double t, Vec r[4]) {
    Vec ab = Lerp(q[0], q[1], t), bc = Lerp(q[1], q[2], t), cd = Lerp(q[2], q[3], t);
    Vec abc = Lerp(ab, bc, t), bcd = Lerp(bc, cd, t);
    r[0] = Lerp(abc, bcd, t);
    r[1] = bcd;
    r[2] = cd;
    r[3] = q[3];
  };
  Vec head[4];
  split_first(p, t1, head);
  if (t0 <= 0) {
    std::copy(head, head + 4, out);
  } else {
    // head covers 0..t1 rescaled to 0..1, so t0 becomes t0 / t1; for k = 1, n = 4 head is split at
    // 0.25 / 0.5 = 0.5. t1 is never 0 here.
    split_second(head, t0 / t1, out);
  }
}

// The control points of the quadratic spline that stands for a cubic (see
// FontFace::GetGlyphOutline): all but the end point are off the curve.
std::vector<Vec> CubicToQuadratic(const Vec p[4]) {
  std::vector<Vec> controls;
  for (int n = 1; n <= kMaxCubicPieces; ++n) {
    controls.clear();
    for (int k = 0; k < n; ++k) {
      Vec q[4];
      CubicPiece(p, double(k) / n, double(k + 1) / n, q);
      // A quadratic from q0 to q3 with control (3(q1 + q2) - (q0 + q3)) / 4 meets the cubic piece
      // at its midpoint: (q0 + 2c + q3) / 4 equals (q0 + 3q1 + 3q2 + q3) / 8.
      controls.push_back({(3 * (q[1].x + q[2].x) - (q[0].x + q[3].x)) / 4,
                          (3 * (q[1].y + q[2].y) - (q[0].y + q[3].y)) / 4});
    }
    double worst = 0;
    for (int k = 0; k < n; ++k) {
      // The segment ends are p0, p3 and the midpoints of neighbouring controls, exactly as a
      // reader applies the TrueType rule, so the error is measured on the curve as drawn.
      Vec a = k == 0 ? p[0] : Lerp(controls[k - 1], controls[k], 0.5);
      Vec c = k == n - 1 ? p[3] : Lerp(controls[k], controls[k + 1], 0.5);
      // Seven samples per segment are compared with the cubic at the matching overall parameter (k
      // + t) / n, not at the nearest point.
      for (int s = 1; s < 8; ++s) {
        double t = s / 8.0;
        Vec on_quad = QuadAt(a, controls[k], c, t);
        Vec on_cubic = CubicAt(p, (k + t) / n);
        worst = std::max(worst, std::hypot(on_quad.x - on_cubic.x, on_quad.y - on_cubic.y));
      }
    }
    // A straight cubic stops at n = 1 with a single control.
    if (worst <= kCubicTolerance) break;
  }
  return controls;
}

// Records of one contour whose points are already in 16.16 (as doubles).
// Answers false for a malformed tag sequence.
bool BuildContour(std::vector<Pt> pts, Contour& out) {
  const size_t n = pts.size();
  // The contour is rotated to begin on an on-curve point: tags conic, on, on give first_on = 1 and
  // q = on, on, conic.
  size_t first_on = n;
  for (size_t i = 0; i < n; ++i) {
    if (pts[i].tag == Tag::kOn) {
      first_on = i;
      break;
    }
  }
  std::vector<Pt> q;
  q.reserve(n + 1);
  // With no on-curve point only conic controls can close; the implied midpoint of last and first
  // is prepended, and the closing spline ends back at it through at().
  if (first_on == n) {
    // No point on the curve: start at the implied midpoint of the last and
    // first points (only a run of conic controls can close that way).
    for (const Pt& p : pts) {
      if (p.tag != Tag::kConic) return false;
    }
    q.push_back({(pts[n - 1].x + pts[0].x) / 2, (pts[n - 1].y + pts[0].y) / 2, Tag::kOn});
    q.insert(q.end(), pts.begin(), pts.end());
  } else {
    q.insert(q.end(), pts.begin() + std::ptrdiff_t(first_on), pts.end());
    q.insert(q.end(), pts.begin(), pts.begin() + std::ptrdiff_t(first_on));
  }
  const size_t m = q.size();
  out.start = ToFixedPoint(q[0].x, q[0].y);
  out.records.clear();
  Pt current = q[0];
  // at(m) answers q[0], so controls at the end of q close the contour onto the start point.
  auto at = [&](size_t i) -> const Pt& { return i < m ? q[i] : q[0]; };
  size_t i = 1;
  while (i < m) {
    if (q[i].tag == Tag::kOn) {
      Record line{TT_PRIM_LINE, {}};
      // Lines longer than 0xFFFF points are split; the next pass of the outer loop starts a new
      // line record.
      while (i < m && q[i].tag == Tag::kOn && line.points.size() < 0xFFFF) {
        line.points.push_back(ToFixedPoint(q[i].x, q[i].y));
        current = q[i];
        ++i;
      }
      out.records.push_back(std::move(line));
    } else if (q[i].tag == Tag::kConic) {
      Record spline{TT_PRIM_QSPLINE, {}};
      while (i < m && q[i].tag == Tag::kConic) {
        spline.points.push_back(ToFixedPoint(q[i].x, q[i].y));
        ++i;
      }
      const Pt& end = at(i);
      // A conic run must end at an on point (a cubic control there is malformed), and adding that
      // end must keep the count within uint16.
      if (end.tag != Tag::kOn || spline.points.size() >= 0xFFFF) return false;
      spline.points.push_back(ToFixedPoint(end.x, end.y));
      current = end;
      // When the end was the wrapped start, i already equals m and the loop ends.
      if (i < m) ++i;
      out.records.push_back(std::move(spline));
    } else {
      // A cubic needs two consecutive cubic controls followed by an on point, which may be the
      // wrapped start; i + 2 is at most m here.
      if (i + 1 >= m || q[i + 1].tag != Tag::kCubic) return false;
      const Pt& end = at(i + 2);
      if (end.tag != Tag::kOn) return false;
      // current is the last on-curve point reached, the cubic's start.
      Vec cubic[4] = {{current.x, current.y}, {q[i].x, q[i].y}, {q[i + 1].x, q[i + 1].y}, {end.x, end.y}};
      Record spline{TT_PRIM_QSPLINE, {}};
      for (const Vec& c : CubicToQuadratic(cubic)) spline.points.push_back(ToFixedPoint(c.x, c.y));
      spline.points.push_back(ToFixedPoint(end.x, end.y));
      current = end;
      i += 2;
      if (i < m) ++i;
      out.records.push_back(std::move(spline));
    }
  }
  return true;
}

void Put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// 16 header bytes plus 4 + 8 per point per record; one line record of 3 points gives 16 + 4 + 24 =
// 44. The writer uses this both for cb and the total, so they agree.
uint64_t ContourBytes(const Contour& c) {
  uint64_t bytes = kPolygonHeaderBytes;
  for (const Record& r : c.records) bytes += kPolyCurveHeaderBytes + uint64_t(kPointFxBytes) * r.points.size();
  return bytes;
}

// The identity's FIXED{0, 1} gives 65536 / 65536 = 1.0.
double FixedToDouble(FIXED f) { return FixedToInt32(f) / 65536.0; }

}  // namespace

bool ReadNativeOutline(const uint8_t* data, size_t size, std::vector<NativeOutlineContour>& out) {
  out.clear();
  // Contours collect locally and reach out only on success, so a failure leaves out empty; size 0
  // answers true with no contours.
  std::vector<NativeOutlineContour> contours;
  size_t pos = 0;
  while (pos < size) {
    if (data == nullptr || size - pos < kPolygonHeaderBytes) return false;
    uint32_t cb = Get32(data + pos);
    uint32_t type = Get32(data + pos + 4);
    // cb must cover its own header and stay inside the buffer; comparing with size - pos avoids
    // overflowing pos + cb.
    if (type != TT_POLYGON_TYPE || cb < kPolygonHeaderBytes || cb > size - pos) return false;
    NativeOutlineContour contour;
    contour.points.push_back({static_cast<int32_t>(Get32(data + pos + 8)),
                              static_cast<int32_t>(Get32(data + pos + 12)), true});
    size_t end = pos + cb;
    size_t at = pos + kPolygonHeaderBytes;
    while (at < end) {
      if (end - at < kPolyCurveHeaderBytes) return false;
      uint16_t record_type = Get16(data + at);
      uint16_t count = Get16(data + at + 2);
      if ((record_type != TT_PRIM_LINE && record_type != TT_PRIM_QSPLINE) || count == 0) return false;
      at += kPolyCurveHeaderBytes;
      // Dividing avoids overflow in count * 8: 20 bytes left and count 3 give 2 < 3, so false.
      if ((end - at) / kPointFxBytes < count) return false;
      for (uint16_t k = 0; k < count; ++k) {
        // Every line point is on the curve; in a spline record only the last one is.
        bool on = record_type == TT_PRIM_LINE || k + 1 == count;
        contour.points.push_back({static_cast<int32_t>(Get32(data + at)), static_cast<int32_t>(Get32(data + at + 4)), on});
        at += kPointFxBytes;
      }
    }
    contours.push_back(std::move(contour));
    pos = end;
  }
  out = std::move(contours);
  return true;
}

uint32_t FontFace::GetGlyphOutline(char32_t ch, uint32_t format, GLYPHMETRICS* metrics, uint32_t bufferSize,
                                   uint8_t* buffer, const MAT2* matrix) const {
  // GGO_UNHINTED is dropped; neither branch below reads it.
  const uint32_t base_format = format & ~GGO_UNHINTED;
  if (base_format == GGO_BITMAP) return GlyphBitmap(ch, metrics, bufferSize, buffer, matrix);
  if (base_format != GGO_NATIVE && base_format != GGO_METRICS) return GDI_ERROR;
  FontFaceData& d = *data_;
  // Before the outline is loaded: measuring may load into the same slot.
  const int32_t advance = Advance(ch);
  // FT_LOAD_NO_SCALE gives design units, which the scale lambda below converts.
  if (FT_Load_Glyph(d.face, d.GlyphIndex(ch), FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0) return GDI_ERROR;
  FT_GlyphSlot slot = d.face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return GDI_ERROR;
  FT_Outline& outline = slot->outline;
  if (d.oblique) {
    // Slants the design outline: x gains y times 0x366A / 65536 and y is unchanged, so points
    // above the baseline move right.
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
    FT_Outline_Transform(&outline, &shear);
  }
  if (d.embolden) {
    // The rendered widening, in font units.
    FT_Pos strength = static_cast<FT_Pos>(int64_t(d.bold_pixels) * d.units_per_em / d.ppem_x);
    FT_Outline_EmboldenXY(&outline, strength, 0);
  }
  // Reversing the point order flips each contour's direction; it is done for cubic faces and for
  // outlines FreeType flags as reverse fill.
  const bool reverse = d.cubic || (outline.flags & FT_OUTLINE_REVERSE_FILL) != 0;
  // The transform below runs only for a non-null matrix, so the identity here only fills unused
  // values.
  MAT2 m = matrix != nullptr ? *matrix : IdentityMat2();
  const double m11 = FixedToDouble(m.eM11), m12 = FixedToDouble(m.eM12);
  const double m21 = FixedToDouble(m.eM21), m22 = FixedToDouble(m.eM22);

  // Design units to 16.16 pixels, rounded half away from zero like the
  // integer form x * ppem * 65536 / unitsPerEm.
  auto scale = [&](FT_Pos v, int32_t ppem) -> double {
    // Real glyphs stay far inside this; a hostile one cannot overflow.
    int64_t units = std::clamp<int64_t>(v, -(int64_t(1) << 24), int64_t(1) << 24);
    // 1000 units at ppem 16 and 2048 units per em give 1000 * 16 * 65536 / 2048 = 512000, that is
    // 7.8125 pixels; the clamp keeps num within int64.
    int64_t num = units * ppem * 65536;
    int64_t den = d.units_per_em;
    int64_t q = num >= 0 ? (2 * num + den) / (2 * den) : -((-2 * num + den) / (2 * den));
    return static_cast<double>(q);
  };

  std::vector<Contour> contours;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool any = false;
  int first = 0;
  for (int c = 0; c < outline.n_contours; ++c) {
    int last = outline.contours[c];
    if (last < first || last >= outline.n_points) return GDI_ERROR;
    std::vector<Pt> pts;
    for (int k = first; k <= last; ++k) {
      double x = scale(outline.points[k].x, d.ppem_x);
      double y = scale(outline.points[k].y, d.ppem_y);
      // x' = m11 x + m21 y and y' = m12 x + m22 y, rounded to whole 16.16 units.
      if (matrix != nullptr) {
        double tx = m11 * x + m21 * y;
        double ty = m12 * x + m22 * y;
        x = std::round(tx);
        y = std::round(ty);
      }
      char tag = FT_CURVE_TAG(outline.tags[k]);
      pts.push_back({x, y, tag == FT_CURVE_TAG_ON ? Tag::kOn : tag == FT_CURVE_TAG_CONIC ? Tag::kConic : Tag::kCubic});
    }
    first = last + 1;
    // Contours of fewer than two points are dropped and count neither in bounds nor in output.
    if (pts.size() < 2) continue;
    if (reverse) std::reverse(pts.begin(), pts.end());
    // Bounds include off-curve controls, so the black box may exceed the drawn curve.
    for (const Pt& p : pts) {
      if (!any) {
        xmin = xmax = p.x;
        ymin = ymax = p.y;
        any = true;
      }
      xmin = std::min(xmin, p.x);
      xmax = std::max(xmax, p.x);
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    }
    Contour contour;
    // One malformed contour fails the whole call.
    if (!BuildContour(std::move(pts), contour)) return GDI_ERROR;
    contours.push_back(std::move(contour));
  }

  if (metrics != nullptr) {
    GLYPHMETRICS gm;
    if (any) {
      // xmin 1.25 and xmax 6.5 pixels give left 1, right 7 and gmBlackBoxX 6; the origin is the
      // upper-left corner, y up.
      double left = std::floor(xmin / 65536.0), right = std::ceil(xmax / 65536.0);
      double bottom = std::floor(ymin / 65536.0), top = std::ceil(ymax / 65536.0);
      gm.gmBlackBoxX = static_cast<uint32_t>(std::max(1.0, right - left));
      gm.gmBlackBoxY = static_cast<uint32_t>(std::max(1.0, top - bottom));
      gm.gmptGlyphOrigin = {static_cast<int32_t>(left), static_cast<int32_t>(top)};
    } else {
      // Without points the box is 1 x 1 and the origin keeps GLYPHMETRICS's default.
      gm.gmBlackBoxX = 1;
      gm.gmBlackBoxY = 1;
    }
    gm.gmCellIncX = static_cast<int16_t>(std::clamp<int32_t>(advance, INT16_MIN, INT16_MAX));
    gm.gmCellIncY = 0;
    *metrics = gm;
  }
  // GGO_METRICS answers 1 and never touches the buffer.
  if (base_format == GGO_METRICS) return 1;

  uint64_t needed = 0;
  for (const Contour& c : contours) needed += ContourBytes(c);
  // The cap keeps the size in uint32 and away from GDI_ERROR.
  if (needed > 0xFFFFFFF0u) return GDI_ERROR;
  // A null buffer or zero size is a size query.
  if (buffer == nullptr || bufferSize == 0) return static_cast<uint32_t>(needed);
  if (bufferSize < needed) return GDI_ERROR;

  uint8_t* p = buffer;
  for (const Contour& c : contours) {
    // Coordinates are written as the int32's two's-complement bits, which the reader casts back.
    Put32(p, static_cast<uint32_t>(ContourBytes(c)));
    Put32(p + 4, TT_POLYGON_TYPE);
    Put32(p + 8, static_cast<uint32_t>(c.start.first));
    Put32(p + 12, static_cast<uint32_t>(c.start.second));
    p += kPolygonHeaderBytes;
    for (const Record& r : c.records) {
      Put16(p, r.type);
      Put16(p + 2, static_cast<uint16_t>(r.points.size()));
      p += kPolyCurveHeaderBytes;
      for (const auto& pt : r.points) {
        Put32(p, static_cast<uint32_t>(pt.first));
        Put32(p + 4, static_cast<uint32_t>(pt.second));
        p += kPointFxBytes;
      }
    }
  }
  return static_cast<uint32_t>(needed);
}

uint32_t FontFace::GlyphBitmap(char32_t ch, GLYPHMETRICS* metrics, uint32_t bufferSize, uint8_t* buffer,
                               const MAT2* matrix) const {
  FontFaceData& d = *data_;
  // Before the glyph is loaded: measuring may load into the same slot.
  const int32_t advance = Advance(ch);
  if (!d.LoadScaled(ch, true)) return GDI_ERROR;
  FT_GlyphSlot slot = d.face->glyph;
  if (matrix != nullptr) {
    // FT_Matrix order is xx, xy, yx, yy, so eM21 lands in xy and x' = eM11 x + eM21 y, the same
    // mapping as the outline path.
    FT_Matrix m{FixedToInt32(matrix->eM11), FixedToInt32(matrix->eM21), FixedToInt32(matrix->eM12),
                FixedToInt32(matrix->eM22)};
    FT_Outline_Transform(&slot->outline, &m);
  }
  uint32_t width = 0, rows = 0;
  int32_t left = 0, top = 0;
  // An empty outline skips rendering and leaves a 0 x 0 bitmap at origin 0, 0.
  if (slot->outline.n_points > 0) {
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0 || slot->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
      return GDI_ERROR;
    }
    width = slot->bitmap.width;
    rows = slot->bitmap.rows;
    left = slot->bitmap_left;
    top = slot->bitmap_top;
  }
  // A zero in either dimension zeroes both, so needed becomes 0.
  if (width == 0 || rows == 0) width = rows = 0;
  if (metrics != nullptr) {
    GLYPHMETRICS gm;
    gm.gmBlackBoxX = std::max<uint32_t>(1, width);
    gm.gmBlackBoxY = std::max<uint32_t>(1, rows);
    gm.gmptGlyphOrigin = {left, top};
    gm.gmCellIncX = static_cast<int16_t>(std::clamp<int32_t>(advance, INT16_MIN, INT16_MAX));
    *metrics = gm;
  }
  // Rows are padded to 32 bits: width 10 gives pitch 4 while row_bytes is 2.
  const uint64_t pitch = (uint64_t(width) + 31) / 32 * 4;
  const uint64_t needed = pitch * rows;
  if (needed > 0xFFFFFFF0u) return GDI_ERROR;
  if (buffer == nullptr || bufferSize == 0) return static_cast<uint32_t>(needed);
  if (bufferSize < needed) return GDI_ERROR;
  const FT_Bitmap& bitmap = slot->bitmap;
  const uint64_t row_bytes = (uint64_t(width) + 7) / 8;
  // A negative pitch is taken as rows stored bottom-up, so the source row index is flipped to
  // write top-down.
  const uint64_t source_pitch = bitmap.pitch < 0 ? uint64_t(-int64_t(bitmap.pitch)) : uint64_t(bitmap.pitch);
  // Zeroing first clears each row's padding past row_bytes.
  std::memset(buffer, 0, static_cast<size_t>(needed));
  for (uint32_t y = 0; y < rows; ++y) {
    const unsigned char* src = bitmap.buffer + (bitmap.pitch < 0 ? rows - 1 - y : y) * source_pitch;
    // Width 10 leaves 2 bits in the last byte: 0xFF00 >> 2 truncates to 0xC0, keeping the two
    // leading bits.
    std::memcpy(buffer + y * pitch, src, static_cast<size_t>(row_bytes));
    // FreeType leaves the bits past the width clear; make sure of it.
    if (width % 8 != 0) buffer[y * pitch + row_bytes - 1] &= static_cast<uint8_t>(0xFF00 >> (width % 8));
  }
  return static_cast<uint32_t>(needed);
}
