// The banded list of pixel mixes (see plot_list.h).
#include "render/plot_list.h"

#include <algorithm>
#include <cstring>

#include "render/band_threads.h"
#include "render/walk_dots.h"
#include "render/pixel_mix.h"

PLOT_LIST::PLOT_LIST() = default;
PLOT_LIST::~PLOT_LIST() = default;

void PLOT_LIST::Begin(uint8_t* pixels, int32_t width, int32_t height) {
  Clear();
  pixels_ = pixels;
  width_ = width > 0 ? width : 0;
  height_ = height > 0 ? height : 0;
  bands_.resize((size_t(height_) + kBandRows - 1) >> kBandShift);
}

void PLOT_LIST::NewChunk(BAND& band) {
  PLOT* chunk;
  if (!free_.empty()) {
    chunk = free_.back();
    free_.pop_back();
  } else {
    owned_.emplace_back(new PLOT[kChunkPlots]);
    chunk = owned_.back().get();
  }
  band.chunks.push_back(chunk);
  band.next = chunk;
  band.end = chunk + kChunkPlots;
}

void PLOT_LIST::Clear() {
  for (BAND& b : bands_) {
    free_.insert(free_.end(), b.chunks.begin(), b.chunks.end());
    b.chunks.clear();
    b.next = b.end = nullptr;
  }
  count_ = 0;
  walks_.clear();
  lines_.clear();
  walkUsed_ = 0;
}

namespace {

// CANVAS::PlotSubpixel's plot of a dot at 16 steps a pixel, not thick, for
// the pixels in rows top..bottom - 1 of the buffer only: its block's
// shares, a coverage above 255 taken as 255, a zero or negative one leaving
// its pixel; a dot left of or above the buffer plots nothing.
struct BAND_DOTS {
  uint8_t* pixels;
  int64_t width;
  int32_t top, bottom;
  int32_t originX, originY;
  uint64_t lanes;

  [[gnu::always_inline]] void operator()(int64_t x, int64_t y, int32_t k) const {
    if (k <= 0 || x < int64_t(originX) * 16 || y < int64_t(originY) * 16) return;
    const int64_t row = (y >> 4) - originY;
    if (row >= bottom || row + 1 < top) return;
    const int64_t column = (x >> 4) - originX;
    if (column >= width) return;
    const uint64_t fx = uint64_t(x & 15), fy = uint64_t(y & 15), uk = uint64_t(k);
    const uint64_t c00 = std::min<uint64_t>((uk * (16 - fx) * (16 - fy)) >> 8, 255);
    const uint64_t c10 = std::min<uint64_t>((fx * uk * (16 - fy)) >> 8, 255);
    const uint64_t c01 = std::min<uint64_t>((fy * uk * (16 - fx)) >> 8, 255);
    const uint64_t c11 = std::min<uint64_t>((fx * uk * fy) >> 8, 255);
    uint8_t* p = pixels + (size_t(row) * size_t(width) + size_t(column)) * 4;
    const bool right = column + 1 < width;
    if (row >= top) {
      if (c00) MixLanes(p, uint32_t(c00), lanes);
      if (right && c10) MixLanes(p + 4, uint32_t(c10), lanes);
    }
    if (row + 1 < bottom) {
      uint8_t* below = p + size_t(width) * 4;
      if (c01) MixLanes(below, uint32_t(c01), lanes);
      if (right && c11) MixLanes(below + 4, uint32_t(c11), lanes);
    }
  }
};

}  // namespace

void PLOT_LIST::AddEntry(uint32_t at, uint32_t number, COLORREF color, int64_t first, int64_t last) {
  first = std::max<int64_t>(first, 0);
  last = std::min<int64_t>(last, int64_t(height_) - 1);
  for (int64_t band = first >> kBandShift; first <= last && band <= last >> kBandShift; band++)
    Add(uint32_t(band), PLOT{at, number, color});
}

