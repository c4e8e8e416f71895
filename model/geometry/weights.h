// Which master of a glyph is used and where it lands on the screen.
//
// WEIGHTVECTOR says which master is taken, or how the masters are blended:
// a plain weighted sum, never normalised, rounded by the rule of
// model/geometry/rounding.h (halves toward negative infinity). Every view
// holds one, and every one-master copy of a multiple-master record takes one.
//
// SCALEMAP maps font units to screen pixels and back:
// screen = round(design * scale) + origin.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/geometry/rect.h"

class BYTESTREAM;
class READ_CURSOR;

class WEIGHTVECTOR {
 public:
  static constexpr int32_t kMaxMasters = 16;

  int32_t count;             // masters the weights apply to, 1 to 16
  double x[kMaxMasters];     // weights for x (and every value that is not a y)
  double y[kMaxMasters];     // weights for y

  // One master, master 0 taken.
  WEIGHTVECTOR();
  // count masters, master 0 taken.
  explicit WEIGHTVECTOR(int32_t count);

  // All weights 0, then both weights of master (0 to 15) 1.0.
  void SetSingleMaster(int32_t master);
  // Each of the first count masters gets 1.0 / count; answers count.
  int32_t SetEqual();
  // 1 when the counts and the first count weights of both axes are equal.
  int32_t Equals(const WEIGHTVECTOR& other) const;
  // Takes all 32 weights and the count of other; answers the count, or 0 and
  // changes nothing when there is no other.
  int32_t Copy(const WEIGHTVECTOR* other);
  // 0 when some x weight of the first count masters lies strictly between
  // 0 and 1 (a real blend), else 1.
  int32_t IsPure() const;

  // Weighted sums over the first count masters; value i is read stride bytes
  // after value i - 1. The integer forms round the double sum.
  int32_t BlendX(const int16_t* values, int32_t stride) const;
  int32_t BlendY(const int16_t* values, int32_t stride) const;
  int32_t BlendLongX(const int32_t* values, int32_t stride) const;
  int32_t BlendLongY(const int32_t* values, int32_t stride) const;
  double BlendDouble(const double* values, int32_t stride) const;
  double BlendDoubleY(const double* values, int32_t stride) const;
  // One point per master in; the blend, each coordinate stored in 16 bits.
  SHORTPOINT BlendPoint(const SHORTPOINT* points) const;
  __POINT<int32_t, int32_t> BlendLongPoint(const __POINT<int32_t, int32_t>* points) const;

  // The count, then each x weight times 100000000 truncated toward zero
  // (the y weights are not stored).
  void Write(BYTESTREAM& stream) const;
  // Reads what Write stores into both axes; the weights from count on keep
  // their values. A count outside 1..16, one the stream cannot hold, or a
  // truncated stream answers false and leaves the vector as it was.
  bool Read(READ_CURSOR& cursor);
  bool Read(BYTESTREAM& stream);
};

struct SCALEMAP {
  int32_t originX = 0;   // screen position of the design origin
  int32_t originY = 0;
  double scaleX = 1.0;   // pixels per font unit, negative to turn an axis over; never 0
  double scaleY = 1.0;

  // The identity.
  SCALEMAP() = default;

  // round(v * scale) + origin. Results beyond the 32-bit range saturate before
  // the origin is added, and the sum wraps at 32 bits.
  int32_t ToScreenX(int32_t x) const;
  int32_t ToScreenY(int32_t y) const;
  // round((v - origin) / scale).
  int32_t ToDesignX(int32_t x) const;
  int32_t ToDesignY(int32_t y) const;
  __POINT<int32_t, int32_t> ToScreen(int32_t x, int32_t y) const;
  __POINT<int32_t, int32_t> ToDesign(int32_t x, int32_t y) const;
  // Each coordinate stored in 16 bits.
  SHORTPOINT ToScreenShort(const SHORTPOINT& p) const;
  SHORTPOINT ToDesignShort(const SHORTPOINT& p) const;
  // Maps in place the points of an array; only the low 16 bits of count,
  // unsigned, are taken.
  void ArrayToScreen(SHORTPOINT* points, int32_t count) const;
  void ArrayToDesign(SHORTPOINT* points, int32_t count) const;

  // Puts the design rectangle source into the screen rectangle target (see
  // model/geometry/view_fit.cpp). keepAspect: both scales become the smaller
  // in absolute value. flags: 0x40 does not limit the scales to 0.001..7.0;
  // the low four bits place horizontally (1 right edges meet, 2 centred,
  // else left edges meet), bits 4-7 vertically (0x20 centred, else bottoms
  // meet). flip: design y up, screen y down. sameScale: the x scale is the
  // y scale. zoom multiplies both scales at the end.
  void Fit(const LONGRECT& target, const LONGRECT& source, int32_t keepAspect, int32_t flags,
           int32_t flip, int32_t sameScale, double zoom);
};
