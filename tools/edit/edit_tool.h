// EDITTOOL: the main outline-editing tool and the bottom tool of every glyph
// canvas. What the left button does follows the one process-wide edit mode
// (edit_mode); the tool hit-tests the glyph's elements for the hover
// cursor, the right button and the press, drags nodes, segments, handles
// and the selection itself, and stacks the drag tools of the other
// elements over itself. Its overlay (drag mark, crosshair, Drawing handle,
// transform centre and ray) is drawn in XOR so that drawing twice erases.
//
// Files: edit_tool.cpp (life, cursor table, small overrides), edit_hit.cpp
// (hover cursor, right-button decision, components, neighbours, erase at a
// point, enclosed contours, meter), edit_press.cpp (the press and the drag
// tools' results), edit_drag.cpp (drag, release, double click, right
// button), edit_feedback.cpp (overlay), edit_menu.cpp (element menus and
// commands), edit_keys.cpp (keys and command states), edit_modes.cpp
// (Drawing, add, Knife and Erase branches), edit_transform.cpp (Scale,
// Rotate, Slant), edit_stacking.h (the tools the press stacks),
// edit_internal.h (what these files share), edit_hooks.h (start-up's call).
#pragma once

#include <cstdint>
#include <memory>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "platform/host/cursors.h"
#include "views/glyph/tool.h"

class CONTOUR;
class GLYPH;
struct NODE;

// The edit modes, shared by every glyph window for the run of the program.
enum EDIT_MODE : int32_t {
  EDITMODE_EDIT = 0,
  EDITMODE_CORNER = 1,
  EDITMODE_CURVE = 2,
  EDITMODE_TANGENT = 3,
  EDITMODE_DRAW = 4,
  EDITMODE_KNIFE = 5,
  EDITMODE_ERASE = 6,
  EDITMODE_WAND = 7,
  EDITMODE_SCALE = 8,
  EDITMODE_ROTATE = 9,
  EDITMODE_SLANT = 10,
};

// The one edit mode (0 at start, not saved).
extern int32_t edit_mode;

// The mode command of each mode (40035 Edit ... 40047 Slant) and back;
// -1 for a command that is no mode command.
int32_t EditModeCommand(int32_t mode);
int32_t EditModeOfCommand(uint32_t id);

// Element kinds shared by the tools, the canvas's current element and the
// property panel.
enum ELEMENT_KIND : int32_t {
  ELEMENT_NONE = 0,
  ELEMENT_NODE = 1,
  ELEMENT_HGUIDE = 2,
  ELEMENT_VGUIDE = 3,
  ELEMENT_HHINT = 4,
  ELEMENT_VHINT = 5,
  ELEMENT_SIDEBEARING = 6,
  ELEMENT_RIGHT_SIDEBEARING = 7,
  ELEMENT_BASELINE = 8,
  ELEMENT_ADVANCE_HEIGHT = 9,
  ELEMENT_COMPONENT = 10,
  ELEMENT_SELECTION = 11,
  ELEMENT_HLINK = 12,
  ELEMENT_VLINK = 13,
  ELEMENT_GLYPH_FILL = 14,
  ELEMENT_HGLOBAL_GUIDE = 15,
  ELEMENT_VGLOBAL_GUIDE = 16,
  ELEMENT_CURRENT_NODE = 17,
  ELEMENT_CURRENT_SEGMENT = 18,
  ELEMENT_ANCHOR = 19,
  ELEMENT_BOTTOM_SIDEBEARING = 20,
  ELEMENT_NODE_SELECTION = 22,
  ELEMENT_FONT_METRICS = 23,
  ELEMENT_LEFT_NEIGHBOR = 24,
  ELEMENT_RIGHT_NEIGHBOR = 25,
};

// The menu resource of the element menus and the string of the prompt.
constexpr int32_t kElementMenuId = 153;
constexpr int32_t kEditToolPrompt = 22002;
// The tool's own cursor and the table of its 24 cursors.
constexpr uint32_t kEditToolCursorId = 224;
constexpr int32_t kEditCursorCount = 24;
extern const uint32_t kEditCursorIds[kEditCursorCount];
// Mouse-flag bit of a press replayed by the double click; no real mouse
// message carries it.
constexpr UINT kReplayedPress = 0x1000;

class EDITTOOL : public TOOL {
 public:
  SHORTPOINT current_point;     // pointer in font units during a drag
  SHORTPOINT start_point;       // where the drag began (or the transform centre)
  SHORTPOINT last_point;        // origin of the Shift angle constraint
  SHORTPOINT press_point;       // canvas pixels of the press
  double base_direction[2] = {0.0, 0.0};  // sine, cosine of a rotation's base
  int32_t ctrl_switched = 0;    // Ctrl holds the tool in Edit mode: no modifier
  int32_t replayed_press = 0;
  int32_t first_move = 0;
  int32_t moving_selection = 0;
  int32_t menu_point[2] = {0, 0};
  int32_t arrow_held = 0;
  EXARRAY<HCURSOR> cursors;
  int32_t hit_node = -1;
  int32_t hit_sub = 0;          // 0 node or segment, 1 and 2 control points, 3 handle line
  double hit_t = 0.0;           // 1.0: the node itself
  // Drawing mode: index of the node whose handle is pulled, -1 for none.
  // An index, not a pointer: the edits that follow move the node block.
  int32_t draw_node = -1;
  SHORTPOINT draw_point;        // handle vector of the last placed node
  std::unique_ptr<CONTOUR> outline_copy;
  std::unique_ptr<EXARRAY<SHORTPOINT>> snap_points;
  int32_t handle_pulled = 0;