void PLOT_LIST::AddWalk(const uint8_t* dots, size_t size, int32_t top, int32_t bottom, COLORREF color,
                        int32_t originX, int32_t originY) {
  if (size == 0 || top > bottom) return;
  // The rows the dots' blocks reach: each dot's row and the one below.
  const int64_t first = (int64_t(top) >> 4) - originY, last = (int64_t(bottom) >> 4) + 1 - originY;
  if (first >= height_ || last < 0) return;
  if (walkDots_.size() - walkUsed_ < size)
    walkDots_.resize(std::max({2 * walkDots_.size(), walkUsed_ + size, size_t(1) << 16}));
  std::memcpy(walkDots_.data() + walkUsed_, dots, size);
  walks_.push_back(WALK{walkUsed_, size, originX, originY});
  walkUsed_ += size;
  AddEntry(kWalkEntry, uint32_t(walks_.size() - 1), color, first, last);
  // About one dot every two bytes: the count decides whether threads help.
  count_ += size / 2;
}

void PLOT_LIST::AddLine(int64_t ax, int64_t ay, int64_t bx, int64_t by, COLORREF color, int32_t originX,
                        int32_t originY) {
  // A step's dot lies within a pixel of the ends along either axis (the
  // steps run to the end's pixel boundary, rounded toward zero); its block
  // reaches the row below. Two rows spare each way.
  const int64_t first = (std::min(ay, by) >> 4) - 2 - originY, last = (std::max(ay, by) >> 4) + 3 - originY;
  if (first >= height_ || last < 0) return;
  lines_.push_back(LINE{ax, ay, bx, by, originX, originY});
  AddEntry(kLineEntry, uint32_t(lines_.size() - 1), color, first, last);
  const int64_t steps = std::max(std::llabs(bx - ax), std::llabs(by - ay)) >> 4;
  count_ += 1 + size_t(std::min<int64_t>(steps, int64_t(width_) + height_));
}

void PLOT_LIST::ReplayBand(size_t index) const {
  const BAND& band = bands_[index];
  const size_t down = size_t(width_) * 4;
  const int32_t top = int32_t(index) << kBandShift, bottom = std::min(top + kBandRows, height_);
  COLORREF color = 0;
  uint64_t lanes = ColorLanes(color);
  for (size_t c = 0; c < band.chunks.size(); c++) {
    const PLOT* plot = band.chunks[c];
    const PLOT* end = c + 1 == band.chunks.size() ? band.next : plot + kChunkPlots;
    for (; plot != end; plot++) {
      if (plot->color != color) {
        color = plot->color;
        lanes = ColorLanes(color);
      }
      if (plot->at >= kLineEntry) {
        if (plot->at == kWalkEntry) {
          const WALK& w = walks_[plot->shares];
          PACKED_DOTS::Replay(walkDots_.data() + w.at, w.size,
                              BAND_DOTS{pixels_, width_, top, bottom, w.originX, w.originY, lanes});
        } else {
          // The steps whose pixels lie in the buffer's columns and, for a
          // line mostly down, near the band's rows.
          const LINE& l = lines_[plot->shares];
          const DOT_RANGE range{int64_t(l.originX) - 2, int64_t(l.originX) + width_ + 2,
                                int64_t(l.originY) + top - 2, int64_t(l.originY) + bottom + 2, true};
          LineDots(l.ax, l.ay, l.bx, l.by, 16, range,
                   BAND_DOTS{pixels_, width_, top, bottom, l.originX, l.originY, lanes});
        }
        continue;
      }
      uint8_t* p = pixels_ + size_t(plot->at) * 4;
      const uint32_t s = plot->shares;
      if (const uint32_t k = s & 0xFF) MixLanes(p, k, lanes);
      if (const uint32_t k = (s >> 8) & 0xFF) MixLanes(p + 4, k, lanes);
      if (const uint32_t k = (s >> 16) & 0xFF) MixLanes(p + down, k, lanes);
      if (const uint32_t k = s >> 24) MixLanes(p + down + 4, k, lanes);
    }
  }
}

void PLOT_LIST::Replay(bool threads) {
  if (count_ == 0) return;
  if (threads && count_ >= kThreadedPlots) {
    RunBandJobs(
        bands_.size(), [](const void* list, size_t band) { static_cast<const PLOT_LIST*>(list)->ReplayBand(band); },
        this);
  } else {
    for (size_t b = 0; b < bands_.size(); b++) ReplayBand(b);
  }
  Clear();
}
