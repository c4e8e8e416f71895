// The stroking brushes of the paint tool: the points sampled under the
// pointer, each with a half-width, turned into one closed outline written
// through a CONTOUR_ITERATOR (an OVERLAP that merges it, or a
// SIMPLE_ITERATOR that appends it).
//
// FLAT_BRUSH sweeps a flat nib of fixed direction; ROUND_BRUSH a round pen
// whose radius follows the samples, with round joins and round or flat
// ends. Offsets lie to the right of the direction of travel (y up).
//
// A stroke holds as many samples as memory allows (the arrays grow); the
// sub-tools bound a stroke by its gesture.
#pragma once

#include <cstdint>
#include <vector>

#include "model/iterators/contour_iterator.h"

class BASE_BRUSH {
 public:
  using IPOINT = __POINT<int32_t, int32_t>;
  struct PROFILE_ENTRY {
    int32_t length;     // running length along the samples
    int32_t halfWidth;
  };

  std::vector<IPOINT> samples;
  std::vector<PROFILE_ENTRY> profile;

  BASE_BRUSH() {
    samples.reserve(1000);
    profile.reserve(1000);
  }
  virtual ~BASE_BRUSH() = default;

  // Starts the stroke afresh at the point.
  virtual void Begin(const IPOINT& point, int32_t halfWidth);
  virtual void Add(const IPOINT& point, int32_t halfWidth);
  // Writes the closed outline: 1, or 0 when there is nothing to write.
  virtual int32_t Outline(CONTOUR_ITERATOR* out) = 0;
};

class FLAT_BRUSH : public BASE_BRUSH {
 public:
  double nibX = 0.0;  // the nib's unit direction
  double nibY = 1.0;

  int32_t Outline(CONTOUR_ITERATOR* out) override;
  // The nib end of sample i (the other end with flip).
  IPOINT NibEnd(int32_t i, int32_t halfWidth, bool flip) const;

 private:
  void OutlinePiece(CONTOUR_ITERATOR* out, int32_t a, int32_t b, bool flip);
};

class ROUND_BRUSH : public BASE_BRUSH {
 public:
  using DPOINT = __POINT<double, double>;
  int32_t caps = 3;  // bit 0 a round start, bit 1 a round end

  int32_t Outline(CONTOUR_ITERATOR* out) override;
  // The half-width at running length L along a profile.
  static int32_t RadiusAt(const std::vector<PROFILE_ENTRY>& profile, int32_t length);

 private:
  CONTOUR_ITERATOR* out_ = nullptr;
  std::vector<IPOINT> run_;
  int32_t rPrev_ = 0, rCur_ = 0;
  IPOINT prev_, cur_;
  IPOINT runStart_, prevOffEnd_;
  DPOINT prevDir_;

  void OffsetSides(const IPOINT& p, const IPOINT& q, int32_t rp, int32_t rq, IPOINT& start,
                   IPOINT& end, DPOINT& dir, IPOINT* left) const;
  void StartSide();
  void Step(const IPOINT& n, int32_t rn, bool last);
  void FlushRun();
  void EndSide();
  void Smooth();
};
