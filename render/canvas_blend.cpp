// The anti-aliased half of the canvas: the 32-bit pixel buffer, mixing
// colours into it or into the DC, sub-pixel lines, Wu's lines, the curve
// walk and grey images.
//
// Coordinates are 32-bit and every product is formed in 64 bits; lines are
// clipped to the buffer (or the DC's clip box) along their major axis before
// they are walked, which leaves the pixels inside unchanged.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "model/geometry/curve.h"
#include "model/geometry/rounding.h"
#include "model/options/options.h"
#include "render/canvas.h"
#include "render/pixel_mix.h"
#include "render/band_threads.h"
#include "render/walk_dots.h"
#include "render/plot_list.h"

// The curves a stroke walks, in sub-pixel units, and the steps a pixel of
// each (see WalkCurvesAhead).
struct WALK_LIST {
  std::vector<CURVE> curves;
  std::vector<int32_t> scales;
};

namespace {

int64_t FloorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// BlendPixel's mix of one pixel already known to lie in the buffer, the
// colour spread into lanes (pixel_mix.h).
inline void MixPixel(uint8_t* p, uint32_t coverage, uint64_t lanes) {
  if (coverage != 0) MixLanes(p, coverage, lanes);
}

// Beyond this many sub-pixel units a coordinate leaves the integer curve
// code's range; such curves are drawn as flattened lines instead.
constexpr int64_t kWalkLimit = int64_t(1) << 26;

// Retries of the curve walk's step control before the piece is finished
// with a straight sub-pixel line.
constexpr int32_t kMaxRetries = 64;

// The pixel block of the last canvas that let its buffer go, for the next
// canvas: a fresh block of a screen's size costs a page fault per page on
// its first touch, on every paint.
struct PASSED_PIXELS {
  std::mutex lock;
  std::unique_ptr<uint8_t[]> block;
  uint32_t size = 0;
};
PASSED_PIXELS& PassedPixels() {
  static PASSED_PIXELS passed;
  return passed;
}

// Buffers of at least this many bytes note their mixes (plot_list.h); in
// smaller ones, which the caches hold, the mixes go straight in.
constexpr uint32_t kNoteMixesBytes = 1u << 20;

// The mix list of the last canvas that let its buffer go, with its chunks,
// for the next large buffer.
struct PASSED_PLOTS {
  std::mutex lock;
  std::unique_ptr<PLOT_LIST> list;
};
PASSED_PLOTS& PassedPlots() {
  static PASSED_PLOTS passed;
  return passed;
}

// The dots of the walk along one monotonic piece of a curve, in sub-pixel
// units: a step of about one pixel along the major axis at a time, the step
// of the parameter adjusted until the rounded point lands one pixel on.
// A piece whose step control finds no step is finished by line(from, to).
template <class Plot, class Line>
void CubicDots(const CURVE& piece, int32_t s, Plot&& plot, Line&& line) {
  const LPOINT p3 = piece.p3;
  int64_t length = static_cast<int64_t>(piece.ControlPolygonLength());
  if (length / s == 0) return;
  if (length / s == 1) {
    plot(p3.x, p3.y, 255);
    return;
  }
  double t = 0, dt = double(s) / double(length);
  int64_t px = piece.p0.x, py = piece.p0.y;
  int32_t retries = 0;
  // The piece kept in locals (the plots store through byte pointers, which
  // would have it read again after each), and s / m for the three steps m
  // taken: the same correctly rounded quotients, without a division a dot.
  const CURVE at = piece;
  const double toStep[3] = {s > 1 ? double(s) / double(s - 1) : 0.0, 1.0, double(s) / double(s + 1)};
  while (t < 1) {
    DPOINT c = at.PointAt(t + dt);
    int64_t dx = int64_t(RoundToInt(c.x)) - px, dy = int64_t(RoundToInt(c.y)) - py;
    int64_t m = std::max(std::llabs(dx), std::llabs(dy));
    if (m == 0 || m < s - 1 || m > s + 1) {
      if (++retries > kMaxRetries) {
        // The step control found no step on this piece: finish it straight.
        line(px, py, int64_t(p3.x), int64_t(p3.y));
        return;
      }
      dt = m > s + 1 ? dt / 2 : dt * 1.5;
      continue;
    }
    retries = 0;
    bool xMajor = std::llabs(dx) >= std::llabs(dy);
    if (m == s) {
      // f is 1: every product below is exact.
      px += dx;
      py += dy;
    } else {
      const double f = toStep[m - s + 1];
      dt *= f;
      px += RoundToInt(double(dx) * f);
      py += RoundToInt(double(dy) * f);
    }
    t += dt;
    int64_t gap = xMajor ? std::llabs(px - p3.x) : std::llabs(py - p3.y);
    if (gap < s / 8) {
      px = p3.x;
      py = p3.y;
      t = 1;
    }
    plot(px, py, 255);
  }
}

// The dots of recently walked curves, by the curve's sub-pixel points and
// the steps a pixel. The dots of a curve depend on nothing else, so a
// repaint of an unchanged outline replays them in the same order instead of
// walking again; a changed or moved curve is a new key. Bounded: when full
// it is emptied (its blocks kept) and fills again.
//
// The curves are listed in the order they were kept, which is the order a
// repaint asks for them; an open-addressed table of slots (a piece of the
// key's hash and the place in the list) finds them.
class WALK_MEMO {
 public:
  struct KEY {
    int32_t v[9];
    bool operator==(const KEY& o) const { return std::memcmp(v, o.v, sizeof v) == 0; }
  };
  // The dots' bytes and the least and greatest y among them.
  struct SPAN {
    uint32_t at, size;
    int32_t top, bottom;
  };

  static constexpr size_t kMaxBytes = size_t(16) << 20;
  static constexpr size_t kMaxCurves = size_t(1) << 18;

