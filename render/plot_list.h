// PLOT_LIST: the anti-aliased pixel mixes of a large pixel buffer, noted
// while outlines are walked and applied later band by band.
//
// A screen-sized buffer is far larger than the processor's caches, and every
// master outline crosses all of it: mixing each dot where it falls misses
// the cache on almost every row. The list sorts the mixes into horizontal
// bands of kBandRows rows as they come, and the replay applies each band's
// mixes in the order they were noted, one band at a time, several bands at
// once on the band threads. Each pixel lies in exactly one band, so it sees
// the same mixes in the same order as when they are applied at once: the
// result is the same to the byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

// One noted mix: up to four coverages of a 2 x 2 block whose top-left pixel
// is `at` (pixels from the buffer's start), low byte first: top-left,
// top-right, bottom-left, bottom-right. A zero coverage leaves its pixel.
struct PLOT {
  uint32_t at;
  uint32_t shares;
  COLORREF color;
};

class PLOT_LIST {
 public:
  static constexpr int32_t kBandShift = 5;  // bands of 32 rows
  static constexpr int32_t kBandRows = 1 << kBandShift;
  // Entries a chunk holds; chunks are kept for the next paint.
  static constexpr size_t kChunkPlots = 2048;
  // Fewer noted mixes than this are applied on the calling thread.
  static constexpr size_t kThreadedPlots = 16384;

  PLOT_LIST();
  ~PLOT_LIST();
  PLOT_LIST(const PLOT_LIST&) = delete;
  PLOT_LIST& operator=(const PLOT_LIST&) = delete;

  // Starts noting mixes into a buffer of width x height pixels of 4 bytes;
  // anything still noted is dropped.
  void Begin(uint8_t* pixels, int32_t width, int32_t height);
  bool Empty() const { return count_ == 0; }
  size_t Count() const { return count_; }

  // Notes a 2 x 2 block whose top row `row` and the row below lie in the
  // buffer; shares as in PLOT.
  [[gnu::always_inline]] void AddBlock(uint32_t row, uint32_t at, uint32_t shares, COLORREF color) {
    const uint32_t band = row >> kBandShift;
    if (((row + 1) >> kBandShift) == band) {
      Add(band, PLOT{at, shares, color});
    } else {
      // The block straddles two bands: each band gets its own row.
      if (shares & 0xFFFF) Add(band, PLOT{at, shares & 0xFFFF, color});
      if (shares >> 16) Add(band + 1, PLOT{at, shares & 0xFFFF0000u, color});
    }
  }
  // Notes one pixel of row `row`.
  [[gnu::always_inline]] void AddPixel(uint32_t row, uint32_t at, uint32_t coverage, COLORREF color) {
    Add(row >> kBandShift, PLOT{at, coverage, color});
  }

  // Applies every noted mix to the buffer and empties the list. With
  // `threads` false the calling thread does it all.
  void Replay(bool threads = true);

 private:
  struct BAND {
    PLOT* next = nullptr;  // the free slot of the last chunk
    PLOT* end = nullptr;
    std::vector<PLOT*> chunks;
  };
  [[gnu::always_inline]] void Add(uint32_t band, const PLOT& plot) {
    BAND& b = bands_[band];
    if (b.next == b.end) NewChunk(b);
    *b.next++ = plot;
    count_++;
  }
  void NewChunk(BAND& band);
  void ReplayBand(size_t band) const;
  void Clear();

  uint8_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t count_ = 0;
  std::vector<BAND> bands_;
  std::vector<std::unique_ptr<PLOT[]>> owned_;  // every chunk made
  std::vector<PLOT*> free_;                     // chunks not in a band
};
