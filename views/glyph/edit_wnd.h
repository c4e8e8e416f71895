// The glyph canvas: the child window of a glyph window in which one glyph of
// one font is shown and edited. It owns the tool chain and turns mouse,
// wheel, key, timer and cursor messages into calls of the current tool,
// stacks the temporary tools, holds the view (VIEWPORT with its SCALEMAP)
// with zoom and scroll origin, and keeps the per-view state the frames,
// rulers, bars and commands read directly (m_font, m_glyphIndex, m_glyph,
// m_tool, m_view, m_designVector, m_toolChoice, m_zoomPercent, the group
// and neighbour members). It carries the anchor-name field (CPlaceEdit).
//
// WGEDIT is the concrete canvas the glyph window frames create; it paints
// the glyph layers (canvas_paint.cpp).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "model/geometry/weights.h"
#include "model/glyph/viewport.h"
#include "platform/host/controls.h"
#include "platform/host/wnd.h"
#include "render/glyph_fill.h"
#include "render/glyph_rasterizer.h"
#include "views/font/drag_wnd.h"

class CANVAS;
class CEditWnd;
class GLYPH_GROUPS;
class NEIGHBORS_TABLE;
class FONT;
class GLYPH;
class TOOL;
struct NOTE;

// Control id of the anchor-name field.
constexpr int32_t kAnchorEditId = 998;
// Cursor resources of the canvas.
constexpr uint32_t kEditCursorId = 233;
constexpr uint32_t kHandCursorId = 725;
// The preview key when the option EditPreviewKey is not set, and the second
// key that always works as the preview key.
constexpr UINT kDefaultPreviewKey = 192;
constexpr UINT kSecondPreviewKey = 226;
// A Ctrl press released within this many milliseconds is a tap.
constexpr uint32_t kCtrlTapMs = 400;

// The temporary tools the canvas stacks live in tools/, above the canvas:
// tools/ installs these calls. Through them the canvas stacks the hand tool
// (Space and a left press), the meter tool (Ctrl+Shift+Alt and a left
// press) and the temporary edit tool (Ctrl), and parks the shared edit mode
// while Ctrl is held. A call not installed does nothing.
struct TEMPORARY_TOOL_HOOKS {
  // New tools over `previous` (not yet current).
  TOOL* (*makeEdit)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeHand)(CEditWnd* canvas, TOOL* previous) = nullptr;
  TOOL* (*makeMeter)(CEditWnd* canvas, TOOL* previous, POINT start) = nullptr;
  // The edit mode shared by every glyph window (0 edit ... 10 slant).
  int32_t (*getMode)() = nullptr;
  void (*setMode)(int32_t mode) = nullptr;
  // The edit tool's flag that its mode was parked by the Ctrl key.
  void (*setParked)(TOOL* tool, int32_t parked) = nullptr;
};
void SetTemporaryToolHooks(const TEMPORARY_TOOL_HOOKS& hooks);
const TEMPORARY_TOOL_HOOKS& TemporaryToolHooks();

// The groups and neighbours tables every canvas shares; the program sets
// them once it has read its data files (null: none).
void SetGlyphTables(const GLYPH_GROUPS* groups, const NEIGHBORS_TABLE* neighbors);

// The in-place field in which an anchor's name is typed where the anchor is
// drawn. Enter, a click outside and a focus loss apply the text (the canvas
// records an undo point first); Escape discards it.
class CPlaceEdit : public CEdit {
 public:
  std::string m_text;        // the field's text, kept equal to the window text
  int32_t m_glyphIndex = -1; // the canvas's glyph index when the field opened

  // Creates the hidden field as child `id` of the canvas.
  BOOL CreateIn(CEditWnd* canvas, int32_t id);
  // Hides the field, releases the capture and gives the focus back to the
  // canvas; with apply the text goes to the anchor (CEditWnd::EndAnchorEdit).
  void Close(bool apply);

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  bool PreTranslateFaceKey(UINT vk, bool ctrl, bool shift) override;

 private:
  CEditWnd* canvas_ = nullptr;
  bool closing_ = false;
};

// The canvas is a drag window, but never the source of a drag (its drag kind
// is 0); as a target it passes the drag messages to its frame, which answers.
class CEditWnd : public CDragWnd {
 public:
  CPlaceEdit m_anchorEdit;
  HFONT m_labelFont = nullptr;      // view font 4 of the view resources, borrowed
  int32_t m_editedAnchor = -1;
  HCURSOR m_editCursor = nullptr;
  HCURSOR m_handCursor = nullptr;
  SHORTPOINT m_clickPoint;          // font units of the last right press
  NOTE* m_currentNote = nullptr;
  int32_t m_directKeys = 0;
  int32_t m_preview = 0;
  TOOL* m_tool = nullptr;           // top of the tool chain; owns the chain
  double m_zoomPercent = 100.0;
  FONT* m_font = nullptr;
  int32_t m_glyphIndex = -1;
  GLYPH* m_glyph = nullptr;         // owned by the font
  EXARRAY<int32_t> m_groupGlyphs;
  int32_t m_groupIndex = -1;
  int32_t m_groupPosition = -1;
  EXARRAY<__POINT<int32_t, int32_t>> m_groupOffsets;
  std::unique_ptr<GLYPH> m_leftNeighbor;
  int32_t m_leftNeighborIndex = -1;
  int32_t m_leftNeighborShift = 0;
  std::unique_ptr<GLYPH> m_rightNeighbor;
  int32_t m_rightNeighborIndex = -1;
  int32_t m_rightNeighborShift = 0;
  GLYPH_RASTERIZER m_rasterizer;
  VIEWPORT m_view;
  WEIGHTVECTOR m_designVector;
  int32_t m_toolChoice = 0;
  int32_t m_toolChoiceSaved = 0;
  int32_t m_savedEditMode = 0;
  uint32_t m_savedViewFlags = 0;
  int32_t m_ctrlPending = 0;
  uint32_t m_ctrlDownTime = 0;
  uint32_t m_lastKeyTime = 0;
  char m_typed[64] = {};