  static KEY KeyOf(const CURVE& c, int32_t s) {
    return KEY{{c.p0.x, c.p0.y, c.p1.x, c.p1.y, c.p2.x, c.p2.y, c.p3.x, c.p3.y, s}};
  }

  const SPAN* Find(const KEY& key) const {
    // A repaint asks for the curves in the order they were kept: the entry
    // after the last one found is tried first, in turn through the list,
    // without a trip to a random slot. (No key is listed twice.)
    if (next_ < entries_.size() && entries_[next_].key == key) return &entries_[next_++].span;
    if (slots_.empty()) return nullptr;
    const uint64_t h = Hash(key);
    const uint32_t tag = uint32_t(h >> 32);
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
      const SLOT& slot = slots_[i];
      if (slot.entry == 0) return nullptr;
      if (slot.tag == tag && entries_[slot.entry - 1].key == key) {
        next_ = slot.entry;
        return &entries_[slot.entry - 1].span;
      }
    }
  }

  // The packed dots of a kept curve.
  const uint8_t* Bytes(const SPAN& span) const { return dots_.Data() + span.at; }
  // Plots a kept curve's dots through plot(x, y, coverage).
  template <class Plot>
  void Replay(const SPAN& span, Plot&& plot) const {
    PACKED_DOTS::Replay(dots_.Data() + span.at, span.size, plot);
  }

  // Starts keeping the dots of a new curve.
  void Begin() {
    MakeRoom();
    dots_.Begin();
  }
  bool Recording() const { return dots_.Recording(); }
  // Stops keeping the dots of this curve; those kept so far are dropped.
  void Abandon() { dots_.Abandon(); }
  void Add(int64_t x, int64_t y, int32_t k) { dots_.Add(x, y, k); }
  // Keeps the curve's dots under key.
  void End(const KEY& key) {
    if (!dots_.Recording()) return;
    dots_.End();
    Index(key);
  }
  // Keeps dots packed elsewhere (at most a curve's limit), whose y lie in
  // top..bottom, under key.
  void Keep(const KEY& key, const uint8_t* bytes, size_t size, int32_t top, int32_t bottom) {
    MakeRoom();
    dots_.Append(bytes, size, top, bottom);
    Index(key);
  }
  void Clear() {
    entries_.clear();
    next_ = 0;
    std::fill(slots_.begin(), slots_.end(), SLOT{0, 0});
    dots_.Clear();
    generation_++;
  }
  size_t Curves() const { return entries_.size(); }
  // Changes whenever kept walks are dropped.
  uint64_t Generation() const { return generation_; }

 private:
  struct SLOT {
    uint32_t tag;
    uint32_t entry;  // 1 + the place in entries_; 0: empty
  };
  struct ENTRY {
    KEY key;
    SPAN span;
  };

  static uint64_t Hash(const KEY& k) {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int32_t x : k.v) h = (h ^ uint32_t(x)) * 0xFF51AFD7ED558CCDull;
    return h ^ (h >> 29);
  }
  void MakeRoom() {
    if (dots_.Used() > kMaxBytes - PACKED_DOTS::kMaxCurveBytes || entries_.size() >= kMaxCurves) Clear();
  }
  // Puts entry e (0-based), whose key no other entry has, in a free slot.
  void Slot(uint32_t e) {
    const uint64_t h = Hash(entries_[e].key);
    const uint32_t tag = uint32_t(h >> 32);
    const size_t mask = slots_.size() - 1;
    for (size_t i = size_t(h) & mask;; i = (i + 1) & mask) {
      SLOT& slot = slots_[i];
      if (slot.entry == 0) {
        slot = SLOT{tag, e + 1};
        return;
      }
    }
  }
  void Index(const KEY& key) {
    const SPAN span{uint32_t(dots_.Start()), uint32_t(dots_.Used() - dots_.Start()), dots_.Top(), dots_.Bottom()};
    if (const SPAN* kept = Find(key)) {
      // Walked twice (listed twice ahead): the later dots stand.
      *const_cast<SPAN*>(kept) = span;
      return;
    }
    // At most half the slots in use: grown (and refilled) by doubling.
    if (2 * (entries_.size() + 1) > slots_.size()) {
      slots_.assign(std::max<size_t>(size_t(1) << 12, 2 * slots_.size()), SLOT{0, 0});
      for (uint32_t e = 0; e < entries_.size(); e++) Slot(e);
    }
    entries_.push_back(ENTRY{key, span});
    Slot(uint32_t(entries_.size() - 1));
  }

  std::vector<SLOT> slots_;      // a power of two of them
  std::vector<ENTRY> entries_;   // in the order kept
  PACKED_DOTS dots_;
  uint64_t generation_ = 0;
  mutable size_t next_ = 0;  // the entry Find tries first
};

// One memo a thread: paints run on the thread that owns the window.
WALK_MEMO& Memo() {
  thread_local WALK_MEMO memo;
  return memo;
}

// Kept lines of a walk longer than this many steps are not kept: they are
// walked for the buffer at hand only.
constexpr int64_t kMaxKeptLineSteps = 1 << 16;

}  // namespace

// ---- Pixel buffer ----

void CANVAS::PassOnSparePixels() {
  if (!sparePixels) return;
  PASSED_PIXELS& passed = PassedPixels();
  std::lock_guard<std::mutex> hold(passed.lock);
  passed.block = std::move(sparePixels);
  passed.size = spareSize;
  spareSize = 0;
}

