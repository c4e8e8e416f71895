/*
 * Blends per-master values with a weight vector and maps font units to screen pixels and back.
 * WEIGHTVECTOR reads value i at byte offset i times stride and sums it times its weight, using
 * only the first count weights clamped to the sixteen stored slots; the integer forms then round
 * that sum. Write stores each x weight as an integer in units of 1e-8, and Read parses into a
 * local array, committing only when every value was read. SCALEMAP adds the origin in unsigned
 * arithmetic so that overflow wraps, and maps back by subtracting the origin in 64 bits before
 * dividing by the scale.
 */
#include "model/geometry/weights.h"

#include <cmath>
#include <cstring>

#include "model/geometry/rounding.h"
#include "model/base/bytestream.h"
#include "model/base/read_cursor.h"

namespace {

constexpr double kWeightUnit = 100000000.0;

// Value i of a strided run of values, read without assuming alignment.
template <class T>
T ValueAt(const T* values, int32_t stride, int32_t i) {
  T v;
  // The offset is formed in 64 bits so that i times stride cannot overflow 32 bits; memcpy lets
  // values sit at odd offsets inside packed records.
  std::memcpy(&v, reinterpret_cast<const unsigned char*>(values) + int64_t(i) * stride, sizeof v);
  return v;
}

template <class T>
double WeightedSum(const T* values, int32_t stride, const double* weights, int32_t count) {
  double sum = 0.0;
  for (int32_t i = 0; i < count; i++) sum += double(ValueAt(values, stride, i)) * weights[i];
  return sum;
}

// The masters that take part in a blend: count, kept inside the arrays.
int32_t Masters(int32_t count) {
  if (count < 0) return 0;
  // A negative count blends nothing, and a count above 16 blends only the 16 stored weights.
  return count > WEIGHTVECTOR::kMaxMasters ? WEIGHTVECTOR::kMaxMasters : count;
}

// round(v * scale) + origin, the sum wrapping at 32 bits.
int32_t MapToScreen(int32_t v, double scale, int32_t origin) {
  // Adding as uint32_t makes overflow wrap rather than be undefined: a rounded product of
  // 2147483647 plus origin 1 gives -2147483648.
  return int32_t(uint32_t(RoundToInt(double(v) * scale)) + uint32_t(origin));
}

int32_t MapToDesign(int32_t v, double scale, int32_t origin) {
  // The subtraction is done in 64 bits, so v - origin cannot overflow before the division.
  return RoundToInt(double(int64_t(v) - origin) / scale);
}

}  // namespace

// WEIGHTVECTOR

WEIGHTVECTOR::WEIGHTVECTOR() : count(1) { SetSingleMaster(0); }

WEIGHTVECTOR::WEIGHTVECTOR(int32_t count) : count(count) { SetSingleMaster(0); }

void WEIGHTVECTOR::SetSingleMaster(int32_t master) {
  for (int32_t i = 0; i < kMaxMasters; i++) x[i] = y[i] = 0.0;
  // A master outside 0..15 leaves every weight 0, so every blend then gives 0.
  if (master >= 0 && master < kMaxMasters) x[master] = y[master] = 1.0;
}

int32_t WEIGHTVECTOR::SetEqual() {
  int32_t n = Masters(count);
  // Divides by count, not by the clamped n: count 4 gives 0.25 in each of the first four slots;
  // slots from n on keep their values.
  for (int32_t i = 0; i < n; i++) x[i] = y[i] = 1.0 / count;
  return count;
}

int32_t WEIGHTVECTOR::Equals(const WEIGHTVECTOR& other) const {
  if (count != other.count) return 0;
  // Weights past the first count masters are ignored, so vectors that differ only there compare
  // equal.
  for (int32_t i = 0; i < Masters(count); i++)
    if (x[i] != other.x[i] || y[i] != other.y[i]) return 0;
  return 1;
}

int32_t WEIGHTVECTOR::Copy(const WEIGHTVECTOR* other) {
  if (other == nullptr) return 0;
  *this = *other;
  return count;
}

int32_t WEIGHTVECTOR::IsPure() const {
  for (int32_t i = 0; i < Masters(count); i++)
    if (x[i] > 0.0 && x[i] < 1.0) return 0;
  return 1;
}

int32_t WEIGHTVECTOR::BlendX(const int16_t* values, int32_t stride) const {
  return RoundToInt(WeightedSum(values, stride, x, Masters(count)));
}

int32_t WEIGHTVECTOR::BlendY(const int16_t* values, int32_t stride) const {
  return RoundToInt(WeightedSum(values, stride, y, Masters(count)));
}

int32_t WEIGHTVECTOR::BlendLongX(const int32_t* values, int32_t stride) const {
  return RoundToInt(WeightedSum(values, stride, x, Masters(count)));
}

int32_t WEIGHTVECTOR::BlendLongY(const int32_t* values, int32_t stride) const {
  return RoundToInt(WeightedSum(values, stride, y, Masters(count)));
}

double WEIGHTVECTOR::BlendDouble(const double* values, int32_t stride) const {
  return WeightedSum(values, stride, x, Masters(count));
}

double WEIGHTVECTOR::BlendDoubleY(const double* values, int32_t stride) const {
  return WeightedSum(values, stride, y, Masters(count));
}

SHORTPOINT WEIGHTVECTOR::BlendPoint(const SHORTPOINT* points) const {
  // The stride passed is a whole point, so consecutive values are the x (or y) of consecutive
  // master points; the assert keeps that stride at 4 bytes.
  static_assert(sizeof(SHORTPOINT) == 4);
  return {BlendX(&points[0].x, sizeof(SHORTPOINT)), BlendY(&points[0].y, sizeof(SHORTPOINT))};
}

__POINT<int32_t, int32_t> WEIGHTVECTOR::BlendLongPoint(
    const __POINT<int32_t, int32_t>* points) const {
  static_assert(sizeof(__POINT<int32_t, int32_t>) == 8);
  return {BlendLongX(&points[0].x, 8), BlendLongY(&points[0].y, 8)};
}

void WEIGHTVECTOR::Write(BYTESTREAM& stream) const {
  stream.WriteInt(count);
  for (int32_t i = 0; i < Masters(count); i++) {
    // Truncated toward zero; a product within a hair of a whole number is
    // that number, so a weight read from a stream writes back unchanged
    // (n / 1e8 * 1e8 can fall just below n).
    const double v = x[i] * kWeightUnit;
    // For a weight of 0.3, v can come out as 29999999.999999996; nearest is 30000000 and lies
    // within 1e-6, so 30000000 is written instead of 29999999.
    const double nearest = std::round(v);
    stream.WriteInt(TruncateToInt(std::fabs(v - nearest) < 1e-6 ? nearest : std::trunc(v)));
  }
}

bool WEIGHTVECTOR::Read(BYTESTREAM& stream) {
  READ_CURSOR cursor(stream);
  return Read(cursor);
}

bool WEIGHTVECTOR::Read(READ_CURSOR& c) {
  BYTESTREAM& stream = c.stream;
  const int32_t at = c.Mark();
  // Every weight takes at least one byte.
  int32_t n = c.ReadCount(kReasonWeightCount, 1, kMaxMasters);
  if (stream.IsOverrun()) return false;
  // ReadCount bounds n by 16 and by the bytes left; a count below 1 fails at the count's own mark.
  if (n < 1) return c.Fail(kReasonWeightCount, at);
  int32_t raw[kMaxMasters];
  // The raw weights go into a local array; count and weights change only after Check confirms
  // every int was read.
  for (int32_t i = 0; i < n; i++) raw[i] = stream.ReadInt();
  if (!c.Check(kReasonWeights, at)) return false;
  count = n;
  // Both axes get the same value, since only x weights are stored.
  for (int32_t i = 0; i < n; i++) x[i] = y[i] = raw[i] / kWeightUnit;
  return true;
}

// SCALEMAP

int32_t SCALEMAP::ToScreenX(int32_t x) const { return MapToScreen(x, scaleX, originX); }

int32_t SCALEMAP::ToScreenY(int32_t y) const { return MapToScreen(y, scaleY, originY); }

int32_t SCALEMAP::ToDesignX(int32_t x) const { return MapToDesign(x, scaleX, originX); }

int32_t SCALEMAP::ToDesignY(int32_t y) const { return MapToDesign(y, scaleY, originY); }

__POINT<int32_t, int32_t> SCALEMAP::ToScreen(int32_t x, int32_t y) const {
  return {ToScreenX(x), ToScreenY(y)};
}

__POINT<int32_t, int32_t> SCALEMAP::ToDesign(int32_t x, int32_t y) const {
  return {ToDesignX(x), ToDesignY(y)};
}

SHORTPOINT SCALEMAP::ToScreenShort(const SHORTPOINT& p) const {
  return {ToScreenX(p.x), ToScreenY(p.y)};
}

SHORTPOINT SCALEMAP::ToDesignShort(const SHORTPOINT& p) const {
  return {ToDesignX(p.x), ToDesignY(p.y)};
}

void SCALEMAP::ArrayToScreen(SHORTPOINT* points, int32_t count) const {
  // Only the low 16 bits of count are used, unsigned: count 65537 maps one point and count -1 maps
  // 65535.
  uint16_t n = uint16_t(count);
  for (uint16_t i = 0; i < n; i++) points[i] = ToScreenShort(points[i]);
}

void SCALEMAP::ArrayToDesign(SHORTPOINT* points, int32_t count) const {
  uint16_t n = uint16_t(count);
  for (uint16_t i = 0; i < n; i++) points[i] = ToDesignShort(points[i]);
}
