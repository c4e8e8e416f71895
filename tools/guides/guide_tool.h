// The guide tools: temporary drag tools stacked on the canvas's current tool
// at a left press, which move, slant, create and delete guides, and the drag
// base the hint and link tools share with them.
//
// HGUIDETOOL holds the protocol: the mouse is captured from the
// constructor on, a drag starts when the pointer leaves the 2-pixel square
// around the press, each move snaps the dragged value and redraws the XOR
// feedback, the left release commits (or removes the element when it was
// dropped outside the view with AutoRemoveHints on), the right press
// removes it. Every ending hands its result code to the tool below and
// finishes the tool. VGUIDETOOL is the same across x.
//
// HGUIDELINETOOL and VGUIDELINETOOL drag one guide of a glyph or of the
// font; grabbed within 15 pixels of a view edge they slant it around its
// point at the opposite edge. TWOGUIDETOOL drags the crossing of a new
// horizontal and a new vertical glyph guide.
#pragma once

#include <cstdint>

#include "model/geometry/point.h"
#include "model/glyph/hints.h"
#include "platform/gdi/gdi.h"
#include "views/glyph/tool.h"

class CANVAS;
class GLYPH_GUIDES;
class GLYPH;
class FONT;

// Prompts of the guide tools.
inline constexpr int32_t kPromptMoveGuide = 22006;
inline constexpr int32_t kPromptSlantGuide = 22007;
inline constexpr int32_t kPromptGuidePair = 22008;
// Cursor resources.
inline constexpr uint32_t kHGuideCursor = 229;
inline constexpr uint32_t kVGuideCursor = 238;
inline constexpr uint32_t kGuidePairCursor = 231;
// Results handed to the tool below: the top ruler's, the left ruler's and
// the corner box's marker to clear.
inline constexpr int32_t kResultHorizontal = 101;
inline constexpr int32_t kResultVertical = 102;
inline constexpr int32_t kResultPair = 103;
// The Shift step of a slanted guide's handle: 3 degrees.
inline constexpr double kGuideAngleStep = 0.05235987755982;

class HGUIDETOOL : public TOOL {
 public:
  int32_t orientation = 1;     // 1 horizontal, 2 vertical
  SHORTPOINT position;         // the dragged value in font units
  SHORTPOINT start_point;      // client pixel of the press
  int32_t not_moved = 1;       // still inside the 2-pixel square
  HPEN pen = nullptr;          // owned by the guideline tools
  int32_t index;               // the element in its array
  int32_t master;              // the view's master at the press
  int32_t exact_snap = 0;      // a slanted guide snaps to exact pixels only
  SHINT saved_first;           // the element before the drag
  SHINT saved_second;

  HGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index);
  ~HGUIDETOOL() override;

  void LoadToolCursor() override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void Draw(CANVAS& canvas) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  // The glyph is about to be replaced: the drag ends where it is, without
  // its commit, so that no index into the old glyph's holders survives.
  void OnGlyphChanging(int32_t newGlyphIndex) override;

  // Draws (and, drawn again, erases) the feedback; null draws on the view.
  virtual void DrawFeedback(CANVAS* canvas);
  virtual void InvalidateElement();
  virtual BOOL SnapValue(int32_t* value, const POINT* screen);
  virtual void ApplyValue();
  virtual void LoadValue();
  virtual void RemoveElement();
  virtual void BeginDrag();
  virtual void CommitDrag();
  virtual void CaptureStartPoint();

 protected:
  // The glyph and font the canvas shows (null when none).
  GLYPH* Glyph() const;
  FONT* Font() const;
  int32_t GlyphIndex() const;
  // The dragged coordinate of position: y for horizontal, x for vertical.
  int16_t& Dragged() { return orientation == 1 ? position.y : position.x; }
  // QVGLYPH_SAVEUNDO and QVPROPERTIES_SHOW once per tool.
  void SaveUndoOnce();
  // Stops auto-scrolling, releases the mouse and finishes: nothing may
  // touch the tool afterwards.
  void EndTool();
  // The view's client rectangle.
  RECT Client() const;
  // The holder no longer marks the element as being dragged.
  virtual void LeaveElement() {}
};