int32_t CANVAS::LoadPixels() {
  if (!offscreenBitmap) return 0;
  FreePixels();
  pixelInfo = TopDownDib32(bufferWidth, bufferHeight);
  BITMAPINFOHEADER& h = pixelInfo.bmiHeader;
  if (GetDIBits(offscreenDC, offscreenBitmap, 0, static_cast<UINT>(bufferHeight), nullptr, &pixelInfo,
                DIB_RGB_COLORS) == 0 ||
      h.biSizeImage == 0)
    return 0;
  if (!sparePixels || spareSize < h.biSizeImage) {
    PASSED_PIXELS& passed = PassedPixels();
    std::lock_guard<std::mutex> hold(passed.lock);
    if (passed.block && passed.size >= h.biSizeImage && passed.size <= 2 * uint64_t(h.biSizeImage)) {
      sparePixels = std::move(passed.block);
      spareSize = passed.size;
      passed.size = 0;
    }
  }
  if (sparePixels && spareSize >= h.biSizeImage) {
    pixels = std::move(sparePixels);
  } else {
    sparePixels.reset();
    spareSize = 0;
    pixels.reset(new (std::nothrow) uint8_t[h.biSizeImage]);
    if (!pixels) return 0;
  }
  uint32_t size = h.biSizeImage;
  if (GetDIBits(offscreenDC, offscreenBitmap, 0, static_cast<UINT>(bufferHeight), pixels.get(), &pixelInfo,
                DIB_RGB_COLORS) == 0) {
    // A buffer whose copy failed would be shown by EndBuffer: drop it.
    pixels.reset();
    return 0;
  }
  loadedSize = size;
  if (size >= kNoteMixesBytes) NoteMixes(true);
  return 1;
}

void CANVAS::NoteMixes(bool on) {
  FlushPlots();
  if (on && pixels) {
    if (!plots) {
      PASSED_PLOTS& passed = PassedPlots();
      std::lock_guard<std::mutex> hold(passed.lock);
      plots = std::move(passed.list);
    }
    if (!plots) plots = std::make_unique<PLOT_LIST>();
    plots->Begin(pixels.get(), bufferWidth, bufferHeight);
    noting = true;
  } else {
    noting = false;
  }
}

void CANVAS::FlushPlots() {
  if (plots && !plots->Empty()) plots->Replay();
}

int32_t CANVAS::StorePixels() {
  if (!pixels || !offscreenBitmap) return 0;
  FlushPlots();
  SetViewportOrgEx(offscreenDC, 0, 0, nullptr);
  int32_t lines = SetDIBits(offscreenDC, offscreenBitmap, 0, static_cast<UINT>(bufferHeight), pixels.get(),
                            &pixelInfo, DIB_RGB_COLORS);
  SetViewportOrgEx(offscreenDC, -originX, -originY, nullptr);
  return lines;
}

void CANVAS::StoreAndFreePixels() {
  if (pixels && offscreenBitmap && uint64_t(loadedSize) == uint64_t(bufferWidth) * uint64_t(bufferHeight) * 4) {
    FlushPlots();
    std::unique_ptr<uint8_t[]> block = std::move(pixels);
    size_t size = loadedSize;
    if (ExchangeBitmapBits(offscreenBitmap, &pixelInfo, block, size)) {
      // As StorePixels leaves it.
      SetViewportOrgEx(offscreenDC, -originX, -originY, nullptr);
      FreePixels();
      // The bitmap's former block is the spare of the next load.
      sparePixels = std::move(block);
      spareSize = uint32_t(size);
      return;
    }
    pixels = std::move(block);
  }
  StorePixels();
  FreePixels();
}

void CANVAS::FreePixels() {
  if (plots) {
    FlushPlots();
    noting = false;
    plots->Begin(nullptr, 0, 0);
    PASSED_PLOTS& passed = PassedPlots();
    std::lock_guard<std::mutex> hold(passed.lock);
    passed.list = std::move(plots);
  }
  if (!pixels) return;
  sparePixels = std::move(pixels);
  spareSize = loadedSize;
}

// ---- Mixing ----

void CANVAS::BlendPixel(int32_t x, int32_t y, int32_t coverage, COLORREF color) {
  if (coverage <= 0 || !pixels) return;
  if (coverage > 255) coverage = 255;
  int64_t dx = int64_t(x) - originX, dy = int64_t(y) - originY;
  if (dx < 0 || dx >= bufferWidth || dy < 0 || dy >= bufferHeight) return;
  if (noting) {
    plots->AddPixel(uint32_t(dy), uint32_t(dy * bufferWidth + dx), uint32_t(coverage), color);
    return;
  }
  MixLanes(pixels.get() + (dy * bufferWidth + dx) * 4, uint32_t(coverage), ColorLanes(color));
}

void CANVAS::BlendPixelOnDC(int32_t x, int32_t y, int32_t coverage, COLORREF color, int32_t opacity) {
  if (coverage <= 0 || opacity <= 0) return;
  if (coverage >= 255 && opacity >= 100) {
    SetPixelV(dc, x, y, color & 0xFFFFFF);
    return;
  }
  COLORREF background = opacity >= 100 ? 0xFFFFFF : GetPixel(dc, x, y);
  int32_t g = std::min(opacity, 100) * std::min(coverage, 255) / 100;
  auto channel = [&](int shift) {
    uint32_t b = (background >> shift) & 0xFF, c = (color >> shift) & 0xFF;
    return static_cast<COLORREF>((b * uint32_t(255 - g) + uint32_t(g) * c) / 255) << shift;
  };
  SetPixelV(dc, x, y, channel(0) | channel(8) | channel(16));
}