  EDITTOOL(CEditWnd* view, TOOL* previous);
  ~EDITTOOL() override;

  // TOOL's operations this tool overrides.
  int32_t ComponentFromPoint(POINT point) override;
  BOOL CanSwitchToEditTool() override;
  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void AfterMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT keyFlags) override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  // Ends a drag uncommitted: the indexes it holds do not survive the change.
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;
  BOOL OnMouseWheel(UINT keyFlags, int32_t delta, int32_t x, int32_t y) override;
  void ShowContextMenuAtCursor() override;
  void OnActivateView(int32_t state) override;
  void Draw(CANVAS& canvas) override;
  void ApplyCursor() override;
  int32_t OnToolResult(int32_t code, void* data) override;
  void DoCommand(UINT id, int32_t code) override;
  void Accept() override;
  void Cancel() override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnExitMenuLoop() override;
  BOOL OnTabKey() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

  // Hit tests and helpers.
  BOOL HitLeftNeighbor(POINT point, BOOL byBox);
  BOOL HitRightNeighbor(POINT point, BOOL byBox);
  // The first glyph of the view's group under the pointer, tested where the
  // canvas draws it; its index, or -1 with the view's origin unchanged. A
  // hit leaves the origin where that glyph was drawn.
  int32_t HitGroupMember(SHORTPOINT p);
  void EraseAt(int32_t x, int32_t y);
  void MoveByKeys(int32_t dx, int32_t dy);
  void OpenElementMenu();
  // The neighbour commands; the name chosen is owned by the caller.
  bool ChooseNeighbor(char* name, int32_t size);
  BOOL SetLeftNeighbor(const char* name);
  BOOL SetRightNeighbor(const char* name);

  // Feedback (XOR on the canvas window where drawn outside a paint).
  void DrawDragMark(CANVAS& canvas);
  void DrawCrosshair(CANVAS& canvas);
  void DrawTransformFeedback(CANVAS& canvas, BOOL withCentre);

  // The Drawing, add, Knife and Erase branches of the mouse handling.
  // Drawing press: after the outline hit test of the press.
  void DrawingPress(UINT flags, int32_t x, int32_t y, bool ctrl, bool shift, bool alt);
  void DrawingDrag(UINT flags, int32_t x, int32_t y);
  void DrawingRelease(UINT flags, int32_t x, int32_t y);
  // Add modes on a segment (0.1 < hit_t < 0.9).
  void AddPointOnSegment(int32_t x, int32_t y);
  // Add modes off the outline: the new node becomes the hit (hit_node,
  // hit_sub 0, hit_t 1.0); the press flags to add, -1 when nothing was added.
  int32_t AddPointInSpace(int32_t x, int32_t y, bool alt);
  void KnifePress(UINT flags, int32_t x, int32_t y, bool ctrl, bool alt);
  void EraseMove(UINT flags, int32_t x, int32_t y);
  void EraseRelease(UINT flags, int32_t x, int32_t y);

  // Scale, Rotate and Slant drags.
  void TransformPress(UINT flags, int32_t x, int32_t y, bool alt);
  void TransformMove(UINT flags, int32_t x, int32_t y);
  void TransformRelease(UINT flags, int32_t x, int32_t y);
  void ApplyScale();
  void ApplyRotate();
  void ApplySlant();

  // The canvas's glyph, or null.
  GLYPH* Glyph() const;
  // The hit tolerance in pixels (EditHitDistance).
  int32_t HitDistance() const;

 // Shared by the press and the mode branches.
  // The press on the outline (hit_node and friends set); addFlags are
  // the press-flag bits of a point just added.
  void PressOutline(UINT flags, int32_t x, int32_t y, bool ctrl, bool shift, bool alt,
                    uint16_t addFlags);
  // The elements below the outline in the press order.
  void PressElements(int32_t x, int32_t y, bool ctrl, bool shift, bool alt,
                     int32_t contour);

 private:
  void DragStep(UINT flags, int32_t x, int32_t y);
  void Release(UINT flags, int32_t x, int32_t y);
  // Ends an outline drag without committing it (the glyph is replaced).
  void AbandonDrag();
  // The XOR crosshair drawn straight on the canvas window.
  void XorCrosshair();
  // The press flags of the drag (Shift held at the press decides the rule).
  uint16_t press_flags_ = 0;
};

// Toggles the selection of every other contour that lies inside node's
// contour (its first flattened point within the contour's area).
void SelectEnclosedContours(GLYPH* glyph, int32_t node);
