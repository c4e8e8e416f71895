// The glyph window's Paint and Edit Tools bars: the sub-tools of the drawing
// and Edit tools as buttons. Both are made hidden; the tools ask for them
// while the sub-tools are not chosen in a panel, and a floating bar goes and
// comes back with its window's activation.
#include <string>

#include "model/glyph/glyph.h"
#include "model/options/options.h"
#include "platform/core/string_table.h"
#include "platform/host/cmd_ui.h"
#include "platform/host/menu.h"
#include "views/glyph/edit_frame.h"
#include "views/glyph/edit_wnd.h"
#include "views/glyph/tool.h"

namespace {

constexpr uint32_t kStringPaint = 59282;
constexpr uint32_t kStringEditTools = 56815;
constexpr UINT kBrushWidthButton = 4090;
constexpr UINT kStrokeButton = 4091;
constexpr UINT kBrushWidthMenu = 441;
constexpr UINT kStrokeMenu = 488;
constexpr uint32_t kOutlineLocked = 0x10;
constexpr int32_t kPaintChoice = 3;
constexpr int32_t kSketchChoice = 8;

// The Edit tool's sub-tools on the Edit Tools bar.
constexpr UINT kEditSubTools[] = {40013, 40021, 40025, 40035, 40036, 40037, 40038, 40045, 40046, 40047, 40048};
constexpr UINT kEditToolButton = 40035;

// The drawing tool's sub-tools on the Paint bar, the brushes round.
struct PAINT_SUB_TOOL {
  UINT id;
  int32_t subTool;
};
constexpr PAINT_SUB_TOOL kPaintSubTools[] = {
    {40081, 10}, {40082, 9}, {40084, 1}, {40085, 5}, {40086, 8}, {40087, 7}, {40088, 6}, {40089, 3},
};

bool IsEditSubTool(UINT id) {
  for (UINT e : kEditSubTools)
    if (e == id) return true;
  return false;
}

const PAINT_SUB_TOOL* FindPaintSubTool(UINT id) {
  for (const PAINT_SUB_TOOL& p : kPaintSubTools)
    if (p.id == id) return &p;
  return nullptr;
}

}  // namespace

bool FGEDIT::CreateSubToolBar(CEToolBar& bar, UINT id, UINT resource, uint32_t caption) {
  if (!bar.Create(this, id, CBRS_ALIGN_TOP) || !bar.LoadById(resource)) return false;
  bar.m_showInList = 0;
  bar.m_relayoutAfterMove = 1;
  bar.SetWindowText(std::string(GetStringText(caption)).c_str());
  return true;
}

void FGEDIT::CreateSubToolBars(POINT) {
  if (CreateSubToolBar(m_paintBar, kPaintBarId, kPaintBarResource, kStringPaint)) {
    // The two menu buttons drop their menus; a press still sends the command.
    for (UINT id : {kBrushWidthButton, kStrokeButton}) {
      CToolBar::Button* button = m_paintBar.GetButtonForChange(m_paintBar.CommandToIndex(id));
      if (button != nullptr) button->kind = CToolBar::Kind::DropDown;
    }
    m_paintBar.AdjustLayout();
    m_paintBar.ShowWindow(SW_HIDE);
    m_paintPlaced = m_paintBar.IsFloating() ? 1 : 0;
  }
  if (CreateSubToolBar(m_editBar, kEditToolsBarId, kEditToolsBarResource, kStringEditTools)) {
    m_editBar.AdjustLayout();
    m_editBar.ShowWindow(SW_HIDE);
    m_editPlaced = m_editBar.IsFloating() ? 1 : 0;
  }
  EnableDocking(CBRS_ALIGN_ANY);
  RecalcLayout();
}

