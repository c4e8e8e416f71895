// The path fitting engine: outlines held as lists of cubic paths in doubles
// and rebuilt with fewer, cleaner segments (Simplify Path's engine).
//
// fit_paths.cpp: path sets, the rules every appended segment goes through
// (canonical straight forms, tiny segments dropped, loops split once),
// replay, the engine's error code and its arena. fit_samples.cpp: the
// preparation of a path (short handles retracted, curves split at extremes),
// its samples and their classification as corners, smooth and tangent
// joins and extremes. fit_curves.cpp: least-squares cubics over the sample
// spans and the entry points that refit a whole set.
//
// The engine is plain functions over records in one program-wide state on
// the user-interface thread. A run is FitBeginRun, FitNewPathSet, appends,
// one entry point, FitEmitPaths, FitReleaseAll. The error code is cleared
// by FitBeginRun only, so a failure stops the rest of its own run and is
// read with FitError before the next run begins.
//
// Limits (what the engine refuses rather than grows into): its records
// live in at most FIT_MAX_BLOCKS arena blocks of FIT_BLOCK_BYTES (larger
// when one request needs it), past which an allocation fails with
// FIT_ERR_NO_MEMORY; a path's sample array holds at most FIT_MAX_SAMPLES
// samples: a path that would need more is copied unchanged, and growth
// past it fails the run with FIT_ERR_TOO_MANY_SAMPLES.
#pragma once

#include <cstddef>
#include <cstdint>

// Error codes of the engine (0: none).
inline constexpr int32_t FIT_ERR_BAD_SET = 8200;
inline constexpr int32_t FIT_ERR_TOO_MANY_SAMPLES = 8202;
inline constexpr int32_t FIT_ERR_HEAP = 8203;
inline constexpr int32_t FIT_ERR_NO_MEMORY = -108;

inline constexpr double FIT_EPSILON = 0.001;
inline constexpr int32_t FIT_MAX_BLOCKS = 25;
inline constexpr int32_t FIT_BLOCK_BYTES = 64000;
inline constexpr int32_t FIT_MAX_SAMPLES = 37449;

inline constexpr uint32_t FIT_SET_TAG = 0xF00DCAFEu;
inline constexpr uint32_t FIT_SET_FREED = 0xFFFFFFFFu;

struct FIT_POINT {
  double x = 0.0;
  double y = 0.0;
};

struct FIT_SEGMENT {
  FIT_SEGMENT* next;
  FIT_POINT c1;
  FIT_POINT c2;
  FIT_POINT end;
};

struct FIT_PATH {
  FIT_PATH* next;
  double xMin, yMin, xMax, yMax;
  int32_t segmentCount;  // the start counts as one
  FIT_SEGMENT* first;    // the start: its three points are the start point
  FIT_SEGMENT* last;
};

struct FIT_PATHSET {
  FIT_PATHSET* next;
  FIT_PATHSET* previous;
  double xMin, yMin, xMax, yMax;
  int32_t pathCount;
  FIT_PATH* first;  // the most recently started path
  uint32_t tag;
};

// Sample flags.
inline constexpr int32_t FIT_CORNER = 0x01;
inline constexpr int32_t FIT_SMOOTH = 0x02;
inline constexpr int32_t FIT_TANGENT = 0x04;
inline constexpr int32_t FIT_NODE = 0x10;
inline constexpr int32_t FIT_VERTICAL = 0x20;
inline constexpr int32_t FIT_HORIZONTAL = 0x40;
inline constexpr int32_t FIT_EXTREME = 0x80;

// Options of a path's fit.
inline constexpr uint8_t FIT_SPLIT_X = 1;
inline constexpr uint8_t FIT_SPLIT_Y = 2;
inline constexpr uint8_t FIT_EXTREMES_X = 4;
inline constexpr uint8_t FIT_EXTREMES_Y = 8;

struct FIT_SAMPLE {
  double x;
  double y;
  double u;
  int32_t flags;
};

