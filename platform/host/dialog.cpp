/*
 * Runs a dialog built from a resource template, either modeless through Create or modal through
 * DoModal. Both go through CreateFromTemplate, which creates the window and its controls, sizes
 * and places it, and sends WM_INITDIALOG. That calls OnInitDialog, which loads members into
 * controls with UpdateData(0). Controls come from the UseControl map or are created and kept in
 * owned_, which must outlive their windows. DoModal records the shown control values, applies
 * scripted answers through RunAnswers, and then either cancels when headless or runs a modal loop
 * until EndDialog sets ended_ and result_. PreTranslateMessage handles Return, Escape and Tab
 * keys, and WindowProc first lets child controls take back their own notifications.
 */
#include "platform/host/dialog.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>
#include <algorithm>

#include "platform/core/keyboard.h"
#include "platform/host/ddx.h"
#include "platform/host/dialog_host.h"
#include "platform/host/dialog_layout.h"
#include "platform/host/host_app.h"
#include "platform/host/host_window.h"
#include "platform/host/message_box.h"
#include "platform/host/modal_script.h"
#include "platform/host/system_metrics.h"
#include "platform/host/virtual_keys.h"

CDialog::CDialog(UINT templateId, CWnd* parent) : templateId_(templateId), parent_(parent) {}

CDialog::~CDialog() {
  // The controls are children of this window: their windows go first.
  if (IsWindow(GetHandle())) ::DestroyWindow(GetHandle());
  // The control objects are freed only after their windows are gone.
  owned_.clear();
}

// The dialog keeps only a pointer, so the control must outlive the dialog's window.
void CDialog::UseControl(int32_t id, CHostControl& control) { useControls_[id] = &control; }

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  templateId_ = templateId;
  parent_ = parent;
  modal_ = false;
  if (!CreateFromTemplate(false)) return 0;
  ShowWindow(SW_SHOW);
  return 1;
}

BOOL CDialog::CreateFromTemplate(bool modal) {
  DialogTemplate tmpl;
  // A dialog that already has a window, or whose template id is not found, is not created again.
  if (IsCreated() || !FindDialogTemplate(templateId_, &tmpl)) return 0;
  StartHost();
  bool child = tmpl.flags & DIF_CHILD;
  // A child page needs its parent's window to already exist.
  if (child && (!parent_ || !parent_->IsCreated())) return 0;
  uint32_t style = child ? WS_CHILD : (WS_POPUP | WS_CAPTION | (toolWindow_ ? 0 : WS_SYSMENU));
  if (tmpl.flags & DIF_RESIZABLE) style |= WS_THICKFRAME;
  // Resetting the end state lets the same object be shown again after an earlier EndDialog.
  ended_ = false;
  result_ = 0;
  modal_ = modal;
  // Created with an empty rectangle. FitDialogToLayout sets the real size once the layout is
  // built.
  if (!CreateEx(0, nullptr, tmpl.caption.c_str(), style, RECT{0, 0, 0, 0}, child ? parent_ : nullptr, 0)) return 0;
  HWND h = GetSafeHwnd();
  HostWindow* s = GetHostWindow();
  // A floating bar's window has a title and no close box.
  if (!child)
    s->widget->setWindowFlags(toolWindow_ ? Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint : Qt::Dialog);
  SetBackgroundColor(DialogBackgroundColor());
  ApplyDialogLook(s->widget);
  owned_.clear();
  // Each template item takes the control registered under its id, or a new one of its kind kept in
  // owned_.
  bool built = BuildTemplateLayout(this, tmpl, [this](const DialogItemData& item) -> CHostControl* {
    auto used = useControls_.find(item.id);
    if (used != useControls_.end()) return used->second;
    owned_.push_back(MakeControlForKind(item.kind));
    return owned_.back().get();
  });
  // A failed build, or a window destroyed while building, leaves no window and no owned controls.
  if (!built || !IsWindow(h)) {
    if (IsWindow(h)) ::DestroyWindow(h);
    owned_.clear();
    return 0;
  }
  // Resizable dialogs cannot become smaller than their laid-out size;
  // the others keep that size. A child page fills the area it covers.
  s->widget->layout()->setSizeConstraint((tmpl.flags & (DIF_RESIZABLE | DIF_CHILD)) ? QLayout::SetMinimumSize
                                                                                    : QLayout::SetFixedSize);
  FitDialogToLayout(h);
  if (!child && !toolWindow_) PlaceTopLevel();
  ::SendMessage(h, WM_INITDIALOG, 0, 0);
  // The WM_INITDIALOG handler may destroy the window, which then counts as failure.
  return IsWindow(h) ? 1 : 0;
}

