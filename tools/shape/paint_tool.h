// PAINTTOOL: the glyph window as a vector paint program. It owns one
// SUBTOOL at a time (brushes, pencil, polygon, ...) and forwards the
// canvas's input to it; every painted shape is merged into the glyph at once
// by the paint colour: joined (black), cut out (white) or appended as new
// contours (empty). A merge works master by master or is refused whole; a
// refused merge keeps the outline, says why in the status bar and takes back
// the gesture's undo point. One gesture, one undo point.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "model/geometry/point.h"
#include "views/glyph/tool.h"

class CONTOUR;
class BASE_BRUSH;

// Paint colours.
inline constexpr int32_t kPaintBlack = 1;
inline constexpr int32_t kPaintWhite = 2;
inline constexpr int32_t kPaintEmpty = 3;
inline constexpr int32_t kPaintAuto = 4;

// The view flags paint mode used last (PaintAutoView), carried from one
// use of paint mode to the next; `known` false until there is one.
struct PAINT_VIEW_FLAGS {
  uint32_t flags = 0;
  bool known = false;
};
PAINT_VIEW_FLAGS& PaintViewFlags();

// The status bar texts of a refused merge.
inline constexpr int32_t kPaintMergeFailedText = 65420;
inline constexpr int32_t kPaintNotFittedText = 65353;

// The settings the paint tool hands its sub-tool.
struct PAINT_SETTINGS {
  int32_t brush_width = 40;
  double roundness = 0.3;
  double pen_x = 0.70710678118654752, pen_y = 0.70710678118654752;
  int32_t cap = 3;
  int32_t join = 1;
  int32_t trace_polygon = 0;
  std::vector<double> body_profile{1.0, 1.0};
};

class SUBTOOL {
 public:
  CEditWnd* view;
  HCURSOR cursor = nullptr;
  int32_t active = 0;
  int32_t colour = kPaintBlack;  // auto is resolved at each left press
  PAINT_SETTINGS settings;

  explicit SUBTOOL(CEditWnd* view) : view(view) {}
  SUBTOOL(const SUBTOOL&) = delete;
  SUBTOOL& operator=(const SUBTOOL&) = delete;
  virtual ~SUBTOOL();

  virtual BOOL CanSwitchToEditTool() { return 1; }
  virtual void OnSuspend() {}
  virtual BOOL OnTabKey() { return 0; }
  virtual void LoadCursor() {}
  virtual void OnLButtonDown(UINT, int32_t, int32_t) {}
  virtual void OnLButtonUp(UINT, int32_t, int32_t) {}
  virtual void OnLButtonDblClk(UINT, int32_t, int32_t) {}
  virtual void OnMouseMove(UINT, int32_t, int32_t) {}
  virtual void OnRButtonDown(UINT, int32_t, int32_t) {}
  virtual void OnRButtonUp(UINT, int32_t, int32_t) {}
  virtual void OnRButtonDblClk(UINT, int32_t, int32_t) {}
  virtual void Draw(CANVAS&) {}
  virtual void ApplyCursor();
  virtual uint32_t UpdateMeterInfo(int32_t*, int32_t*, char*, char*) { return 0; }
  virtual void OnKeyDown(UINT, UINT, UINT) {}
  // The glyph is about to be replaced (undo, another glyph): a gesture in
  // progress ends without touching either glyph.
  virtual void EndGesture();

  // The canvas point in font units, snapped unless Ctrl (8) is in flags.
  SHORTPOINT SnapPoint(UINT flags, int32_t x, int32_t y);
  // `to` turned about `from` to the nearest multiple of step radians,
  // measured from +y towards +x, keeping its length.
  static POINT ConstrainAngle(POINT from, POINT to, double step);

  // Merges a shape (any master count: each glyph master takes the shape's
  // master of the same index, or its last) into the glyph by `colour`.
  // Answers 0 or the engine's code; on a code the glyph is unchanged, the
  // status bar says so and the gesture's undo point is taken back.
  int32_t MergeContour(CONTOUR& shape);
  // The brush's outline, merged.
  int32_t MergeShape(BASE_BRUSH& brush);