void CANVAS::PlotSubpixel(int64_t x, int64_t y, int32_t k, COLORREF color, int32_t s) {
  if (!pixels || s <= 0) return;
  if (x < int64_t(originX) * s || y < int64_t(originY) * s) return;
  if (thickPlotting) {
    x += s / 2;
    y += s / 2;
  }
  // The usual 16 steps a pixel divide by a shift (rounding down, as
  // FloorDiv does), not by a 64-bit division.
  int64_t px, py;
  if (s == 16) {
    px = x >> 4;
    py = y >> 4;
  } else {
    px = FloorDiv(x, s);
    py = FloorDiv(y, s);
  }
  int64_t fx = x - px * s, fy = y - py * s;
  // Only points that can reach the buffer are plotted.
  if (px < int64_t(originX) - 2 || px > int64_t(originX) + bufferWidth + 1 || py < int64_t(originY) - 2 ||
      py > int64_t(originY) + bufferHeight + 1)
    return;
  int32_t X = static_cast<int32_t>(px), Y = static_cast<int32_t>(py);
  int64_t s2 = int64_t(s) * s;
  if (!thickPlotting && k > 0 && k <= 255 && px >= originX && py >= originY && px + 1 < int64_t(originX) + bufferWidth &&
      py + 1 < int64_t(originY) + bufferHeight) {
    // The whole 2 x 2 block lies in the buffer: the four shares are mixed in
    // place. Every share is a non-negative quotient, so unsigned division
    // (a shift for the usual 16 steps a pixel) gives the same values.
    const uint32_t uk = uint32_t(k), ufx = uint32_t(fx), ufy = uint32_t(fy), us = uint32_t(s);
    uint32_t c00, c10, c01, c11;
    if (s == 16) {
      c00 = (uk * (16 - ufx) * (16 - ufy)) >> 8;
      c10 = (ufx * uk * (16 - ufy)) >> 8;
      c01 = (ufy * uk * (16 - ufx)) >> 8;
      c11 = (ufx * uk * ufy) >> 8;
    } else {
      const uint64_t us2 = uint64_t(s2);
      c00 = uint32_t(uint64_t(uk) * (us - ufx) * (us - ufy) / us2);
      c10 = uint32_t(uint64_t(ufx) * uk * (us - ufy) / us2);
      c01 = uint32_t(uint64_t(ufy) * uk * (us - ufx) / us2);
      c11 = uint32_t(uint64_t(ufx) * uk * ufy / us2);
    }
    const int64_t at = (py - originY) * bufferWidth + (px - originX);
    if (noting) {
      plots->AddBlock(uint32_t(py - originY), uint32_t(at), c00 | (c10 << 8) | (c01 << 16) | (c11 << 24), color);
      return;
    }
    uint8_t* row = pixels.get() + at * 4;
    const ptrdiff_t down = ptrdiff_t(bufferWidth) * 4;
    const uint64_t lanes = ColorLanes(color);
    MixPixel(row, c00, lanes);
    MixPixel(row + 4, c10, lanes);
    MixPixel(row + down, c01, lanes);
    MixPixel(row + down + 4, c11, lanes);
    return;
  }
  if (!thickPlotting) {
    BlendPixel(X, Y, static_cast<int32_t>(k * (s - fx) * (s - fy) / s2), color);
    BlendPixel(X + 1, Y, static_cast<int32_t>(fx * k * (s - fy) / s2), color);
    BlendPixel(X, Y + 1, static_cast<int32_t>(fy * k * (s - fx) / s2), color);
    BlendPixel(X + 1, Y + 1, static_cast<int32_t>(fx * k * fy / s2), color);
  } else {
    BlendPixel(X, Y, k, color);
    BlendPixel(X - 1, Y, static_cast<int32_t>(k * (s - fx) / s), color);
    BlendPixel(X + 1, Y, static_cast<int32_t>(fx * k / s), color);
    BlendPixel(X, Y - 1, static_cast<int32_t>(k * (s - fy) / s), color);
    BlendPixel(X, Y + 1, static_cast<int32_t>(fy * k / s), color);
  }
}

void CANVAS::FillRectBlended(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity) {
  if (!pixels) return;
  int32_t k = opacity * 255 / 100;
  int64_t xa = std::max<int64_t>(x0, originX), xb = std::min<int64_t>(x1, int64_t(originX) + bufferWidth - 1);
  int64_t ya = std::max<int64_t>(y0, originY), yb = std::min<int64_t>(y1, int64_t(originY) + bufferHeight - 1);
  for (int64_t y = ya; y <= yb; y++)
    for (int64_t x = xa; x <= xb; x++) BlendPixel(int32_t(x), int32_t(y), k, color);
}

void CANVAS::DotHLineBlended(int32_t y, int32_t x0, int32_t x1, COLORREF even, COLORREF odd, int32_t opacity) {
  if (!pixels) return;
  int32_t k = opacity * 255 / 100;
  int64_t xa = std::max<int64_t>(x0, originX), xb = std::min<int64_t>(x1, int64_t(originX) + bufferWidth - 1);
  for (int64_t x = xa; x <= xb; x++) BlendPixel(int32_t(x), y, k, (x & 1) ? odd : even);
}

void CANVAS::DotVLineBlended(int32_t x, int32_t y0, int32_t y1, COLORREF even, COLORREF odd, int32_t opacity) {
  if (!pixels) return;
  int32_t k = opacity * 255 / 100;
  int64_t ya = std::max<int64_t>(y0, originY), yb = std::min<int64_t>(y1, int64_t(originY) + bufferHeight - 1);
  for (int64_t y = ya; y <= yb; y++) BlendPixel(x, int32_t(y), k, (y & 1) ? odd : even);
}

void CANVAS::DotHLineOnDC(int32_t y, int32_t x0, int32_t x1, COLORREF even, COLORREF odd, int32_t opacity) {
  RECT box;
  GetClipBox(dc, &box);
  int64_t xa = std::max<int64_t>(x0, box.left), xb = std::min<int64_t>(x1, int64_t(box.right) - 1);
  for (int64_t x = xa; x <= xb; x++) BlendPixelOnDC(int32_t(x), y, 255, (x & 1) ? odd : even, opacity);
}

void CANVAS::DotVLineOnDC(int32_t x, int32_t y0, int32_t y1, COLORREF even, COLORREF odd, int32_t opacity) {
  RECT box;
  GetClipBox(dc, &box);
  int64_t ya = std::max<int64_t>(y0, box.top), yb = std::min<int64_t>(y1, int64_t(box.bottom) - 1);
  for (int64_t y = ya; y <= yb; y++) BlendPixelOnDC(x, int32_t(y), 255, (y & 1) ? odd : even, opacity);
}

