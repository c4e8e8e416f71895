// The correspondence of two single contours for blending: where the second
// must start and which stretch of each matches which stretch of the other.
// Both contours are sampled at steps proportional to their lengths; for
// every node of the second as a candidate start, the cheapest monotone path
// through the grid of sample pairs is found within a band about the
// diagonal (dynamic programming); the cheapest candidate wins.
//
// Storage: the accumulated costs, the cost cache and the local-cost memo
// are full N x M matrices of doubles. A grid of more than
// kPathFinderMaxCells cells (about 4000 x 1000 samples, some 100 MB for
// the three) is not searched: the answer is "no result", as for a contour
// of length 0 or samples without width or height.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "model/geometry/curve.h"
#include "model/outline/contour.h"

inline constexpr int64_t kPathFinderMaxCells = 4'000'000;

// One sample of a contour: its point (three decimals), its parameter on its
// piece (exactly 1.0 for a node sample, the end of a piece) and the piece.
struct PATH_SAMPLE {
  double x = 0.0;
  double y = 0.0;
  double t = 0.0;
  int32_t piece = 0;
};

// The weights of the local cost; the Blend Fonts dialog chooses them.
struct BLEND_MATCH_WEIGHTS {
  double angle = 0.2;
  double turn = 1.0;
  double turnThreshold = 0.26;
  double distance = 0.005;
};
BLEND_MATCH_WEIGHTS& BlendMatchWeights();

// The length of the contour's outline in the master: straight pieces by
// their length, curves by 10 steps (rounded), each addition truncated.
int32_t MeasureContourLength(const CONTOUR& contour, int32_t master);

// The band-limited alignment of two sequences, N columns by M rows.
class path_finder {
 public:
  virtual ~path_finder() = default;

  int32_t N = 0;
  int32_t M = 0;
  // The cheapest path of the last solve, (column, row) from (0, 0) to
  // (N - 1, M - 1); empty when the end was not reached.
  std::vector<std::pair<int32_t, int32_t>> path;
  double total = 0.0;
  int32_t pathLength = 0;

  // Sets the lengths and makes both matrices; false (nothing kept) for a
  // grid past kPathFinderMaxCells or a length below 1.
  bool Allocate(int32_t n, int32_t m);
  // The cost of the cheapest path; +infinity when the end is not reached.
  double Solve();
  double CachedCost(int32_t col, int32_t row);
  virtual double Cost(int32_t col, int32_t row) = 0;

 protected:
  std::vector<double> accumulated_;
  std::vector<double> cache_;
};

class blend_path_finder : public path_finder {
 public:
  std::vector<PATH_SAMPLE> samples1;
  std::vector<PATH_SAMPLE> samples2;
  int32_t masters1 = 0;
  int32_t masters2 = 0;
  // One array of cubic pieces per master.
  std::vector<std::vector<CURVE>> pieces1;
  std::vector<std::vector<CURVE>> pieces2;
  std::vector<int32_t> nodeSamples1;
  std::vector<int32_t> nodeSamples2;
  double box1[4] = {0, 0, 0, 0};  // xMin, yMin, xMax, yMax
  double box2[4] = {0, 0, 0, 0};
  double norm[4] = {0, 0, 0, 0};  // kx1, ky1, kx2, ky2
  int32_t offset = 0;             // the candidate start of the second sequence

  // Pieces, samples and normalisation of the two contours; false for "no
  // result": samples without width or height, or a grid too large.
  bool Setup(const CONTOUR& contour1, const CONTOUR& contour2, int32_t master1, int32_t master2,
             int32_t step1, int32_t step2);
  // samples2 starts at old sample k.
  void RotateSamples(int32_t k);
  double Cost(int32_t col, int32_t row) override;
  double MemoCost(int32_t col, int32_t row);
  double LocalCost(int32_t a, int32_t b);
  int32_t RotatedIndex(int32_t row) const;

  // The contour's pieces as cubics, per master (lines as thirds, quadratic
  // runs raised, a closing line when the contour does not end at its start).
  static std::vector<std::vector<CURVE>> ToCurves(const CONTOUR& contour);
  // Samples of one master's pieces at about `step` units apart.
  static void Sample(const std::vector<CURVE>& pieces, int32_t step, std::vector<PATH_SAMPLE>& samples,
                     std::vector<int32_t>& nodeSamples);

 private:
  std::vector<double> memo_;  // N x M by real sample indices; -1 not yet computed
};

// The correspondence search of two single contours: the winning start
// (an entry of nodeSamples2) with samples2 rotated to it and the winning
// path in `path`. False for no result (a contour of length 0 in its
// master, samples without extent, a grid too large).
bool FindContourCorrespondence(blend_path_finder& finder, const CONTOUR& contour1, const CONTOUR& contour2,
                               int32_t master1, int32_t master2, int32_t* bestStart);