struct FIT_STATE {
  FIT_PATHSET* output = nullptr;
  FIT_SAMPLE* samples = nullptr;
  FIT_POINT startTangent;
  FIT_POINT endTangent;
  double density = 0.0;
  double tolerance = 0.0;
  double handleLimit = 0.0;
  double currentHandleLimit = 0.0;
  double cornerThreshold = 0.0;
  double yPlateau = 0.0;
  double xPlateau = 0.0;
  int32_t capacity = 0;
  int32_t count = 0;
  int32_t lineCount = 0;
  int32_t curveCount = 0;
  int16_t samplesPerCurve = 16;
  int8_t failures = 0;
  bool closed = false;
  bool startPending = false;
  uint8_t options = 0;
};

// Engine state.
void FitBeginRun();  // clears the error code; a run's first call
int32_t FitError();
void FitSetError(int32_t code);
int32_t FitLiveSetCount();
int32_t FitBlockCount();

// The arena.
void* FitAlloc(size_t bytes);
void FitFree(void* memory);
void* FitRealloc(void* memory, size_t bytes);

// Path sets.
FIT_PATHSET* FitNewPathSet();
void FitFreePathSet(FIT_PATHSET* set);
void FitMoveTo(FIT_PATHSET* set, double x, double y);
void FitLineTo(FIT_PATHSET* set, double x, double y);
void FitCurveTo(FIT_PATHSET* set, double c1x, double c1y, double c2x, double c2y, double x, double y);
void FitClosePath(FIT_PATHSET* set);
void FitCopyPath(FIT_PATHSET* target, const FIT_PATH* path);
struct FIT_EMITTER {
  virtual ~FIT_EMITTER() = default;
  virtual void MoveTo(double, double) {}
  virtual void LineTo(double, double) {}
  virtual void CurveTo(double, double, double, double, double, double) {}
  virtual void ClosePath() {}
};
void FitEmitPaths(const FIT_PATHSET* set, FIT_EMITTER& emitter);
void FitReleaseAll();

// Geometry shared by the sampling and the fitting.
double OctDistance(FIT_POINT p, FIT_POINT q);
double BezierLengthEstimate(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3);
// The real roots in the solver's order; answers their count.
int32_t FitSolveQuadratic(double a, double b, double c, double* roots);
int32_t FitSolveCubic(double a, double b, double c, double d, double* roots);
void SplitBezier(const FIT_POINT* p, double t, FIT_POINT* left, FIT_POINT* right);
bool FitNeedsLoopSplit(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3);
double FitLoopSplitParameter(FIT_POINT p0, FIT_POINT p1, FIT_POINT p2, FIT_POINT p3);
// Whether the segment with previous end `prev` is straight.
bool FitIsStraightSegment(FIT_POINT prev, const FIT_SEGMENT* s);

// Sampling and classification.
void FitSetup(double tolerance, double xMin, double yMin, double xMax, double yMax, FIT_STATE& state);
bool FitPrepass(FIT_STATE& state, FIT_PATH* path);
bool FitExtremeSplitParameter(const FIT_POINT* cubic, const FIT_STATE& state, double& t);
void FitSamplePath(FIT_STATE& state, const FIT_PATH* path, bool exact);
enum class FIT_KIND { LINE, CURVE };
void FitClassifyNode(const FIT_STATE& state, FIT_SAMPLE& sample, FIT_POINT in, FIT_POINT out,
                     FIT_KIND inKind, FIT_KIND outKind);
void FitMarkExtremes(FIT_STATE& state);
void FitPromoteTangentNodes(FIT_STATE& state);
void FitTangents(const FIT_STATE& state, int32_t i, FIT_POINT& right, FIT_POINT& left);
bool FitInsertExtremes(FIT_PATHSET* set, bool x, bool y);
// Appends a sample (growing the array); false when the run failed.
bool FitAddSample(FIT_STATE& state, double x, double y, int32_t flags);

// Curve fitting and entry points.
FIT_PATHSET* FitSimplify(FIT_PATHSET* set, double tolerance, double cornerAngle,
                         int32_t samplesPerCurve, bool x, bool y);
FIT_PATHSET* FitSimplifyAuto(FIT_PATHSET* set, bool x, bool y, bool allRows);
int32_t FitPath(double tolerance, double cornerAngle, int32_t samplesPerCurve, uint8_t options,
                FIT_PATHSET* output, FIT_PATH* path);