// ---- Lines ----

void CANVAS::SubpixelLine(int64_t ax, int64_t ay, int64_t bx, int64_t by, COLORREF color, int32_t s) {
  if (noting && !thickPlotting && s == 16 && pixels) {
    // Noted whole: each band it reaches walks the steps of its own rows.
    plots->AddLine(ax, ay, bx, by, color, originX, originY);
    return;
  }
  const DOT_RANGE range{int64_t(originX) - 2, int64_t(originX) + bufferWidth + 2, int64_t(originY) - 2,
                        int64_t(originY) + bufferHeight + 2, pixels != nullptr};
  LineDots(ax, ay, bx, by, s, range, [&](int64_t x, int64_t y, int32_t k) { PlotSubpixel(x, y, k, color, s); });
}

void CANVAS::DrawSubpixelLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t s) {
  SubpixelLine(int64_t(x0) * s, int64_t(y0) * s, int64_t(x1) * s, int64_t(y1) * s, color, s);
}

void CANVAS::WuLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t p, bool onDC) {
  if (onDC) {
    RECT r{std::min(x0, x1), std::min(y0, y1), Clamp32(int64_t(std::max(x0, x1)) + 1),
           Clamp32(int64_t(std::max(y0, y1)) + 1)};
    if (!::RectVisible(dc, &r)) return;
  }
  if (y0 > y1) {
    std::swap(x0, x1);
    std::swap(y0, y1);
  }
  auto plot = [&](int64_t x, int64_t y, int32_t v) {
    if (x < INT32_MIN || x > INT32_MAX || y < INT32_MIN || y > INT32_MAX) return;
    if (onDC)
      BlendPixelOnDC(int32_t(x), int32_t(y), v, color, p);
    else
      BlendPixel(int32_t(x), int32_t(y), v * p / 100, color);
  };
  const int32_t full = 255;
  plot(x0, y0, full);
  int64_t dir = x1 >= x0 ? 1 : -1;
  int64_t dx = std::llabs(int64_t(x1) - x0), dy = int64_t(y1) - y0;
  // The range of the major axis worth walking: the buffer, or the clip box.
  int64_t minX, maxX, minY, maxY;
  if (onDC) {
    RECT box;
    GetClipBox(dc, &box);
    minX = box.left - 1, maxX = box.right, minY = box.top - 1, maxY = box.bottom;
  } else {
    if (!pixels) return;
    minX = int64_t(originX) - 1, maxX = int64_t(originX) + bufferWidth;
    minY = int64_t(originY) - 1, maxY = int64_t(originY) + bufferHeight;
  }
  if (dx == 0 || dy == 0 || dx == dy) {
    int64_t n = std::max(dx, dy);
    int64_t sx = dx == 0 ? 0 : dir, sy = dy == 0 ? 0 : 1;
    // Steps 1..n; clip them to the range along the moving axes.
    int64_t lo = 1, hi = n;
    if (sy) lo = std::max(lo, minY - y0), hi = std::min(hi, maxY - y0);
    if (sx > 0) lo = std::max(lo, minX - x0), hi = std::min(hi, maxX - x0);
    if (sx < 0) lo = std::max(lo, int64_t(x0) - maxX), hi = std::min(hi, int64_t(x0) - minX);
    for (int64_t i = lo; i <= hi; i++) plot(x0 + sx * i, y0 + sy * i, full);
    if (hi < n) plot(x1, y1, full);
    return;
  }
  if (dy > dx) {
    uint64_t step = static_cast<uint64_t>((dx << 16) / dy) & 0xFFFF;
    int64_t lo = std::max<int64_t>(1, minY - y0), hi = std::min<int64_t>(dy - 1, maxY - y0);
    for (int64_t n = lo; n <= hi; n++) {
      uint64_t total = uint64_t(n) * step;
      int64_t x = x0 + dir * int64_t(total >> 16);
      int32_t w = int32_t((total & 0xFFFF) >> 8);
      plot(x, y0 + n, 255 - w);
      plot(x + dir, y0 + n, w);
    }
  } else {
    uint64_t step = static_cast<uint64_t>((dy << 16) / dx) & 0xFFFF;
    int64_t lo, hi;
    if (dir > 0)
      lo = std::max<int64_t>(1, minX - x0), hi = std::min<int64_t>(dx - 1, maxX - x0);
    else
      lo = std::max<int64_t>(1, int64_t(x0) - maxX), hi = std::min<int64_t>(dx - 1, int64_t(x0) - minX);
    for (int64_t n = lo; n <= hi; n++) {
      uint64_t total = uint64_t(n) * step;
      int64_t y = y0 + int64_t(total >> 16);
      int32_t w = int32_t((total & 0xFFFF) >> 8);
      plot(x0 + dir * n, y, 255 - w);
      plot(x0 + dir * n, y + 1, w);
    }
  }
  plot(x1, y1, full);
}

void CANVAS::DrawBlendedLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color, int32_t opacity) {
  if (opacity <= 0) return;
  current = LPOINT(x1, y1);
  segmentCount++;
  if (opacity >= 100)
    DrawSubpixelLine(x0, y0, x1, y1, color, 16);
  else
    WuLine(x0, y0, x1, y1, color, opacity, false);
}

void CANVAS::DrawBlendedLineOnDC(int32_t x0, int32_t y0, int32_t x1, int32_t y1, COLORREF color,
                                 int32_t opacity) {
  if (opacity <= 0) return;
  WuLine(x0, y0, x1, y1, color, opacity, true);
}

