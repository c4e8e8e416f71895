// What an action sees of its parameter page: the page's values (one per
// control, ACTION_PAGE_OF<V>), the exchange with its controls and its
// window. The windows themselves (CTR_Core and the CTR_ pages) live in
// actions/pages; the application installs their factory.
#pragma once

#include <cstdint>
#include <memory>

class CWnd;

class ACTION_PAGE {
 public:
  virtual ~ACTION_PAGE() = default;
  // Makes the page's window as a child of `owner` over its placeholder
  // control, moves the values into the controls and shows it. False when
  // the window could not be made.
  virtual bool Open(CWnd* owner) = 0;
  // The controls' values into the page's values (nothing without a
  // window). A field that cannot be read keeps its value.
  virtual void ReadControls() = 0;
  // The values into the controls (nothing without a window).
  virtual void WriteControls() = 0;
};

// A page holding the values struct V of its action.
template <typename V>
class ACTION_PAGE_OF : public ACTION_PAGE {
 public:
  V values;
  bool Open(CWnd*) override { return false; }
  void ReadControls() override {}
  void WriteControls() override {}
};

// Makes the page of a template id for an owner window; null for a template
// it does not know.
using ACTION_PAGE_FACTORY = std::unique_ptr<ACTION_PAGE> (*)(int32_t templateId, CWnd* owner);
void SetActionPageFactory(ACTION_PAGE_FACTORY factory);
ACTION_PAGE_FACTORY GetActionPageFactory();

// The values of the pages, as the page exchanges them with its controls:
// check boxes 0 or 1, radio groups and lists the index (-1 none), angles in
// degrees and scale factors in percent.
struct PAGE_SHIFT {
  int32_t dx = 0;
  int32_t dy = 0;
  int32_t shiftMask = 0;
};
struct PAGE_MIRROR {
  int32_t vertical = 0;
  int32_t horizontal = 0;
  int32_t mirrorMetrics = 0;
};
struct PAGE_SCALE {
  int32_t proportional = 0;
  double scaleX = 0.0;  // percent
  double scaleY = 0.0;
  int32_t scaleHints = 0;
  int32_t scaleMetrics = 1;
  int32_t center = 0;
};
struct PAGE_ROTATE {
  double angle = 0.0;  // degrees
  int32_t sense = 0;   // 0 clockwise, 1 counterclockwise
  int32_t center = 0;  // 3: the exact position
  int32_t x = 0;
  int32_t y = 0;
};
struct PAGE_SLANT {
  double angle = 0.0;  // degrees
  int32_t side = -1;   // 0 right, 1 left
  int32_t center = 0;
};
struct PAGE_WIDTH {
  int32_t alignment = -1;
  int32_t width = 0;
  int32_t shiftMask = 0;
};
struct PAGE_BEARING {
  int32_t leftValue = 0;
  int32_t rightValue = 0;
  int32_t leftMode = -1;
  int32_t rightMode = -1;
  int32_t bottom = 0;
  int32_t top = 0;
  int32_t limitBox = 0;
  int32_t shiftMask = 0;
  int32_t affectComposites = 1;
};
struct PAGE_AUTOSPACING {
  int32_t space = -1;
  int32_t shape = -1;
};
struct PAGE_ADJUST {
  int32_t targets = 0;  // bit i: item i of the check list
  int32_t amount = 0;
  int32_t percent = -1;
  int32_t shiftMask = 0;
  int32_t useMeasurementLine = 0;
  int32_t affectComposites = 0;
};
struct PAGE_REMOVE {
  int32_t horizontalHints = 0;
  int32_t verticalHints = 0;
  int32_t links = 0;
  int32_t horizontalGuides = 0;
  int32_t verticalGuides = 0;
};
struct PAGE_REVERSE {
  int32_t button = -1;  // 0 PostScript, 1 TrueType, 2 reverse all
};
struct PAGE_OPTIMIZE {
  int32_t simplify = -1;
  int32_t align = -1;
};
struct PAGE_CLEANUP {
  int32_t extremes = 0;
  int32_t simplify = 0;
  int32_t level = 0;
};
struct PAGE_BOLD {
  int32_t mode = -1;
  int32_t keepDimensions = 0;
  int32_t roundCorners = 0;
  int32_t weightH = 0;
  int32_t weightV = 0;
};
struct PAGE_PARALLEL {
  int32_t offset1 = 20;
  int32_t offset2 = 20;
  int32_t side = 0;
  int32_t uniform = 1;
  int32_t removeOriginal = 0;
  int32_t closed = 0;
};
struct PAGE_EXPAND {
  uint32_t width = 0;
  uint32_t roundness = 100;
  int32_t angle = 0;
  int32_t body = 0;
  int32_t join = -1;
  int32_t cap = -1;
};
struct PAGE_BLEND {
  int32_t amount = 50;
};
struct PAGE_COLLEGE {
  uint32_t distance = 0;
  uint32_t weight = 0;
};
struct PAGE_SHADOW {
  int32_t dx = 0;
  int32_t dy = 0;
  uint32_t weight = 0;
};
struct PAGE_3DROTATE {
  double angleY = 0.0;  // degrees
  double angleZ = 0.0;
};
struct PAGE_GRADIENT {
  int32_t direction = -1;
  int32_t start = 0;
  int32_t finish = 0;
  uint32_t stripes = 0;
};
struct PAGE_RANDOM {
  int32_t proportional = 0;
  int32_t amountX = 0;
  int32_t amountY = 0;
};
struct PAGE_ADDNODES {
  int32_t randomize = 0;
  int32_t toLines = 0;
  int32_t segmentLength = 0;
};
struct PAGE_ENVELOPE {
  int32_t force = 0;
  int32_t randomize = 0;
  int32_t effect = -1;
};