class VGUIDETOOL : public HGUIDETOOL {
 public:
  VGUIDETOOL(CEditWnd* view, TOOL* previous, int32_t index);
  void LoadToolCursor() override;
};

// One guide of a glyph's or the font's holder; the class tree keeps the
// horizontal and vertical tools apart, the work is shared.
template <class BASE>
class GUIDELINE_DRAG : public BASE {
 public:
  int32_t global_guide = 0;         // guides is the font's holder
  GLYPH_GUIDES* guides;             // null: every operation does nothing
  int32_t new_guide;                // appended by the ruler: all masters follow
  int32_t grab_offset = 0;          // value at the grab point minus position
  int32_t mode = 0;                 // 0 move, 1 slant at the near edge, 2 at the far edge
  int32_t handle_coord = 0;         // along the guide: the dragged view edge
  int32_t pivot_coord = 0;          // the opposite view edge
  int32_t pivot_value = 0;          // the guide's value there
  HCURSOR near_cursor = nullptr;
  HCURSOR far_cursor = nullptr;

  GUIDELINE_DRAG(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_GUIDES* guides,
                 int32_t newGuide);
  ~GUIDELINE_DRAG() override;

  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void ApplyCursor() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  void DrawFeedback(CANVAS* canvas) override;
  void InvalidateElement() override;
  void ApplyValue() override;
  void LoadValue() override;
  void RemoveElement() override;
  void BeginDrag() override;
  void CommitDrag() override;
  void LeaveElement() override { SetEdited(-1); }

  // The guide's values per master (null without a holder or index).
  SHINT* Element() const;
  // The guide in the tool's master.
  SHINT Current() const;

 private:
  // Pixel coordinates of the guide's ends across the client area.
  void EndsOnScreen(const SHINT& g, int32_t& a, int32_t& b) const;
  // The dragged and the pivot edge along the guide, in font units.
  int32_t EdgeCoord(bool far) const;
  // Nodes follow the moved guide, in this glyph or in every glyph.
  void TrackNodes(const SHINT& g);
  void SetEdited(int32_t value);
};

class HGUIDELINETOOL : public GUIDELINE_DRAG<HGUIDETOOL> {
 public:
  HGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_GUIDES* guides,
                 int32_t newGuide);
};

class VGUIDELINETOOL : public GUIDELINE_DRAG<VGUIDETOOL> {
 public:
  VGUIDELINETOOL(CEditWnd* view, TOOL* previous, int32_t index, GLYPH_GUIDES* guides,
                 int32_t newGuide);
};

class TWOGUIDETOOL : public TOOL {
 public:
  int32_t global_pen = 0;
  SHORTPOINT corner;               // x: the vertical guide, y: the horizontal one
  int32_t h_index = -1;
  int32_t v_index = -1;
  int32_t master;
  GLYPH_GUIDES* guides;

  // Appends the two guides to the glyph's holder (made when the glyph has
  // none) at the view's top row and left column and begins the drag.
  TWOGUIDETOOL(CEditWnd* view, TOOL* previous, GLYPH_GUIDES* guides);
  ~TWOGUIDETOOL() override;

  void LoadToolCursor() override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;
  // As for the other guide tools: the drag ends uncommitted.
  void OnGlyphChanging(int32_t newGlyphIndex) override;

  virtual void DrawFeedback(CANVAS* canvas);
  virtual void InvalidateElement();
  virtual void SnapPoint(SHORTPOINT& point);
  virtual void ApplyValue();
  virtual void LoadValue();
  virtual void RemoveElement();
  virtual void BeginDrag();
  virtual void CommitDrag();

 private:
  void EndTool();
};