void CANVAS::DrawBlendedPolygon(const POINT* points, int32_t count, COLORREF color) {
  if (count < 1) return;
  for (int32_t i = 0; i < count; i++) {
    const POINT& a = points[i];
    const POINT& b = points[(i + 1) % count];
    DrawBlendedLineOnDC(a.x, a.y, b.x, b.y, color, 100);
  }
}

void CANVAS::DrawBlendedPolygons(const POINT* points, const int32_t* counts, int32_t polygons, COLORREF color) {
  for (int32_t i = 0; i < polygons; i++) {
    DrawBlendedPolygon(points, counts[i], color);
    points += std::max(counts[i], 0);
  }
}

// ---- Curves ----

void CANVAS::WalkCurve(const LPOINT* p, COLORREF color, int32_t s) {
  // The points are in pixels; the walk runs in sub-pixel units.
  bool inRange = true;
  for (int32_t i = 0; i < 4; i++)
    if (std::llabs(int64_t(p[i].x) * s) > kWalkLimit || std::llabs(int64_t(p[i].y) * s) > kWalkLimit)
      inRange = false;
  if (!inRange) {
    LPOINT out[kMaxFlattenSteps];
    int32_t n = CURVE(p[0], p[1], p[2], p[3]).Flatten(out, 30);
    LPOINT from = p[0];
    for (int32_t i = 0; i < n; i++) {
      DrawSubpixelLine(from.x, from.y, out[i].x, out[i].y, color, s);
      from = out[i];
    }
    return;
  }
  CURVE scaled(LPOINT(p[0].x * s, p[0].y * s), LPOINT(p[1].x * s, p[1].y * s), LPOINT(p[2].x * s, p[2].y * s),
               LPOINT(p[3].x * s, p[3].y * s));
  WalkScaled(scaled, color, s);
}

void CANVAS::WalkScaled(const CURVE& scaled, COLORREF color, int32_t s) {
  if (walkList) {
    walkList->curves.push_back(scaled);
    walkList->scales.push_back(s);
    return;
  }
  if (!pixels) return;
  auto plot = [&](int64_t x, int64_t y, int32_t k) { PlotSubpixel(x, y, k, color, s); };
  WALK_MEMO& memo = Memo();
  const WALK_MEMO::KEY key = WALK_MEMO::KeyOf(scaled, s);
  if (const WALK_MEMO::SPAN* kept = memo.Find(key)) {
    if (noting && !thickPlotting && s == 16) {
      // Noted whole, once in each band its dots reach: the band threads
      // plot the dots of their own rows.
      plots->AddWalk(memo.Bytes(*kept), kept->size, kept->top, kept->bottom, color, originX, originY);
      return;
    }
    memo.Replay(*kept, plot);
    return;
  }
  // Walked once, plotted and kept as it goes.
  memo.Begin();
  auto keep = [&](int64_t x, int64_t y, int32_t k) {
    PlotSubpixel(x, y, k, color, s);
    memo.Add(x, y, k);
  };
  auto line = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if (memo.Recording() && std::max(std::llabs(bx - ax), std::llabs(by - ay)) / s <= kMaxKeptLineSteps) {
      LineDots(ax, ay, bx, by, s, kEveryStep, keep);
    } else {
      memo.Abandon();
      SubpixelLine(ax, ay, bx, by, color, s);
    }
  };
  scaled.SplitAtExtremes(
      [&](double t0, double t1) {
        CubicDots(scaled.SubCurve(t0, t1), s, keep, line);
        return 0;
      },
      3);
  memo.End(key);
}

namespace {

// Walks a curve into dots as WalkScaled keeps it, plotting nothing; false
// when WalkScaled would not keep it (its dots are then dropped).
bool PackWalk(const CURVE& scaled, int32_t s, PACKED_DOTS& dots) {
  dots.Begin();
  auto add = [&](int64_t x, int64_t y, int32_t k) { dots.Add(x, y, k); };
  auto line = [&](int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    if (dots.Recording() && std::max(std::llabs(bx - ax), std::llabs(by - ay)) / s <= kMaxKeptLineSteps)
      LineDots(ax, ay, bx, by, s, kEveryStep, add);
    else
      dots.Abandon();
  };
  scaled.SplitAtExtremes(
      [&](double t0, double t1) {
        CubicDots(scaled.SubCurve(t0, t1), s, add, line);
        return 0;
      },
      3);
  const bool kept = dots.Recording();
  dots.End();
  return kept;
}

// Fewer curves to walk than this are left to the stroke itself.
constexpr size_t kMinCurvesAhead = 16;
// The runs of curves handed out: several a thread, so that one long run
// does not leave the others waiting.
constexpr size_t kAheadRuns = 16;

// One run's walks: the dots and, for each curve kept, its place.
struct AHEAD_RUN {
  struct KEPT {
    uint32_t curve;
    size_t at, size;
    int32_t top, bottom;
  };
  PACKED_DOTS dots;
  std::vector<KEPT> kept;
};

// The painting thread's lists and runs, kept from paint to paint.
struct AHEAD {
  WALK_LIST list;
  std::vector<uint32_t> todo;   // curves of the list not kept yet
  std::vector<size_t> cuts;     // run j walks todo[cuts[j], cuts[j + 1])
  std::vector<AHEAD_RUN> runs;
  // Strokes whose curves were all walked ahead and are still kept: listing
  // them again would find nothing to walk. Oldest replaced first.
  static constexpr size_t kWarmStrokes = 64;
  std::vector<uint64_t> warm;
  size_t nextWarm = 0;

  bool Warm(uint64_t key) const { return std::find(warm.begin(), warm.end(), key) != warm.end(); }
  void AddWarm(uint64_t key) {
    if (warm.size() < kWarmStrokes) {
      warm.push_back(key);
    } else {
      warm[nextWarm] = key;
      nextWarm = (nextWarm + 1) % kWarmStrokes;
    }
  }
};

uint64_t MixKey(uint64_t h, int64_t v) {
  h = (h ^ uint64_t(v)) * 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 29);
}

