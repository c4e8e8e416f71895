// Simplify Path: one master of an outline rebuilt through the path fitting
// engine (fit_engine.h), with fewer cubic segments or with nodes added at
// the curves' extremes.
#pragma once

#include <cstdint>
#include <memory>

#include "model/outline/contour.h"
#include "outline/fitting/fit_engine.h"

// The settings of Clean Up Paths: SimplifyPath's extremes, simplify and
// mode.
struct CLEAN_UP_SETTINGS {
  int32_t insertExtremes = 1;
  int32_t simplify = 1;
  int32_t precision = 4;  // 1 .. 5
};

// The masters of an outline simplified each on its own did not come back
// node for node alike.
inline constexpr int32_t SIMPLIFY_MASTERS_DIFFER = 8210;

// The engine input for one master: move, line and curve nodes (one-point
// spline nodes are skipped); a contour is closed unless its move node has
// the open mark. None when the engine refuses.
FIT_PATHSET* BuildFitPaths(const CONTOUR& contour, int32_t master);

// A new one-master outline, or none. mode 1-4 fit within units per em /
// 1000, 500, 300, 200; mode 5 within 1 % of each path's diagonal. With
// extremes and not simplify the curves are only split at their extremes.
// Each call is one run of the engine: error (when given) receives this
// call's engine code, 0 when it succeeded or gave none for a bad mode.
std::unique_ptr<CONTOUR> SimplifyPath(const CONTOUR& outline, bool simplify, bool extremes,
                                      int32_t mode, int32_t unitsPerEm, int32_t master,
                                      int32_t* error = nullptr);

// Every master simplified on its own and put together into an outline of
// the same master count, or none (error SIMPLIFY_MASTERS_DIFFER, or the
// engine's) when the masters' results differ in their nodes: never one
// master's shape in all.
std::unique_ptr<CONTOUR> SimplifyAllMasters(const CONTOUR& outline, bool simplify, bool extremes,
                                            int32_t mode, int32_t unitsPerEm,
                                            int32_t* error = nullptr);
