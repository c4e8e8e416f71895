// SEACTOOL, the component tool: selects one or several components of the
// shown glyph, moves them with the mouse or the arrow keys, scales a single
// component by its four corner handles, moves a single component's origin
// and runs the component commands of its popup menu (component_commands.cpp).
// It edits only the master the view shows, except where a command says so.
#pragma once

#include <cstdint>
#include <vector>

#include "model/containers/exarray.h"
#include "model/geometry/point.h"
#include "model/geometry/rect.h"
#include "views/glyph/tool.h"

class GLYPH;
struct SEACDATA;

class SEACTOOL : public TOOL {
 public:
  // Drag modes besides the corners 0 (x0, y0), 1 (x0, y1), 2 (x1, y0) and
  // 3 (x1, y1) of the placed union.
  static constexpr int32_t kNoDrag = -1;
  static constexpr int32_t kMove = 4;
  static constexpr int32_t kOrigin = 5;
  static constexpr int32_t kOtherComponent = 1024;
  static constexpr int32_t kEmptySpace = 2048;
  static constexpr int32_t kUndoKind = 123;
  static constexpr int32_t kToolId = 4;

  std::vector<int32_t> selection;  // component indexes, in selection order
  int32_t current = 0;
  // A box by its edges in font units; a drag or a mirror may swap them.
  struct BOX {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty = true;
    void Grow(const SHORTRECT& r);
  };
  std::vector<SHORTRECT> natural_boxes;  // bounds of each referenced glyph
  BOX natural_union;
  std::vector<SHORTRECT> placed_boxes;  // natural boxes as each component places them
  BOX placed_union;
  std::vector<SHORTPOINT> shifts;
  // One selected: its shift (the origin mark); several: the move of the
  // drag step in progress.
  SHORTPOINT origin;
  SHORTPOINT anchor;
  int32_t diagonal = 0;
  POINT press_point{-10000, -10000};
  int32_t master = 0;
  int32_t drag_mode = kNoDrag;
  int32_t undo_run = 0;
  SHORTPOINT grab_offset;
  int32_t hit_component = -1;
  int32_t hit_shift = 0;

  // One component; with a press point (screen) its move drag goes on at once.
  SEACTOOL(CEditWnd* view, TOOL* previous, int32_t component, const POINT* pressed);
  SEACTOOL(CEditWnd* view, TOOL* previous, const std::vector<int32_t>& components);
  ~SEACTOOL() override;

  // 1 when done; 0 without a glyph, components or for an index outside them.
  int32_t SelectComponent(int32_t index);
  int32_t SelectComponents(const std::vector<int32_t>& list);
  void NotifySelection();
  void RecalcBoxes();
  void RecalcPlacedBoxes();
  int32_t HitTest(int32_t x, int32_t y);
  void DragStep(int32_t mode, UINT flags, int32_t x, int32_t y);
  // The placed union as the record's scale and shift at the tool's master.
  void ApplyBox(SEACDATA& record, bool force);
  void SaveUndoOnce();
  void NotifyChanged();
  void DrawOverlay(CANVAS* canvas, bool full);

  // The glyph's component count (0 without a glyph or components).
  int32_t ComponentCount() const;
  SEACDATA* Record(int32_t index) const;
  // The glyph the component refers to, or null.
  GLYPH* ReferencedGlyph(int32_t index) const;

  int32_t ComponentFromPoint(POINT point) override;
  void GetStatusText(char* buffer, int32_t size) override;
  void LoadToolCursor() override;
  void OnLButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonUp(UINT flags, int32_t x, int32_t y) override;
  void OnLButtonDblClk(UINT flags, int32_t x, int32_t y) override;
  void OnMouseMove(UINT flags, int32_t x, int32_t y) override;
  void OnRButtonDown(UINT flags, int32_t x, int32_t y) override;
  void OnKeyDown(UINT key, UINT repeat, UINT keyFlags) override;
  void OnKeyUp(UINT key, UINT repeat, UINT keyFlags) override;
  BOOL WantsRButton(UINT flags, int32_t x, int32_t y) override;
  void OnGlyphChanging(int32_t newGlyphIndex) override;
  void OnGlyphChanged() override;
  void OnMasterChanged() override;
  void Refresh() override;
  void Nudge(int32_t dx, int32_t dy, int32_t flags) override;
  void Draw(CANVAS& canvas) override;
  int32_t OnToolResult(int32_t code, void* data) override;
  void Finish() override;
  void DoCommand(UINT id, int32_t code) override;
  void Accept() override;
  void Cancel() override;
  void OnUpdateToolCommand(UINT id, int32_t* enable, int32_t* check) override;
  void OnUpdateKeyCommand(UINT id, int32_t* enable, int32_t* check) override;
  BOOL OnCommand(UINT id, int32_t code, LPARAM lparam) override;
  BOOL OnUpdateCommand(UINT id, int32_t* enable, int32_t* check) override;
  void ShowContextMenu(int32_t x, int32_t y) override;
  BOOL OnTabKey() override;
  uint32_t UpdateMeterInfo(int32_t* x, int32_t* y, char* textX, char* textY) override;
  int32_t GetPromptId() override;

  // The commands (component_commands.cpp).
  void Decompose();
  void Delete();
  void ResetShift();
  void SetScale100();
  void Mirror(bool horizontal);
  void Center();
  void MakeFirst();
  void CopyMetrics();
  void CopyAnchors();
  void EditComponent();
  void SelectAll();
  void Copy();

 private:
  void Init();
  void RemoveSelected(void (*remove)(GLYPH& glyph, int32_t index, const EXARRAY<GLYPH*>* glyphs));
  // The property panel shows the component (value) when it is visible;
  // checkElement also asks that the glyph's current element be a component.
  void NotifyPanel(int32_t value, bool checkElement);
  void RepaintNow();
  RECT ScreenRect(const SHORTRECT& r) const;
  POINT Screen(SHORTPOINT p) const;
  // A command's enabling by its id; false for an id that is not the tool's.
  bool CommandState(UINT id, bool* enabled) const;
};
