// The edit tool's life: construction, destruction, the cursor table and the
// small answers of its overrides.
#include "tools/edit/edit_tool.h"

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "model/outline/contour.h"
#include "platform/core/messages.h"
#include "platform/core/window.h"
#include "views/glyph/edit_wnd.h"

// Process-wide rather than per tool, so every glyph window's edit tool reads and changes the same
// mode; CanSwitchToEditTool refuses while it is EDITMODE_ERASE.
int32_t edit_mode = EDITMODE_EDIT;

// LoadToolCursor appends these in order, so cursors[i] holds the handle loaded from
// kEditCursorIds[i]; reordering the table changes which cursor each index shows.
const uint32_t kEditCursorIds[kEditCursorCount] = {
    20022, 20023, 20024, 229,   238,   20025, 20045, 20040, 20041, 20044, 226,   466,
    20046, 20042, 235,   20047, 20061, 20076, 20064, 20065, 20066, 20067, 20068, 20069};

namespace {

// Mode by mode, the command that chooses it.
constexpr int32_t kModeCommands[] = {40035, 40036, 40038, 40037, 40048, 40021,
                                     40025, 40013, 40046, 40045, 40047};

// Null when the view is null or has no parent, so the edit bar messages then go to no window.
HWND ParentFrame(CEditWnd* view) {
  CWnd* parent = view != nullptr ? view->GetParent() : nullptr;
  return parent != nullptr ? parent->GetSafeHwnd() : nullptr;
}

}  // namespace

// The mode indexes kModeCommands directly, so that array must follow EDIT_MODE's order:
// EDITMODE_KNIFE (5) gives 40021; outside 0 to EDITMODE_SLANT gives -1.
int32_t EditModeCommand(int32_t mode) {
  if (mode < 0 || mode > EDITMODE_SLANT) return -1;
  return kModeCommands[mode];
}

// Linear search over the 11 modes; the first mode whose command equals id wins.
int32_t EditModeOfCommand(uint32_t id) {
  for (int32_t mode = 0; mode <= EDITMODE_SLANT; ++mode)
    if (uint32_t(kModeCommands[mode]) == id) return mode;
  return -1;
}

// The outline copy starts as an empty CONTOUR(1) and is filled only when the canvas already has a
// glyph.
EDITTOOL::EDITTOOL(CEditWnd* view, TOOL* previous)
    : TOOL(view, previous), snap_points(std::make_unique<EXARRAY<SHORTPOINT>>()) {
  SendMessage(GetMainWindow(), QVPROPERTIES_SHOW, 22, LPARAM(view));
  is_edit_tool = 1;
  LoadToolCursor();
  RefreshCursor();
  element_kind = 0;
  element_index = -1;
  outline_copy = std::make_unique<CONTOUR>(1);
  if (GLYPH* glyph = Glyph()) outline_copy->Copy(glyph);
  SendMessage(ParentFrame(view), QVEDITBAR_SHOW, 1, 0);
}

EDITTOOL::~EDITTOOL() {
  // The cursors are shared resources: only the table goes.
  SendMessage(ParentFrame(view), QVEDITBAR_SHOW, 0, 0);
}

BOOL EDITTOOL::CanSwitchToEditTool() { return edit_mode != EDITMODE_ERASE; }

// RemoveAll first keeps the table at exactly kEditCursorCount entries when the cursors are loaded
// again.
void EDITTOOL::LoadToolCursor() {
  cursor = LoadCursor(kEditToolCursorId);
  cursors.RemoveAll();
  for (uint32_t id : kEditCursorIds) {
    const HCURSOR handle = LoadCursor(id);
    cursors.Append(&handle, 1);
  }
}

void EDITTOOL::Accept() {}

int32_t EDITTOOL::GetPromptId() { return kEditToolPrompt; }

// Null both for a null view and for a view without a glyph.
GLYPH* EDITTOOL::Glyph() const {
  return view != nullptr && view->HasGlyph() ? view->m_glyph : nullptr;
}

int32_t EDITTOOL::HitDistance() const { return GlobalOptions().EditHitDistance; }
