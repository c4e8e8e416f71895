/*
 * Supplies the shared behaviour of embedded dialogs: tooltip text comes from the control's
 * string-table entry through PanelToolTip, and the OK, Cancel and idle-update handlers do nothing.
 */
#include "ui/panel_dialog.h"

#include <cstring>

#include "platform/host/controls.h"
#include "ui/res_string.h"

namespace {

constexpr size_t kEntryBuffer = 255;   // the entry is read into 256 characters
constexpr size_t kToolTipLength = 79;  // the notification's 80, terminator included

}  // namespace

std::string ToolTipOfEntry(const std::string& entry) {
  // Cutting to 255 characters first means a line feed further on is not found; an entry "Open",
  // line feed, "Open a font" gives "Open a font".
  std::string text = entry.substr(0, kEntryBuffer);
  size_t feed = text.find('\n');
  if (feed == std::string::npos) return {};
  return text.substr(feed + 1, kToolTipLength);
}

std::string PanelToolTip(uint32_t id) { return id == 0 ? std::string() : ToolTipOfEntry(GetResString(id)); }

BEGIN_MESSAGE_MAP(CPanelDlg, CDialog)
  // Tooltip requests of every control id.
  {WM_COMMAND, NotifyRouteCode(TTN_NEEDTEXT), 0, 0xFFFF, nullptr,
   QV_THUNK(auto* n = static_cast<NotifyCall*>(qvCall.extra); self->OnToolTipText(n->header, n->result); return 1;),
   false},
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

CPanelDlg::CPanelDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) { EnableToolTips(true); }

CPanelDlg::~CPanelDlg() = default;

BOOL CPanelDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_initialized = 1;
  return 1;
}

void CPanelDlg::OnOK() {}

void CPanelDlg::OnCancel() {}

void CPanelDlg::OnToolTipText(NMHDR* header, LRESULT* result) {
  auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
  UINT_PTR id = header->idFrom;
  // With TTF_IDISHWND the sender's id is the control's window handle, so the control id is fetched
  // from it and kept to its low 16 bits.
  if (info->uFlags & TTF_IDISHWND) id = UINT_PTR(uint32_t(::GetDlgCtrlID(reinterpret_cast<HWND>(id))) & 0xFFFF);
  std::string tip = PanelToolTip(static_cast<uint32_t>(id));
  info->lpszText = nullptr;
  // The tip is at most 79 characters, so with its terminator it fits the 80-character buffer.
  std::memcpy(info->szText, tip.c_str(), tip.size() + 1);
  *result = 0;
}

LRESULT CPanelDlg::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }
