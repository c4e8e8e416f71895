// The dots the anti-aliased strokes plot: those of a sub-pixel line
// (LineDots), walked by the canvas and, for the rows of one band, by the
// banded mix list; and those of curve walks in a compact form (PACKED_DOTS),
// kept between paints by the curve walk and copied into the banded mix
// list, which replays them band by band.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

// The steps of a sub-pixel line worth walking: those whose pixels along
// the major axis lie in lo..hi of that axis. Steps outside would be plotted
// where no pixel of the buffer can take them.
struct DOT_RANGE {
  int64_t loX, hiX, loY, hiY;
  bool steps;  // false: only the end point is plotted (no pixels to walk)
};

// Every step, for a walk whose dots are kept for buffers yet unknown.
inline constexpr DOT_RANGE kEveryStep{INT64_MIN, INT64_MAX, INT64_MIN, INT64_MAX, true};

// The dots of the sub-pixel line from a to b, in sub-pixel units: one on
// each pixel boundary of the major axis, then the end point with coverage
// by the rest of the last step. plot(x, y, coverage) takes each in order.
template <class Plot>
void LineDots(int64_t ax, int64_t ay, int64_t bx, int64_t by, int32_t s, const DOT_RANGE& range, Plot&& plot) {
  int64_t dx = bx - ax, dy = by - ay;
  if (dx == 0 && dy == 0) {
    plot(bx, by, 255);
    return;
  }
  bool xMajor = std::llabs(dx) >= std::llabs(dy);
  int64_t aMaj = xMajor ? ax : ay, aMin = xMajor ? ay : ax;
  int64_t bMaj = xMajor ? bx : by;
  int64_t dMaj = xMajor ? dx : dy, dMin = xMajor ? dy : dx;
  double k = double(dMin) / double(dMaj);
  bool forward = dMaj > 0;
  int64_t first = forward ? aMaj / s + 1 : aMaj / s;
  int64_t last = forward ? bMaj / s : bMaj / s + 1;
  if (forward ? first > last : first < last) {
    plot(bx, by, 255);
    return;
  }
  int64_t lo = xMajor ? range.loX : range.loY;
  int64_t hi = xMajor ? range.hiX : range.hiY;
  int64_t from = forward ? std::max(first, lo) : std::min(first, hi);
  int64_t to = forward ? std::min(last, hi) : std::max(last, lo);
  int64_t step = forward ? 1 : -1;
  if (range.steps && (forward ? from <= to : from >= to)) {
    for (int64_t i = from;; i += step) {
      double minor = std::ceil(double(aMin) + k * double(s * i - aMaj) - 0.5);
      int64_t m = static_cast<int64_t>(std::clamp(minor, -9.0e15, 9.0e15));
      if (xMajor)
        plot(s * i, m, 255);
      else
        plot(m, s * i, 255);
      if (i == to) break;
    }
  }
  int64_t rest = forward ? bMaj - s * last : s * last - bMaj;
  plot(bx, by, static_cast<int32_t>(rest * 160 / s));
}


// The dots of curve walks, packed one curve after another: the first dot of
// a curve, and any whose coverage is not full or whose step from the one
// before leaves -127..127, as an escape byte and x, y, coverage (int32
// each); the others as the two step bytes. The block only grows: it is
// reused from paint to paint. The least and greatest y of the current
// curve's dots are kept beside it, so that a replay knows which rows it can
// reach without reading the dots.
class PACKED_DOTS {
 public:
  static constexpr size_t kMaxCurveBytes = size_t(1) << 20;
  static constexpr int8_t kEscape = -128;

  // Starts the dots of a new curve.
  void Begin() {
    start_ = used_;
    recording_ = true;
    first_ = true;
    top_ = INT32_MAX;
    bottom_ = INT32_MIN;
  }
  bool Recording() const { return recording_; }
  // Drops the dots of this curve kept so far and keeps no more of them.
  void Abandon() {
    if (!recording_) return;
    used_ = start_;
    recording_ = false;
  }
  void Add(int64_t x, int64_t y, int32_t k) {
    if (!recording_) return;
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX ||
        used_ - start_ > kMaxCurveBytes - 16) {
      Abandon();
      return;
    }
    uint8_t* q = Room(16);
    const int64_t dx = x - lastX_, dy = y - lastY_;
    if (!first_ && k == 255 && dx >= -127 && dx <= 127 && dy >= -127 && dy <= 127) {
      q[0] = uint8_t(int8_t(dx));
      q[1] = uint8_t(int8_t(dy));
      used_ += 2;
    } else {
      const int32_t v[3] = {int32_t(x), int32_t(y), k};
      q[0] = uint8_t(kEscape);
      std::memcpy(q + 1, v, sizeof v);
      used_ += 1 + sizeof v;
    }
    lastX_ = x;
    lastY_ = y;
    first_ = false;
    top_ = std::min(top_, int32_t(y));
    bottom_ = std::max(bottom_, int32_t(y));
  }
  // Ends the curve: its bytes start at Start() and are Used() - Start() long.
  void End() { recording_ = false; }
  // Copies a curve packed elsewhere, whose dots' y lie in top..bottom, in as
  // one more curve.
  void Append(const uint8_t* bytes, size_t size, int32_t top, int32_t bottom) {
    start_ = used_;
    if (size != 0) std::memcpy(Room(size), bytes, size);
    used_ += size;
    recording_ = false;
    top_ = top;
    bottom_ = bottom;
  }
  size_t Start() const { return start_; }
  size_t Used() const { return used_; }
  // The least and greatest y of the current curve's dots (top above bottom
  // when it has none).
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return bottom_; }
  const uint8_t* Data() const { return bytes_.data(); }
  void Clear() {
    used_ = 0;
    recording_ = false;
  }

  // Plots the dots of bytes[0, size) through plot(x, y, coverage).
  template <class Plot>
  [[gnu::always_inline]] static void Replay(const uint8_t* p, size_t size, Plot&& plot) {
    const uint8_t* end = p + size;
    int64_t x = 0, y = 0;
    while (p < end) {
      const int8_t dx = int8_t(p[0]);
      if (dx == kEscape) [[unlikely]] {
        int32_t v[3];
        std::memcpy(v, p + 1, sizeof v);
        p += 1 + sizeof v;
        x = v[0];
        y = v[1];
        plot(x, y, v[2]);
      } else {
        x += dx;
        y += int8_t(p[1]);
        p += 2;
        plot(x, y, 255);
      }
    }
  }

 private:
  // At least n free bytes, grown in large blocks.
  uint8_t* Room(size_t n) {
    if (bytes_.size() - used_ < n)
      bytes_.resize(std::max({2 * bytes_.size(), used_ + n, size_t(1) << 16}));
    return bytes_.data() + used_;
  }

  std::vector<uint8_t> bytes_;  // its size is the room; used_ bytes are filled
  size_t used_ = 0;
  size_t start_ = 0;
  bool recording_ = false;
  bool first_ = true;
  int64_t lastX_ = 0, lastY_ = 0;
  int32_t top_ = INT32_MAX, bottom_ = INT32_MIN;
};