void CDialog::PlaceTopLevel() {
  RECT own;
  GetWindowRect(&own);
  int32_t cx = own.right - own.left, cy = own.bottom - own.top;
  // The full-screen area is the bound for the clamp, and also the centering area when there is no
  // owner.
  RECT area{0, 0, GetSystemMetrics(SM_CXFULLSCREEN), GetSystemMetrics(SM_CYFULLSCREEN)};
  int32_t x, y;
  // At the cursor, the top-left corner goes to the cursor point, before the clamp.
  if (placeAtCursor_) {
    POINT at = GetInputCursorPos();
    x = at.x;
    y = at.y;
  } else {
    RECT over = area;
    HWND owner = parent_ ? parent_->GetSafeHwnd() : GetMainWindow();
    if (owner && owner != GetSafeHwnd()) ::GetWindowRect(GetAncestor(owner, GA_ROOT), &over);
    x = over.left + ((over.right - over.left) - cx) / 2;
    y = over.top + ((over.bottom - over.top) - cy) / 2;
  }
  // Whole on the work area where it fits, its top-left corner first.
  x = std::max(area.left, std::min(x, area.right - cx));
  // Example: with a 1920x1040 area and a 400x300 dialog at cursor (1800, 900), x becomes min(1800,
  // 1520) = 1520 and y becomes min(900, 740) = 740. A dialog larger than the area is clamped by
  // max to 0.
  y = std::max(area.top, std::min(y, area.bottom - cy));
  ::SetWindowPos(GetSafeHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

intptr_t CDialog::DoModal() {
  if (!CreateFromTemplate(true)) return -1;
  HWND h = GetSafeHwnd();
  ModalRequest request;
  request.kind = "dialog";
  request.caption = GetWindowText();
  request.templateId = templateId_;
  // Depth-first walk over every descendant, so controls on nested child pages are recorded too.
  std::vector<HWND> pending{h};
  while (!pending.empty()) {
    HWND w = pending.back();
    pending.pop_back();
    for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (CHostControl* control = ControlFromHandle(c)) request.shown.emplace_back(control->GetDlgCtrlID(), control->GetAnswerValue());
      pending.push_back(c);
    }
  }
  int32_t result = 0;
  request.answered = RunAnswers(&result);
  // An answer may already have ended the dialog, and then its result is used without showing it.
  if (!ended_) {
    if (IsHeadless()) {
      // Nobody can answer: the dialog is closed.
      ::SendMessage(h, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
      if (!ended_) EndDialog(IDCANCEL);
      result = result_;
    } else {
      HWND owner = parent_ ? GetAncestor(parent_->GetSafeHwnd(), GA_ROOT) : GetMainWindow();
      bool ownerWasEnabled = owner && IsWindowEnabled(owner);
      // The owner is re-enabled below only if it was enabled before, so an owner already disabled
      // stays that way.
      if (ownerWasEnabled) EnableWindow(owner, false);
      GetHostWindow()->widget->setWindowModality(Qt::ApplicationModal);
      ShowWindow(SW_SHOW);
      result = RunModalLoop(h);
      // EndDialog's result takes precedence over the loop's own return value.
      if (ended_) result = result_;
      if (ownerWasEnabled && IsWindow(owner)) EnableWindow(owner, true);
    }
  } else {
    result = result_;
  }
  request.result = result;
  RecordModalRequest(request);
  if (IsWindow(h)) ::DestroyWindow(h);
  owned_.clear();
  modal_ = false;
  return result;
}

bool CDialog::RunAnswers(int32_t* result) {
  bool answered = false;
  ModalAnswer answer;
  // Answers are taken until one ends the dialog. A press that does not end it, such as OK with bad
  // input, lets the next answer be tried.
  while (!ended_ && IsWindow(GetSafeHwnd()) && TakeModalAnswerFor("dialog", templateId_, &answer)) {
    answered = true;
    for (const auto& [id, value] : answer.values) {
      // Controls of child pages count too.
      HWND found = nullptr;
      std::vector<HWND> pending{GetSafeHwnd()};
      // Searches the dialog and every descendant, depth-first, for a direct child with the id that
      // is a host control.
      while (!found && !pending.empty()) {
        HWND w = pending.back();
        pending.pop_back();
        if (HWND c = ::GetDlgItem(w, id); c && ControlFromHandle(c)) found = c;
        for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) pending.push_back(c);
      }
      // Ids with no matching control are skipped, since ControlFromHandle gets null.
      if (CHostControl* control = ControlFromHandle(found)) control->SetAnswerValue(value);
    }
    if (!IsWindow(GetSafeHwnd()) || ended_) break;
    // Press the answer's button (a command of that id where there is none).
    if (auto* button = dynamic_cast<CButton*>(GetDlgItem(answer.result))) {
      button->Click();
    } else {
      ::SendMessage(GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(uint32_t(answer.result), BN_CLICKED), 0);
    }
  }
  *result = result_;
  return answered;
}

void CDialog::EndDialog(int32_t result) {
  ended_ = true;
  result_ = result;
  if (modal_) {
    // A modal dialog leaves its loop. A modeless one is only hidden, and its window stays.
    EndModalLoop(GetSafeHwnd(), result);
  } else if (IsWindow(GetSafeHwnd())) {
    ShowWindow(SW_HIDE);
  }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  CDataExchange exchange(this, saveAndValidate);
  try {
    // Fail throws out of DoDataExchange, so the fields after the failing one are not exchanged.
    DoDataExchange(&exchange);
  } catch (const DataExchangeFailure&) {
    return 0;
  }
  return 1;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
  // Returning 1 makes WindowProc put the focus on the first enabled, visible tab stop.
  UpdateData(0);
  return 1;
}

void CDialog::OnOK() {
  // A failed check keeps the dialog open with the focus on the bad field.
  if (!UpdateData(1)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

int32_t CDialog::GetDefID() const {
  // Only direct children are searched. The first with DIF_DEFAULT wins.
  for (HWND c = GetWindow(GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (CHostControl* control = ControlFromHandle(c); control && (control->GetTemplateFlags() & DIF_DEFAULT))
      return control->GetDlgCtrlID();
  return IDOK;
}

SIZE CDialog::GetLayoutSize() const {
  HostWindow* s = GetHostWindow();
  if (!s || !s->widget || !s->widget->layout()) return SIZE{0, 0};
  // Each dimension takes the larger of the size hint and the minimum size.
  const QSize size = s->widget->layout()->totalSizeHint().expandedTo(s->widget->layout()->totalMinimumSize());
  return SIZE{size.width(), size.height()};
}

BOOL CDialog::PlaceOver(int32_t placeholderId) {
  CWnd* parent = GetParent();
  auto* area = parent ? dynamic_cast<CPlaceholder*>(parent->GetDlgItem(placeholderId)) : nullptr;
  // The placeholder's face must have a grid layout, or nothing is placed.
  auto* grid = area && area->GetFace() ? qobject_cast<QGridLayout*>(area->GetFace()->layout()) : nullptr;
  if (!grid) return 0;
  QWidget* widget = GetHostWindow()->widget;
  QSizePolicy policy = widget->sizePolicy();
  policy.setRetainSizeWhenHidden(true);  // the area fits the largest page
  widget->setSizePolicy(policy);
  // Every page goes in cell (0, 0), so pages placed over the same placeholder stack in one spot.
  grid->addWidget(widget, 0, 0);
  placeholder_ = placeholderId;
  FollowLayout(GetSafeHwnd());
  // The top-level window is resized, since the page can grow the placeholder.
  FitDialogToLayout(GetAncestor(parent->GetSafeHwnd(), GA_ROOT));
  return 1;
}

BOOL CDialog::PlaceWindowOver(int32_t placeholderId, CWnd& window, int32_t minWidth, int32_t minHeight) {
  auto* area = dynamic_cast<CPlaceholder*>(GetDlgItem(placeholderId));
  auto* grid = area && area->GetFace() ? qobject_cast<QGridLayout*>(area->GetFace()->layout()) : nullptr;
  if (!grid || window.GetSafeHwnd() == nullptr) return 0;
  QWidget* widget = window.GetHostWindow()->widget;
  // Sizes below 1 are raised to 1.
  widget->setMinimumSize(std::max(minWidth, 1), std::max(minHeight, 1));
  widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  grid->addWidget(widget, 0, 0);
  FollowLayout(window.GetSafeHwnd());
  FitDialogToLayout(GetSafeHwnd());
  return 1;
}

void CDialog::SetCtrlTabCommands(UINT next, UINT previous) {
  ctrlTabNext_ = next;
  ctrlTabPrevious_ = previous;
}

void CDialog::MoveFocus(bool backwards) {
  std::vector<HWND> stops;
  for (HWND c = GetWindow(GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if ((GetWindowStyle(c) & WS_TABSTOP) && IsWindowVisible(c) && IsWindowEnabled(c)) stops.push_back(c);
  if (stops.empty()) return;
  HWND focus = GetFocus();
  // A stop also holds the focus when the focus is inside it, such as the edit of a combo box.
  auto it = std::find_if(stops.begin(), stops.end(), [focus](HWND s) { return s == focus || IsChild(s, focus); });
  size_t n = stops.size();
  // Wraps around at both ends, so with 3 stops going back from index 0 gives (0 + 3 - 1) % 3 = 2.
  // With the focus on no stop, it goes to the first stop, or the last when going back.
  size_t next = it == stops.end() ? (backwards ? n - 1 : 0)
                                  : (backwards ? (size_t(it - stops.begin()) + n - 1) % n
                                               : (size_t(it - stops.begin()) + 1) % n);
  ::SetFocus(stops[next]);
}

BOOL CDialog::PreTranslateMessage(MSG* message) {
  if (message->message == WM_KEYDOWN) {
    HWND h = GetSafeHwnd();
    switch (message->wParam) {
      case VK_RETURN: {
        if (auto* edit = dynamic_cast<CEdit*>(CWnd::FromHandle(GetFocus()));
            edit && (edit->GetTemplateFlags() & DIF_MULTILINE))
          break;  // a multi-line edit takes its own line breaks
        int32_t id = GetDefID();
        HWND button = ::GetDlgItem(h, id);
        // Return on a disabled default button is swallowed and does nothing.
        if (button && !IsWindowEnabled(button)) return 1;
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(uint32_t(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return 1;
      }
      case VK_ESCAPE:
        ::SendMessage(h, WM_COMMAND, MAKEWPARAM(uint32_t(IDCANCEL), BN_CLICKED),
                      reinterpret_cast<LPARAM>(::GetDlgItem(h, IDCANCEL)));
        return 1;
      case VK_TAB:
        // GetKeyState is negative while the key is held down.
        if (GetKeyState(VK_CONTROL) < 0) {
          UINT command = GetKeyState(VK_SHIFT) < 0 ? ctrlTabPrevious_ : ctrlTabNext_;
          // Without a command or a parent, Ctrl+Tab is left to CWnd::PreTranslateMessage instead
          // of moving the focus.
          if (!command || !::GetParent(h)) break;
          ::PostMessage(::GetParent(h), WM_COMMAND, command, 0);
          return 1;
        }
        MoveFocus(GetKeyState(VK_SHIFT) < 0);
        return 1;
      default: break;
    }
  }
  return CWnd::PreTranslateMessage(message);
}

BOOL CDialog::OnCommand(WPARAM wparam, LPARAM lparam) {
  // The message map comes first, so a mapped IDOK or IDCANCEL handler replaces OnOK or OnCancel.
  if (CWnd::OnCommand(wparam, lparam)) return 1;
  UINT id = LOWORD(wparam);
  if (HIWORD(wparam) != BN_CLICKED) return 0;
  if (id == UINT(IDOK)) {
    OnOK();
    return 1;
  }
  if (id == UINT(IDCANCEL)) {
    OnCancel();
    return 1;
  }
  return 0;
}

namespace {
// The control a message to its dialog comes from, for the messages a
// control may take back (OnChildNotify).
HWND ReflectSource(UINT message, LPARAM lparam) {
  // For these messages lparam carries the sending control's handle, and for WM_NOTIFY the header
  // names it.
  switch (message) {
    case WM_COMMAND:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL: return reinterpret_cast<HWND>(lparam);
    case WM_NOTIFY: return lparam ? reinterpret_cast<NMHDR*>(lparam)->hwndFrom : nullptr;
    default: return nullptr;
  }
}
}  // namespace

LRESULT CDialog::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Only direct children get their notifications back. A control that handles one supplies the
  // whole result.
  if (HWND from = ReflectSource(message, lparam); from && ::GetParent(from) == GetSafeHwnd()) {
    if (CHostControl* control = ControlFromHandle(from)) {
      LRESULT result = 0;
      if (control->OnChildNotify(message, wparam, lparam, &result)) return result;
    }
  }
  switch (message) {
    case WM_INITDIALOG: {
      if (OnInitDialog()) {
        // The focus goes to the first child in window order that is a tab stop, enabled and
        // visible.
        for (HWND c = GetWindow(GetSafeHwnd(), GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
          if ((GetWindowStyle(c) & WS_TABSTOP) && IsWindowEnabled(c) && (GetWindowStyle(c) & WS_VISIBLE)) {
            ::SetFocus(c);
            break;
          }
      }
      return 1;
    }
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lparam);
      if (!header) break;
      LRESULT result = 0;
      NotifyCall call{header, &result};
      // A tooltip names its control by handle; the map knows it by id.
      UINT id = UINT(header->idFrom);
      if (header->code == UINT(TTN_NEEDTEXT) &&
          (reinterpret_cast<NMTTDISPINFO*>(header)->uFlags & TTF_IDISHWND))
        id = UINT(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
      // The notify code is turned into a route code for the message map. An unhandled notify falls
      // through to CWnd::WindowProc.
      if (OnCmdMsg(id, NotifyRouteCode(int32_t(header->code)), &call, nullptr)) return result;
      break;
    }
    default: break;
  }
  return CWnd::WindowProc(message, wparam, lparam);
}

LRESULT CDialog::DefWindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    // Closing is Cancel.
    ::SendMessage(GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(uint32_t(IDCANCEL), BN_CLICKED), 0);
    // CWnd::DefWindowProc never sees WM_CLOSE, so closing never destroys the window directly. Only
    // OnCancel decides.
    return 0;
  }
  return CWnd::DefWindowProc(message, wparam, lparam);
}

bool DialogWantsTooltips(HWND window) {
  auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(window));
  // False for any window that is not a CDialog.
  return dialog && dialog->ToolTipsEnabled();
}