AHEAD& Ahead() {
  thread_local AHEAD ahead;
  return ahead;
}

void WalkRun(const void* context, size_t j) {
  AHEAD& a = *static_cast<AHEAD*>(const_cast<void*>(context));
  AHEAD_RUN& run = a.runs[j];
  run.dots.Clear();
  run.kept.clear();
  for (size_t i = a.cuts[j]; i < a.cuts[j + 1]; i++) {
    const uint32_t c = a.todo[i];
    if (PackWalk(a.list.curves[c], a.list.scales[c], run.dots))
      run.kept.push_back({c, run.dots.Start(), run.dots.Used() - run.dots.Start(), run.dots.Top(), run.dots.Bottom()});
  }
}

// Walks the listed curves not kept yet on the band threads and keeps them.
void WalkListed(AHEAD& a) {
  WALK_MEMO& memo = Memo();
  a.todo.clear();
  for (size_t c = 0; c < a.list.curves.size(); c++)
    if (!memo.Find(WALK_MEMO::KeyOf(a.list.curves[c], a.list.scales[c]))) a.todo.push_back(uint32_t(c));
  if (a.todo.size() < kMinCurvesAhead) return;
  // Runs of about equal length: a walk's work goes with its dots, about
  // one a pixel of the control polygon.
  double total = 0;
  for (uint32_t c : a.todo) total += a.list.curves[c].ControlPolygonLength() / a.list.scales[c] + 1;
  const size_t runs = std::min(kAheadRuns, a.todo.size() / 4);
  a.cuts.assign(1, 0);
  double sum = 0;
  for (size_t i = 0; i < a.todo.size() && a.cuts.size() < runs; i++) {
    const uint32_t c = a.todo[i];
    sum += a.list.curves[c].ControlPolygonLength() / a.list.scales[c] + 1;
    if (sum >= total * double(a.cuts.size()) / double(runs)) a.cuts.push_back(i + 1);
  }
  a.cuts.push_back(a.todo.size());
  if (a.runs.size() < a.cuts.size() - 1) a.runs.resize(a.cuts.size() - 1);
  RunBandJobs(a.cuts.size() - 1, WalkRun, &a);
  for (size_t j = 0; j + 1 < a.cuts.size(); j++) {
    const AHEAD_RUN& run = a.runs[j];
    for (const AHEAD_RUN::KEPT& k : run.kept)
      memo.Keep(WALK_MEMO::KeyOf(a.list.curves[k.curve], a.list.scales[k.curve]), run.dots.Data() + k.at, k.size,
                k.top, k.bottom);
  }
}

}  // namespace

void WalkCurvesAhead(CANVAS& canvas, uint64_t key, const std::function<void()>& stroke) {
  if (canvas.pixels && canvas.walkList == nullptr) {
    AHEAD& a = Ahead();
    // The stroke's key, where it lands and what of it shows, and the kept
    // walks it was walked into.
    RECT clip{0, 0, 0, 0};
    if (canvas.dc) GetClipBox(canvas.dc, &clip);
    uint64_t full = key;
    for (int64_t v : {int64_t(canvas.originX), int64_t(canvas.originY), int64_t(canvas.bufferWidth),
                      int64_t(canvas.bufferHeight), int64_t(clip.left), int64_t(clip.top), int64_t(clip.right),
                      int64_t(clip.bottom), int64_t(Memo().Generation())})
      full = MixKey(full, v);
    if (!a.Warm(full)) {
      a.list.curves.clear();
      a.list.scales.clear();
      // The listing run plots nothing (no pixels) and leaves the canvas's
      // drawing state as it found it.
      struct SET_ASIDE {
        CANVAS& c;
        std::unique_ptr<uint8_t[]> pixels = std::move(c.pixels);
        LPOINT current = c.current, contourStart = c.contourStart;
        int32_t pathOpen = c.pathOpen, segmentCount = c.segmentCount, thickPlotting = c.thickPlotting;
        POINT position{0, 0};
        bool hasPosition = c.dc != nullptr && GetCurrentPositionEx(c.dc, &position) != 0;
        ~SET_ASIDE() {
          c.walkList = nullptr;
          c.pixels = std::move(pixels);
          c.current = current;
          c.contourStart = contourStart;
          c.pathOpen = pathOpen;
          c.segmentCount = segmentCount;
          c.thickPlotting = thickPlotting;
          if (hasPosition) MoveToEx(c.dc, position.x, position.y, nullptr);
        }
      };
      {
        SET_ASIDE aside{canvas};
        canvas.walkList = &a.list;
        stroke();
      }
      const uint64_t generation = Memo().Generation();
      WalkListed(a);
      // Walks dropped while keeping these ones leave the stroke to list.
      if (Memo().Generation() == generation) a.AddWarm(full);
    }
  }
  stroke();
}

void ForgetCurveWalks() { Memo().Clear(); }

size_t KeptCurveWalks() { return Memo().Curves(); }

void CANVAS::DrawCurveBlended(const LPOINT& start, const LPOINT& c1, const LPOINT& c2, const LPOINT& end,
                              COLORREF color, int32_t s) {
  LPOINT p[4] = {start, c1, c2, end};
  segmentCount += 3;
  current = p[3];
  if (!CurveVisible(p, 4)) return;
  WalkCurve(p, color, s);
}

