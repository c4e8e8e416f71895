// The banded list of pixel mixes (see plot_list.h).
#include "render/plot_list.h"

#include "render/band_threads.h"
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
}

void PLOT_LIST::ReplayBand(size_t index) const {
  const BAND& band = bands_[index];
  const size_t down = size_t(width_) * 4;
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
