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
//
// A kept curve walk (walk_dots.h) and a sub-pixel line are noted whole: a
// walk's dots are copied once, a line keeps its ends, and each band their
// dots can reach gets one entry that stands for them; the band's replay
// plots those of the dots that fall in its rows, in their order, where the
// entry stands. The painting thread does not touch the dots one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

// One noted mix: up to four coverages of a 2 x 2 block whose top-left pixel
// is `at` (pixels from the buffer's start), low byte first: top-left,
// top-right, bottom-left, bottom-right. A zero coverage leaves its pixel.
// An entry whose `at` is PLOT_LIST::kWalkEntry or kLineEntry stands for a
// noted curve walk or line: `shares` is its number.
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
  // The `at` of an entry standing for a curve walk or a line: no pixel of
  // a buffer has these places.
  static constexpr uint32_t kWalkEntry = UINT32_MAX;
  static constexpr uint32_t kLineEntry = UINT32_MAX - 1;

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

  // Notes the dots of a kept curve walk (`size` bytes packed as
  // PACKED_DOTS packs them, 16 steps a pixel, their y in top..bottom) as
  // CANVAS::PlotSubpixel would plot them, one at a time and not thick, into
  // the buffer whose top-left pixel is (originX, originY).
  void AddWalk(const uint8_t* dots, size_t size, int32_t top, int32_t bottom, COLORREF color, int32_t originX,
               int32_t originY);
  // Notes the dots of the sub-pixel line from a to b (16 steps a pixel) as
  // CANVAS::SubpixelLine would plot them, not thick, into the buffer whose
  // top-left pixel is (originX, originY).
  void AddLine(int64_t ax, int64_t ay, int64_t bx, int64_t by, COLORREF color, int32_t originX, int32_t originY);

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
  // A noted curve walk: its bytes in walkDots_ and its buffer's origin.
  struct WALK {
    size_t at, size;
    int32_t originX, originY;
  };
  // A noted line: its ends in sub-pixels and its buffer's origin.
  struct LINE {
    int64_t ax, ay, bx, by;
    int32_t originX, originY;
  };
  void NewChunk(BAND& band);
  // Adds an entry standing for walk or line `number` to the bands of rows
  // first..last (clipped to the buffer).
  void AddEntry(uint32_t at, uint32_t number, COLORREF color, int64_t first, int64_t last);
  void ReplayBand(size_t band) const;
  void Clear();

  uint8_t* pixels_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  size_t count_ = 0;
  std::vector<BAND> bands_;
  std::vector<std::unique_ptr<PLOT[]>> owned_;  // every chunk made
  std::vector<PLOT*> free_;                     // chunks not in a band
  std::vector<WALK> walks_;
  std::vector<LINE> lines_;
  std::vector<uint8_t> walkDots_;  // kept from paint to paint; walkUsed_ bytes filled
  size_t walkUsed_ = 0;
};