void CANVAS::DrawSplineBlended(const LPOINT& startRef, const LPOINT& controlRef, const LPOINT& endRef,
                               COLORREF color, int32_t s) {
  // Copies: a caller may pass the current point, which changes below.
  const LPOINT start = startRef, control = controlRef, end = endRef;
  LPOINT p[3] = {start, control, end};
  segmentCount += 2;
  current = end;
  if (!CurveVisible(p, 3)) return;
  bool inRange = true;
  for (int32_t i = 0; i < 3; i++)
    if (std::llabs(int64_t(p[i].x) * s) > kWalkLimit || std::llabs(int64_t(p[i].y) * s) > kWalkLimit)
      inRange = false;
  if (!inRange) {
    LPOINT cubic[4] = {start, LPOINT(int32_t((int64_t(start.x) + 2 * int64_t(control.x)) / 3),
                                     int32_t((int64_t(start.y) + 2 * int64_t(control.y)) / 3)),
                       LPOINT(int32_t((int64_t(end.x) + 2 * int64_t(control.x)) / 3),
                              int32_t((int64_t(end.y) + 2 * int64_t(control.y)) / 3)),
                       end};
    WalkCurve(cubic, color, s);
    return;
  }
  LPOINT a(start.x * s, start.y * s), c(control.x * s, control.y * s), b(end.x * s, end.y * s);
  CURVE scaled(a, LPOINT((a.x + 2 * c.x) / 3, (a.y + 2 * c.y) / 3), LPOINT((2 * c.x + b.x) / 3, (2 * c.y + b.y) / 3),
               b);
  WalkScaled(scaled, color, s);
}

// ---- Arrows and closing ----

namespace {
constexpr double kSin15 = 0.2588190451025;
constexpr double kCos15 = 0.9659258262891;
}  // namespace

void CANVAS::ArrowToBlended(const LPOINT& end, int32_t maxHead, COLORREF color) {
  if (end == current) return;
  double d = current.Distance(end);
  if (d < 2) return;
  DPOINT u((double(end.x) - current.x) / d, (double(end.y) - current.y) / d);
  double length = std::min(d, double(maxHead));
  DrawBlendedLineOnDC(current.x, current.y, end.x, end.y, color, 100);
  double s = length * kSin15, c = length * kCos15;
  LPOINT b1(RoundToInt(end.x - c * u.x - s * u.y), RoundToInt(end.y - c * u.y + s * u.x));
  LPOINT b2(RoundToInt(end.x - c * u.x + s * u.y), RoundToInt(end.y - c * u.y - s * u.x));
  DrawBlendedLineOnDC(b1.x, b1.y, end.x, end.y, color, 100);
  DrawBlendedLineOnDC(b2.x, b2.y, end.x, end.y, color, 100);
  MoveToEx(dc, end.x, end.y, nullptr);
  current = end;
}

void CANVAS::DrawArrowHeadPixels(const DPOINT& u, const LPOINT& tip, double length, COLORREF color) {
  double s = length * kSin15, c = length * kCos15;
  LPOINT b1(RoundToInt(tip.x - c * u.x - s * u.y), RoundToInt(tip.y - c * u.y + s * u.x));
  LPOINT b2(RoundToInt(tip.x - c * u.x + s * u.y), RoundToInt(tip.y - c * u.y - s * u.x));
  DrawBlendedLine(b1.x, b1.y, tip.x, tip.y, color, 100);
  DrawBlendedLine(b2.x, b2.y, tip.x, tip.y, color, 100);
}

void CANVAS::ArrowToPixels(const LPOINT& end, int32_t maxHead, COLORREF color) {
  if (end == current) return;
  double d = current.Distance(end);
  if (d < 2) return;
  DPOINT u((double(end.x) - current.x) / d, (double(end.y) - current.y) / d);
  DrawBlendedLine(current.x, current.y, end.x, end.y, color, 100);
  DrawArrowHeadPixels(u, end, std::min(d, double(maxHead)), color);
  current = end;
}

void CANVAS::MarkSplineDirectionBlended(const LPOINT& control, const LPOINT& end, int32_t maxHead, int32_t atEnd,
                                        COLORREF color) {
  DPOINT u;
  LPOINT tip;
  double length;
  if (!SplineMark(control, end, maxHead, atEnd, u, tip, length)) return;
  int32_t count = segmentCount;
  DrawArrowHeadPixels(u, tip, length, color);
  current = end;
  segmentCount = count + 2 + 3;
}

void CANVAS::CloseContour(int32_t arrow, int32_t force, int32_t headLength, COLORREF color) {
  if (!force && segmentCount <= 1) return;
  color &= 0xFFFFFF;
  if (arrow) {
    if (headLength < 0) headLength = GlobalOptions().ClosepathArrowLen;
    ArrowToPixels(contourStart, headLength, color);
  } else {
    DrawBlendedLine(current.x, current.y, contourStart.x, contourStart.y, color, 100);
  }
}

// ---- Grey images ----

void RenderGrayBitmap(const uint8_t* planes, int32_t width, int32_t height, uint8_t* out, COLORREF level0,
                      COLORREF level7) {
  static const int32_t kLevels[8] = {0, 36, 73, 109, 146, 182, 219, 255};
  if (width <= 0 || height <= 0) return;
  size_t row = static_cast<size_t>((width + 15) / 16) * 2;
  size_t plane = row * static_cast<size_t>(height);
  for (int32_t y = 0; y < height; y++) {
    for (int32_t x = 0; x < width; x++) {
      size_t at = row * size_t(y) + size_t(x >> 3);
      int bit = 7 - (x & 7);
      int32_t index = ((planes[at] >> bit) & 1) | (((planes[plane + at] >> bit) & 1) << 1) |
                      (((planes[2 * plane + at] >> bit) & 1) << 2);
      int32_t level = kLevels[index];
      uint8_t* p = out + (size_t(y) * size_t(width) + size_t(x)) * 4;
      for (int c = 0; c < 3; c++) {
        int shift = c == 0 ? 16 : c == 1 ? 8 : 0;  // blue, green, red
        int32_t a = (level7 >> shift) & 0xFF, b = (level0 >> shift) & 0xFF;
        p[c] = static_cast<uint8_t>((level * a + (255 - level) * b) / 255);
      }
    }
  }
}