  // The glyph segment under the canvas point (not a node or a control
  // point): the index of its end node and *t on it, or -1.
  int32_t HitSegment(int32_t x, int32_t y, double* t) const;
  // Splits the glyph at the two ends of a stroke that starts on segment
  // `start` (at startT) and may end on `end` (at endT, -1 none): both
  // become nodes, the indexes following the insertions.
  void SplitEnds(int32_t& start, double startT, int32_t& end, double endT);
  // Per master, the start node's point there less its point in the view's
  // master (all zero without a start node).
  std::vector<SHORTPOINT> MasterOffsets(int32_t start) const;
  // Puts the new nodes in place of the glyph's nodes after `start` up to
  // `end` (-1: none go), the last new node pinned to the end node in every
  // master.
  void Splice(CONTOUR& added, int32_t start, int32_t end);
  // The view's master, within the glyph's.
  int32_t ViewMaster() const;

 protected:
  // The undo point of a gesture, before its first change.
  void SaveUndo();
  // Takes back the undo point SaveUndo stored, when it stored one.
  void DropUndo();
  // QVGLYPH_CHANGED, and the free-transform tool with PaintAutoTransform.
  void SendChanged();
  int32_t MasterCount() const;

 private:
  int32_t undo_record_ = -1;  // the undo buffer record SaveUndo stored
  const void* undo_snapshot_ = nullptr;
};

// The freehand sub-tools' core: the pointer positions of one drag as samples
// in font units, each with the brush width when it was taken.
class CONTOURCORESUBTOOL : public SUBTOOL {
 public:
  std::vector<SHORTPOINT> samples;  // grows as the drag goes on
  std::vector<int32_t> widths;
  SHORTPOINT last_point;

  explicit CONTOURCORESUBTOOL(CEditWnd* view);
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  void EndGesture() override;

  virtual int32_t GetWidth() { return settings.brush_width; }
  virtual void StartStroke(SHORTPOINT p);
  virtual void AddSample(SHORTPOINT p);
  // Shows the segment of the stroke from sample `from` to `to`.
  virtual void DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas);
  virtual void Build(UINT flags) = 0;
  // The samples, thinned to those more than sqrt(8) pixels apart on screen
  // (the last always kept), given to the brush with half their widths, and
  // the brush's outline merged.
  void StrokeWithBrush(BASE_BRUSH& brush);

 protected:
  // Brush feedback pens and brushes by the colour.
  void SelectFeedback(CANVAS& canvas) const;
};

class ROUNDBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  void LoadCursor() override;
  void DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas) override;
  void Build(UINT flags) override;
};

class FLATBRUSHSUBTOOL : public CONTOURCORESUBTOOL {
 public:
  using CONTOURCORESUBTOOL::CONTOURCORESUBTOOL;
  void LoadCursor() override;
  void DrawSegment(int32_t newest, int32_t from, int32_t to, CANVAS& canvas) override;
  void Build(UINT flags) override;
};

class PAINTTOOL : public TOOL {
 public:
  std::unique_ptr<SUBTOOL> subtool;
  int32_t kind = 0;
  int32_t brush_width = 40;
  double roundness = 1.0;
  double pen_x = 0, pen_y = 0;
  int32_t colour = kPaintBlack;
  int32_t brush_mode = 2;  // 1 flat, 2 round
  int32_t cap = 3;
  int32_t join = 1;
  int32_t body = 0;
  int32_t trace_polygon = 0;
  uint32_t saved_view_flags = 0;  // the canvas's view flags before paint mode

  PAINTTOOL(CEditWnd* view, TOOL* previous);
  ~PAINTTOOL() override;

  // Replaces the sub-tool by one of the kind (1-10; another kind leaves
  // none); nothing when it is the current kind.
  void CreateSubTool(int32_t newKind);
  void ApplySettings();
  // The settings into the options record.
  void StoreSettings() const;

  void LoadToolCursor() override;
  void ApplyCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void Draw(CANVAS& canvas) override;
  BOOL CanSwitchToEditTool() override;
  void OnSuspend() override;
  BOOL OnTabKey() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  void OnActivateView(int32_t state) override;
  void DoCommand(UINT id, int32_t code) override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;

 private:
  // A button operation of the sub-tool, then its activity becomes the
  // tool's and auto-scroll follows it.
  void Forward(void (SUBTOOL::*operation)(UINT, int32_t, int32_t), UINT flags, int32_t x, int32_t y);
  // Auto colour: black from inside the glyph's ink, white from outside.
  int32_t ResolveColour(int32_t x, int32_t y) const;
};