  // The view takes its flag words from the options; its SCALEMAP is the
  // canvas's own.
  CEditWnd();
  ~CEditWnd() override;

  // Paints the glyph layers; empty here, WGEDIT paints them.
  virtual void DrawLayers(CANVAS& canvas, const RECT& update);
  // Makes an element of the glyph current (kind 0 none, 1 node, 17 node
  // point, 18 handle) and repaints around it.
  virtual void SetCurrentElement(int32_t kind, int32_t index, int32_t subIndex, int32_t centre);

  bool HasGlyph() const { return m_font != nullptr && m_glyph != nullptr; }
  SCALEMAP& ScaleMap() { return *scaleMap_; }
  const SCALEMAP& ScaleMap() const { return *scaleMap_; }

  // One zoom step about a client point packed as x in the low 16 bits and y
  // in the high 16 bits (both signed).
  void ZoomIn(uint32_t point, int32_t centreOnCurrent);
  void ZoomOut(uint32_t point);
  void CentreOnNode(int32_t nodeIndex, int32_t pointIndex, int32_t half);
  void ScrollBy(int32_t dx, int32_t dy);
  void InvalidateMarkedArea();
  // Audits the shown master of the glyph again (the audit layer's marks),
  // with the font's glyphs for its component checks.
  void AuditShownMaster();
  // Deletes the chain top first; m_tool becomes null.
  void DeleteTools();
  int32_t GetToolKind() const;
  void ToggleTempEditTool(int32_t keyDown);
  bool IsOnlySpaceDown() const;
  void EditAnchorName(int32_t anchorIndex);
  // The shared note window on canvas note i of the glyph, or on a new note
  // at m_clickPoint, placed at the note's point on the screen.
  void SelectCanvasNote(int32_t noteIndex);
  void NewCanvasNote();
  // A right click within 5 pixels (right and bottom edges outside) of a
  // canvas note's point shows the first such note, read-only, at the
  // pointer; true when one was shown.
  bool ShowCanvasNoteAt(POINT client);
  void EndAnchorEdit();
  // Direct keyboard input: the glyph whose name starts with m_typed.
  void SelectGlyphByPrefix();
  void SelectGlyphByChar(int32_t c);
  // The related glyphs painted around the shown one (canvas_related.cpp):
  // the other members of its group, and decomposed copies of its left and
  // right neighbours.
  void BuildGroupList();
  void LoadNeighbors();
  bool IsRelatedGlyph(int32_t glyphIndex) const;
  // Where the group members stand around the glyph at the present scale:
  // m_groupOffsets takes each member's origin offset from the view's, in
  // pixels (a member whose glyph is missing keeps its entry). The painter
  // draws them there and the tools hit-test them there.
  void LayoutGroupMembers();

  BOOL PreTranslateMessage(MSG* message) override;

 protected:
  void PostNcDestroy() override;

  int32_t OnCreate(CREATESTRUCT* create);
  void OnDestroy();
  void OnTimer(UINT_PTR id);
  void OnKeyDown(UINT key, UINT repeat, UINT flags);
  void OnKeyUp(UINT key, UINT repeat, UINT flags);
  void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  void OnLButtonDown(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  void OnLButtonDblClk(UINT flags, POINT point);
  void OnRButtonDown(UINT flags, POINT point);
  void OnRButtonUp(UINT flags, POINT point);
  void OnRButtonDblClk(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  BOOL OnMouseWheel(UINT flags, int16_t delta, POINT screenPoint);
  BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  void OnContextMenu(CWnd* window, POINT screenPoint);
  void OnPaint();
  LRESULT OnGetDlgCode(WPARAM wparam, LPARAM lparam);
  // The drag messages and the help hit test: sent on to the parent frame
  // unchanged, its answer returned.
  LRESULT OnForwardToParent(UINT message, WPARAM wparam, LPARAM lparam);

  DECLARE_MESSAGE_MAP()

 private:
  // Routed input: not in preview mode, a tool and a glyph.
  bool Routable() const { return m_preview == 0 && m_tool != nullptr && HasGlyph(); }
  // The prompt of the tool now current and the idle hint.
  void AfterRouted(bool idleHint = true);
  void SendFrameRequest(int32_t code, int32_t x, int32_t y);
  // Direct keyboard input: one character typed at a message time.
  void TypeDirectChar(char c, uint32_t time);
  // The preview painting: the blend filled, with the neighbours.
  void PaintPreview(CANVAS& canvas);
 protected:
  // The group members around the glyph (layer 8 of WGEDIT's painting).
  void PaintGroupMembers(CANVAS& canvas);
 private:

  int32_t pendingChar_ = 0;       // the character of the key being handled

  std::unique_ptr<SCALEMAP> scaleMap_;
};

// The canvas the glyph window frames create: the painting of the glyph
// layers in their fixed order.
class WGEDIT : public CEditWnd {
 public:
  void DrawLayers(CANVAS& canvas, const RECT& update) override;

 private:
  // The plain fill's overlap-removed outline, kept from paint to paint.
  FILL_CACHE fillCache_;
};