void FGEDIT::SubToolBarRequest(CEToolBar& bar, int32_t& placed, int32_t& remembered, int32_t floatPreference,
                               POINT position, const SIZE* size, WPARAM show, LPARAM restore) {
  if (!IsCreated() || !bar.IsCreated()) return;
  if (restore != 0) {
    // Activation: a docked bar goes and comes with its frame; a floating
    // one is hidden and shown again as it was.
    if (show == 0) remembered = IsWindowVisible(bar.GetSafeHwnd()) ? 1 : 0;
    if (bar.IsFloating()) bar.ShowBar(show != 0 && remembered != 0);
    return;
  }
  if (show != 0) {
    if (!placed) {
      if (floatPreference && bar.FloatBar(position) && size != nullptr && bar.GetMiniFrame() != nullptr) {
        RECT r{0, 0, 0, 0};
        bar.GetMiniFrame()->GetWindowRect(&r);
        bar.GetMiniFrame()->MoveWindow(r.left, r.top, size->cx, size->cy, 1);
      }
      placed = 1;
    }
    bar.ShowBar(true);
    remembered = 1;
  } else {
    if (placed) bar.ShowBar(false);
    remembered = 0;
  }
  RecalcLayout();
}

void FGEDIT::ShowToolMenu(UINT id, UINT menuId) {
  CToolBar* holder = nullptr;
  int32_t index = -1;
  for (CToolBar* bar : CToolBar::GetAllToolBars()) {
    index = bar->CommandToIndex(id);
    if (index >= 0) {
      holder = bar;
      break;
    }
  }
  if (holder == nullptr) return;
  CMenu menu;
  if (!menu.LoadMenu(menuId) || menu.GetSubMenu(0) == nullptr) return;
  const RECT r = holder->GetItemRect(index);
  POINT at{r.left, r.bottom};
  holder->ClientToScreen(&at);
  menu.GetSubMenu(0)->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, this);
}

bool FGEDIT::DoSubToolCommand(UINT id) {
  if (m_canvas == nullptr) return false;
  if (IsEditSubTool(id)) {
    if (m_canvas->m_toolChoice == kSketchChoice) return false;
    SelectEditTool(int32_t(id));
    return true;
  }
  if (const PAINT_SUB_TOOL* p = FindPaintSubTool(id)) {
    // Within the drawing tool the tool picks by its brush style; outside
    // it the brushes start round.
    if (m_canvas->m_toolChoice == kPaintChoice && m_canvas->m_tool != nullptr && m_canvas->m_tool->tool_id == 0) {
      m_canvas->m_tool->DoCommand(id, 0);
      return true;
    }
    SelectPaintTool(p->subTool);
    return true;
  }
  return false;
}

BOOL FGEDIT::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  if (id == kBrushWidthButton || id == kStrokeButton) {
    ShowToolMenu(id, id == kBrushWidthButton ? kBrushWidthMenu : kStrokeMenu);
    return 1;
  }
  if (GlobalOptions().subToolsInPanel && DoSubToolCommand(id)) return 1;
  return CCompleteEditFrame::OnCommand(wparam, lparam);
}

bool FGEDIT::UpdateSubToolButton(UINT id, CCmdUI* ui) {
  const bool hasGlyph = HasGlyph();
  const int32_t choice = m_canvas != nullptr ? m_canvas->m_toolChoice : 0;
  const bool unlocked = !TestLockFlag(kOutlineLocked);
  if (id == kBrushWidthButton || id == kStrokeButton) {
    ui->Enable(hasGlyph && choice == kPaintChoice);
    ui->SetCheck(0);
    return true;
  }
  const bool inPanel = GlobalOptions().subToolsInPanel != 0;
  if (IsEditSubTool(id)) {
    const bool toolDecides =
        !inPanel || (choice == 1 && m_canvas != nullptr && m_canvas->GetToolKind() == 0) || choice == kSketchChoice;
    if (toolDecides) return false;
    ui->Enable(hasGlyph && (id == kEditToolButton || unlocked));
    ui->SetCheck(0);
    return true;
  }
  if (id >= 40081 && id <= 40089) {
    if (!inPanel || choice == kPaintChoice) return false;
    ui->Enable(hasGlyph && unlocked);
    ui->SetCheck(0);
    return true;
  }
  return false;
}
