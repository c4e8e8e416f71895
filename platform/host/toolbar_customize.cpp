/*
 * Lets a person customise the frame's toolbars while a customise dialog is open. A shared count of
 * open dialogs makes toolbar presses act as drags. Helpers find the toolbar and slot under a
 * screen point and move or copy buttons between bars. User toolbars get the lowest free id in
 * their range and are saved to and loaded from a profile as versioned binary values. The dialog
 * keeps its two list boxes parallel to bars_ and commands_, and each handler acts on the chosen
 * rows at once. A command drag runs from CommandDragWatch on the list viewport, to SetCapture with
 * dragged_ set, to OnLButtonUp, which places a copy of the command's original button.
 */
#include "platform/host/toolbar_customize.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstring>

#include "platform/core/profile.h"
#include "platform/core/string_table.h"
#include "platform/host/host_window.h"
#include "platform/host/customize_pages.h"
#include "platform/host/keyboard_customize.h"
#include "platform/host/stored_fields.h"

namespace {

// Function-local static holding the factory given to SetUserToolBarClass; while it is empty,
// MakeUserToolBar builds a plain CToolBar.
std::function<std::unique_ptr<CToolBar>()>& UserToolBarClass() {
  static std::function<std::unique_ptr<CToolBar>()> make;
  return make;
}

// A menu item's text as a list shows it: no '&' marks, no shortcut.
std::string PlainMenuText(const std::string& text) {
  std::string plain;
  // Stops at the first tab, where the shortcut text begins; e.g. "&Save As...\tCtrl+S" gives "Save
  // As...".
  for (size_t k = 0; k < text.size() && text[k] != '\t'; ++k) {
    if (text[k] == '&') {
      // A doubled "&&" keeps one '&' by stepping past the second, so "Fish && Chips" gives "Fish &
      // Chips"; a lone '&', even a trailing one, is dropped.
      if (k + 1 < text.size() && text[k + 1] == '&') plain += text[++k];
      continue;
    }
    plain += text[k];
  }
  return plain;
}

// The button a command has on the toolbar that was loaded with it, and that
// toolbar.
const CToolBar::Button* OriginalButton(const CFrameWnd& frame, UINT id, CToolBar** bar) {
  // Searches each toolbar's as-loaded buttons in frame order and returns the first match;
  // separators are skipped, and *bar is written only when a button is found.
  for (CToolBar* t : GetFrameToolBars(frame))
    for (const CToolBar::Button& b : t->GetOriginalButtons())
      if (b.kind != CToolBar::Kind::Separator && b.id == id) {
        *bar = t;
        return &b;
      }
  return nullptr;
}

// Whether two 32-bit image strips hold the same picture.
bool SameStrip(HBITMAP a, HBITMAP b) {
  DIBSECTION da, db;
  // Only a full DIBSECTION fill counts, so a bitmap that is not a DIB section never matches.
  if (!a || !b || GetObject(a, sizeof da, &da) != int32_t(sizeof da) || GetObject(b, sizeof db, &db) != int32_t(sizeof db))
    return false;
  // The geometry must agree, including biHeight, whose sign tells top-down rows from bottom-up
  // ones, before the pixel bytes are compared.
  if (da.dsBm.bmWidth != db.dsBm.bmWidth || da.dsBm.bmHeight != db.dsBm.bmHeight ||
      da.dsBm.bmWidthBytes != db.dsBm.bmWidthBytes || da.dsBmih.biHeight != db.dsBmih.biHeight ||
      !da.dsBm.bmBits || !db.dsBm.bmBits)
    return false;
  // Bytes compared are row stride times height; e.g. a strip 256 pixels wide at 32 bits has a
  // 1024-byte stride, so 16 rows compare 16384 bytes.
  return std::memcmp(da.dsBm.bmBits, db.dsBm.bmBits, size_t(da.dsBm.bmWidthBytes) * size_t(da.dsBm.bmHeight)) == 0;
}

// Count of customise dialogs between OnInitDialog and close; IsToolBarCustomizing reports whether
// it is above zero.
int32_t& OpenCustomizeDialogs() {
  static int32_t open = 0;
  return open;
}

void Relayout(CToolBar* bar) {
  // A null bar or a bar with no owner frame needs no layout.
  if (CFrameWnd* frame = bar ? bar->GetOwnerFrame() : nullptr) frame->RecalcLayout();
}

// A copy of `button` from `source` on `bar` before `index`: the picture
// comes with it when the bar draws from the same strip; an empty bar takes
// the strip of the button's own bar.
void PlaceButtonCopy(CToolBar* bar, CToolBar::Button button, const CToolBar* source, int32_t index) {
  // The copy starts enabled and unchecked, whatever state the source button was in.
  button.style &= ~(TBBS_DISABLED | TBBS_CHECKED);
  // An image index only means something in its own strip, so it is kept only when both bars share
  // the same strip.
  if (source && bar != source && !SameStrip(bar->GetImages(), source->GetImages())) {
    if (!bar->GetImages() && source->GetImages() && bar->GetCount() == 0) {
      // An empty bar with no strip adopts the source's strip and image width, so the first copied
      // button keeps its picture.
      bar->SetImages(source->GetImages(), source->GetImageWidth());
    } else {
      // Otherwise the copy has no picture rather than pointing at an unrelated image in the
      // target's strip.
      button.image = -1;
    }
  }
  bar->InsertButton(button, index);
}

}  // namespace

bool IsToolBarCustomizing() { return OpenCustomizeDialogs() > 0; }

CToolBar* ToolBarDropTarget(POINT screen, int32_t* index) {
  CToolBar* bar = nullptr;
  // Climbs from the window under the point through its parents, so a point over a child window of
  // a toolbar still finds the toolbar.
  for (HWND w = WindowFromPoint(screen); w && !bar; w = ::GetParent(w)) bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(w));
  if (!bar) return nullptr;
  POINT p = screen;
  bar->ScreenToClient(&p);
  int32_t k = 0;
  // The index is the first button whose middle along the bar's axis lies past the point, or the
  // count when none does; e.g. buttons spanning x 0–23 and 24–47 with the point at x 30 give index
  // 1.
  for (; k < bar->GetCount(); ++k) {
    RECT r = bar->GetItemRect(k);
    if (bar->IsVertical() ? p.y < (r.top + r.bottom) / 2 : p.x < (r.left + r.right) / 2) break;
  }
  *index = k;
  return bar;
}

void DropToolBarButton(CToolBar* bar, int32_t index, POINT screen) {
  const CToolBar::Button* dragged = bar ? bar->GetButton(index) : nullptr;
  if (!dragged) return;
  CToolBar::Button button = *dragged;
  int32_t at = 0;
  CToolBar* target = ToolBarDropTarget(screen, &at);
  if (target == bar) {
    // Index or index+1 are the slots on either side of the button, so the drop leaves it where it
    // was.
    if (at == index || at == index + 1) return;  // where it was
    bar->RemoveButton(index);
    // Removal shifts later buttons down by one; e.g. button 1 dropped at slot 4 is reinserted at
    // 3.
    bar->InsertButton(button, at > index ? at - 1 : at);
  } else {
    // Dropped on another bar, the button moves there; dropped off every toolbar, it is only
    // removed. Relayout ignores a null target.
    bar->RemoveButton(index);
    if (target) PlaceButtonCopy(target, button, bar, at);
    Relayout(target);
  }
  Relayout(bar);
}

void SetUserToolBarClass(std::function<std::unique_ptr<CToolBar>()> make) { UserToolBarClass() = std::move(make); }

// Keeps the control bars that are toolbars, in GetControlBars order.
std::vector<CToolBar*> GetFrameToolBars(const CFrameWnd& frame) {
  std::vector<CToolBar*> bars;
  for (CControlBar* bar : frame.GetControlBars())
    if (auto* toolbar = dynamic_cast<CToolBar*>(bar)) bars.push_back(toolbar);
  return bars;
}

namespace {

bool ToolBarIdTaken(const CFrameWnd& frame, UINT id) {
  std::vector<CToolBar*> bars = GetFrameToolBars(frame);
  return std::any_of(bars.begin(), bars.end(), [&](CToolBar* b) { return UINT(b->GetDlgCtrlID()) == id; });
}

CToolBar* MakeUserToolBar(CFrameWnd& frame, UINT id, const char* name) {
  // A factory that returns null also falls back to CToolBar.
  std::unique_ptr<CToolBar> bar = UserToolBarClass() ? UserToolBarClass()() : nullptr;
  if (!bar) bar = std::make_unique<CToolBar>();
  // On failure the unique_ptr deletes the unmade bar.
  if (!bar->Create(&frame, id, CBRS_ALIGN_TOP)) return nullptr;
  bar->SetButtons(nullptr, 0);
  bar->SetWindowText(name ? name : "");
  CToolBar* made = bar.get();
  // The frame takes ownership, and IsAdoptedBar later tells these bars apart from the program's
  // own.
  frame.AdoptControlBar(std::move(bar));
  return made;
}

// Leads every saved value; LoadUserToolBars skips values with any other version.
constexpr uint32_t kUserToolBarVersion = 1;
constexpr const char* kUserToolBarPrefix = "UserToolbar-";

}  // namespace

CToolBar* CreateUserToolBar(CFrameWnd& frame, const char* name) {
  // Takes the lowest id not used by any toolbar of the frame; null once the whole range is taken.
  UINT id = ID_FIRST_USER_TOOLBAR;
  while (id <= ID_LAST_USER_TOOLBAR && ToolBarIdTaken(frame, id)) ++id;
  if (id > ID_LAST_USER_TOOLBAR) return nullptr;
  return MakeUserToolBar(frame, id, name);
}

void SaveUserToolBars(const CFrameWnd& frame, Profile& profile, const char* section) {
  // Bars deleted since the last save leave no value behind.
  for (const std::string& name : profile.ValueNames(section))
    if (name.rfind(kUserToolBarPrefix, 0) == 0) profile.DeleteValue(section, name);
  for (CToolBar* bar : GetFrameToolBars(frame)) {
    // Only adopted bars, the ones made here or by loading, are saved.
    if (!frame.IsAdoptedBar(bar)) continue;
    std::string bytes;
    // Layout: version, dock side, visibility as 0 or 1, name text, then the bytes SaveButtons
    // gives; LoadUserToolBars reads them in the same order.
    PutU32(bytes, kUserToolBarVersion);
    PutU32(bytes, bar->GetDockSide());
    PutU32(bytes, bar->IsBarVisible() ? 1 : 0);
    PutText(bytes, bar->GetWindowText());
    bytes += bar->SaveButtons();
    // The value name is the prefix followed by the bar's control id in decimal.
    profile.WriteBinary(section, kUserToolBarPrefix + std::to_string(bar->GetDlgCtrlID()), bytes);
  }
}

int32_t LoadUserToolBars(CFrameWnd& frame, const Profile& profile, const char* section) {
  int32_t made = 0;
  // Ids already held by a toolbar of the frame are left alone, so loading twice makes no
  // duplicates.
  for (UINT id = ID_FIRST_USER_TOOLBAR; id <= ID_LAST_USER_TOOLBAR; ++id) {
    std::string bytes;
    if (ToolBarIdTaken(frame, id) || !profile.ReadBinary(section, kUserToolBarPrefix + std::to_string(id), bytes))
      continue;
    size_t at = 0;
    uint32_t version = 0, side = 0, visible = 0;
    std::string name;
    if (!GetU32(bytes, at, &version) || version != kUserToolBarVersion || !GetU32(bytes, at, &side) ||
        !GetU32(bytes, at, &visible) || !GetText(bytes, at, 256, &name))
      continue;
    // Only the four dock sides and a visibility of 0 or 1 are accepted; anything else skips the
    // value.
    if ((side != CBRS_ALIGN_LEFT && side != CBRS_ALIGN_TOP && side != CBRS_ALIGN_RIGHT &&
         side != CBRS_ALIGN_BOTTOM) || visible > 1)
      continue;
    // The buttons are checked whole before the bar is made.
    CToolBar probe;
    // The button bytes are loaded into a throwaway bar first, so a bad block is skipped before any
    // bar or id is used.
    if (!probe.LoadButtons(bytes.substr(at))) continue;
    CToolBar* bar = MakeUserToolBar(frame, id, name.c_str());
    if (!bar) continue;
    bar->LoadButtons(bytes.substr(at));
    // New bars start at the top from Create, so only other sides need DockTo.
    if (side != CBRS_ALIGN_TOP) bar->DockTo(side);
    if (!visible) bar->ShowBar(false);
    ++made;
  }
  // Layout runs once after all bars are made; the count of bars made is returned.
  if (made) frame.RecalcLayout();
  return made;
}

std::string GetCommandDisplayName(const CFrameWnd& frame, UINT id) {
  // GetMenu is not const, hence the cast; a menu item with non-empty text wins.
  if (CMenu* menu = const_cast<CFrameWnd&>(frame).GetMenu())
    if (const CMenu::Item* item = menu->FindItem(id, MF_BYCOMMAND); item && !item->text.empty())
      return PlainMenuText(item->text);
  std::string_view text = GetStringText(id);
  // The text after the first newline is used; e.g. "Open a file\nOpen" gives "Open". When the
  // newline is last, the whole string is used.
  if (size_t tip = text.find('\n'); tip != std::string_view::npos && tip + 1 < text.size())
    return std::string(text.substr(tip + 1));
  if (!text.empty()) return std::string(text);
  // With no menu text and no string, the command number in decimal is the name.
  return std::to_string(id);
}

// The dialog --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CToolBarCustomizeDialog, CDialog)
  ON_LBN_SELCHANGE(IDC_CUSTOMIZE_TOOLBARS, OnToolbarChosen)
  ON_BN_CLICKED(IDC_CUSTOMIZE_SHOW, OnShow)
  ON_BN_CLICKED(IDC_CUSTOMIZE_TEXT_LABELS, OnTextLabels)
  ON_BN_CLICKED(IDC_CUSTOMIZE_NEW, OnNew)
  ON_BN_CLICKED(IDC_CUSTOMIZE_RENAME, OnRename)
  ON_BN_CLICKED(IDC_CUSTOMIZE_DELETE, OnDelete)
  ON_BN_CLICKED(IDC_CUSTOMIZE_RESET, OnReset)
  ON_BN_CLICKED(IDC_CUSTOMIZE_ADD, OnAdd)
  ON_BN_CLICKED(IDC_CUSTOMIZE_REMOVE, OnRemove)
  ON_BN_CLICKED(IDC_CUSTOMIZE_KEYBOARD, OnKeyboard)
  ON_BN_CLICKED(IDC_CUSTOMIZE_MENU, OnMenuPage)
  ON_BN_CLICKED(IDC_CUSTOMIZE_OPTIONS, OnOptionsPage)
  ON_WM_DESTROY()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

namespace {
// Starts a drag of the chosen command when the pointer, pressed on the
// commands list, moves far enough; then hands the pointer's release to the
// dialog while the dialog holds the capture.
class CommandDragWatch : public QObject {
 public:
  // Parented to the list viewport, so it is deleted with that widget.
  CommandDragWatch(CToolBarCustomizeDialog* dialog, QWidget* list, std::function<void()> begin)
      : QObject(list), dialog_(dialog), list_(list), begin_(std::move(begin)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
      return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    auto* from = static_cast<QWidget*>(watched);
    HWND h = dialog_->GetSafeHwnd();
    QWidget* face = dialog_->GetHostWindow() ? dialog_->GetHostWindow()->widget.data() : nullptr;
    // While the dialog holds the capture a drag is under way: every mouse event on the list is
    // eaten, and only the release is passed on, as WM_LBUTTONUP in the host widget's coordinates.
    if (h && face && ::GetCapture() == h) {
      QPoint at = from->mapTo(face, mouse->position().toPoint());
      // Each coordinate is cut to 16 bits to fit MAKELPARAM, so negative positions wrap the way
      // Win32 packs them.
      LPARAM where = MAKELPARAM(uint32_t(at.x()) & 0xFFFF, uint32_t(at.y()) & 0xFFFF);
      if (type == QEvent::MouseButtonRelease) ::SendMessage(h, WM_LBUTTONUP, 0, where);
      return true;
    }
    if (type == QEvent::MouseButtonPress) {
      // The press is recorded but not eaten, so the list still selects the row under it.
      pressed_ = mouse->button() == Qt::LeftButton;
      pressAt_ = mouse->position().toPoint();
      return false;
    }
    if (type == QEvent::MouseButtonRelease) {
      pressed_ = false;
      return false;
    }
    // Fires once per press: after a move of at least the platform drag distance (Manhattan length)
    // with the left button held, begin_ runs and pressed_ is cleared.
    if (pressed_ && (mouse->buttons() & Qt::LeftButton) &&
        (mouse->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
      pressed_ = false;
      begin_();
      return true;
    }
    return false;
  }

 private:
  CToolBarCustomizeDialog* dialog_;
  QWidget* list_;
  std::function<void()> begin_;
  bool pressed_ = false;
  QPoint pressAt_;
};
}  // namespace

CToolBarCustomizeDialog::CToolBarCustomizeDialog(CFrameWnd* frame, uint32_t flags)
    : CDialog(IDD_TOOLBAR_CUSTOMIZE, frame), frame_(frame), flags_(flags) {}

// open_ ensures the count is lowered once, whichever of OnCancel, OnDestroy or the destructor
// comes first.
CToolBarCustomizeDialog::~CToolBarCustomizeDialog() {
  if (open_) --OpenCustomizeDialogs();
}

void CToolBarCustomizeDialog::OnDestroy() {
  if (open_) --OpenCustomizeDialogs();
  open_ = false;
}

// A modeless dialog is only hidden here and gets no OnDestroy, so the count is lowered now.
void CToolBarCustomizeDialog::OnCancel() {
  CDialog::OnCancel();
  if (!IsModal() && open_) {
    --OpenCustomizeDialogs();
    open_ = false;
  }
}

void CToolBarCustomizeDialog::OnLButtonUp(UINT, POINT point) {
  // dragged_ is read and cleared first, because ReleaseCapture calls OnCaptureChanged, which
  // zeroes it too.
  UINT id = dragged_;
  dragged_ = 0;
  if (!id) return;
  ReleaseCapture();
  POINT screen = point;
  ClientToScreen(&screen);
  int32_t at = 0;
  CToolBar* target = ToolBarDropTarget(screen, &at);
  CToolBar* source = nullptr;
  // The as-loaded button is used, so a command still drags in even after its button was removed
  // from every bar.
  const CToolBar::Button* original = OriginalButton(*frame_, id, &source);
  if (!target || !original) return;
  PlaceButtonCopy(target, *original, source, at);
  Relayout(target);
}

// Losing the capture to another window ends the drag without dropping.
void CToolBarCustomizeDialog::OnCaptureChanged(CWnd*) { dragged_ = 0; }

BOOL CToolBarCustomizeDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // Counted once per dialog via open_, even if OnInitDialog runs again.
  if (!open_) ++OpenCustomizeDialogs();
  open_ = true;
  // Without a frame both lists stay empty.
  if (!frame_) return 1;
  FillToolbars(nullptr);
  auto* list = Control<CListBox>(IDC_CUSTOMIZE_COMMANDS);
  commands_ = GetCustomizableCommands(*frame_);
  for (UINT id : commands_) list->AddString(GetCommandDisplayName(*frame_, id).c_str());
  if (!commands_.empty()) list->SetCurSel(0);
  // Mouse events reach the scroll area's viewport, not the list itself, so the watch goes there.
  if (auto* face = qobject_cast<QAbstractScrollArea*>(list->GetFace())) {
    auto begin = [this] {
      dragged_ = ChosenCommand();
      // Capture is taken only when a command row is chosen.
      if (dragged_) SetCapture();
    };
    face->viewport()->installEventFilter(new CommandDragWatch(this, face->viewport(), begin));
  }
  return 1;
}

void CToolBarCustomizeDialog::FillToolbars(CToolBar* select) {
  auto* list = Control<CListBox>(IDC_CUSTOMIZE_TOOLBARS);
  list->ResetContent();
  // bars_ is rebuilt row for row with the list, from toolbars that allow listing.
  bars_.clear();
  for (CToolBar* bar : GetFrameToolBars(*frame_))
    if (bar->AllowShowOnList()) bars_.push_back(bar);
  // select's row if listed, else the first row, else no row; OnToolbarChosen then syncs the
  // controls.
  int32_t chosen = bars_.empty() ? -1 : 0;
  for (size_t k = 0; k < bars_.size(); ++k) {
    list->AddString(bars_[k]->GetWindowText().c_str());
    if (bars_[k] == select) chosen = int32_t(k);
  }
  list->SetCurSel(chosen);
  OnToolbarChosen();
}

CToolBar* CToolBarCustomizeDialog::ChosenBar() const {
  int32_t row = Control<CListBox>(IDC_CUSTOMIZE_TOOLBARS)->GetCurSel();
  // No selection or a row past bars_ gives null.
  return row >= 0 && size_t(row) < bars_.size() ? bars_[size_t(row)] : nullptr;
}

UINT CToolBarCustomizeDialog::ChosenCommand() const {
  int32_t row = Control<CListBox>(IDC_CUSTOMIZE_COMMANDS)->GetCurSel();
  // No selection or a row past commands_ gives 0.
  return row >= 0 && size_t(row) < commands_.size() ? commands_[size_t(row)] : 0;
}

void CToolBarCustomizeDialog::OnToolbarChosen() {
  CToolBar* bar = ChosenBar();
  // Adopted bars are the user's own; they allow rename and delete.
  bool user = bar && frame_->IsAdoptedBar(bar);
  Control<CButton>(IDC_CUSTOMIZE_SHOW)->SetCheck(bar && bar->IsBarVisible() ? 1 : 0);
  if (bar) Control<CEdit>(IDC_CUSTOMIZE_NAME)->SetWindowText(bar->GetWindowText().c_str());
  // The toolbars a person made are renamed and deleted; the program's are reset.
  EnableWindow(GetDlgItem(IDC_CUSTOMIZE_RENAME)->GetSafeHwnd(), user);
  EnableWindow(GetDlgItem(IDC_CUSTOMIZE_DELETE)->GetSafeHwnd(), user);
  EnableWindow(GetDlgItem(IDC_CUSTOMIZE_RESET)->GetSafeHwnd(), bar && !user && bar->CanBeRestored());
  EnableWindow(GetDlgItem(IDC_CUSTOMIZE_SHOW)->GetSafeHwnd(), bar != nullptr);
  CWnd* labels = GetDlgItem(IDC_CUSTOMIZE_TEXT_LABELS);
  labels->ShowWindow(flags_ & AFX_CUSTOMIZE_TEXT_LABELS ? SW_SHOW : SW_HIDE);
  Control<CButton>(IDC_CUSTOMIZE_TEXT_LABELS)->SetCheck(bar && bar->AreTextLabels() ? 1 : 0);
  // The text-labels box is shown only with the flag and enabled only when the chosen bar allows
  // the change.
  EnableWindow(labels->GetSafeHwnd(), bar && bar->AllowChangeTextLabels());
}

void CToolBarCustomizeDialog::OnShow() {
  CToolBar* bar = ChosenBar();
  if (!bar) return;
  bar->ShowBar(Control<CButton>(IDC_CUSTOMIZE_SHOW)->GetCheck() != 0);
  frame_->RecalcLayout();
}

void CToolBarCustomizeDialog::OnTextLabels() {
  CToolBar* bar = ChosenBar();
  if (!bar || !(flags_ & AFX_CUSTOMIZE_TEXT_LABELS)) return;
  bar->EnableTextLabels(Control<CButton>(IDC_CUSTOMIZE_TEXT_LABELS)->GetCheck() != 0);
  // The box is set from the bar afterwards, so it shows what the bar actually did.
  Control<CButton>(IDC_CUSTOMIZE_TEXT_LABELS)->SetCheck(bar->AreTextLabels() ? 1 : 0);
}

void CToolBarCustomizeDialog::OnNew() {
  std::string name = Control<CEdit>(IDC_CUSTOMIZE_NAME)->GetWindowText();
  if (name.empty() || (ChosenBar() && name == ChosenBar()->GetWindowText()))
    name = "Custom " + std::to_string(GetFrameToolBars(*frame_).size() + 1);
  CToolBar* bar = CreateUserToolBar(*frame_, name.c_str());
  if (!bar) {
    // All user toolbar ids are in use.
    MessageBeep(0);
    return;
  }
  FillToolbars(bar);
}

void CToolBarCustomizeDialog::OnRename() {
  CToolBar* bar = ChosenBar();
  std::string name = Control<CEdit>(IDC_CUSTOMIZE_NAME)->GetWindowText();
  // Only adopted bars with a non-empty new name are renamed.
  if (!bar || !frame_->IsAdoptedBar(bar) || name.empty()) return;
  bar->SetWindowText(name.c_str());
  FillToolbars(bar);
}

void CToolBarCustomizeDialog::OnDelete() {
  CToolBar* bar = ChosenBar();
  // The list is refilled only when the frame reports the bar destroyed.
  if (!bar || !frame_->DestroyAdoptedBar(bar)) return;
  FillToolbars(nullptr);
}

void CToolBarCustomizeDialog::OnReset() {
  CToolBar* bar = ChosenBar();
  // Only the program's own bars that can be restored are reset.
  if (bar && !frame_->IsAdoptedBar(bar) && bar->CanBeRestored()) bar->RestoreOriginalState();
}

void CToolBarCustomizeDialog::OnAdd() {
  CToolBar* bar = ChosenBar();
  UINT id = ChosenCommand();
  CToolBar* source = nullptr;
  const CToolBar::Button* original = id ? OriginalButton(*frame_, id, &source) : nullptr;
  if (!bar || !original) return;
  // The copy goes to index -1 on the chosen bar, with the picture rules of PlaceButtonCopy.
  PlaceButtonCopy(bar, *original, source, -1);
  frame_->RecalcLayout();
}

void CToolBarCustomizeDialog::OnKeyboard() {
  if (!frame_) return;
  CKeyboardCustomizeDialog keys(frame_);
  keys.DoModal();
}

void CToolBarCustomizeDialog::OnMenuPage() {
  CMenuCustomizePage page(frame_, contextMenus_, flags_);
  page.DoModal();
}

void CToolBarCustomizeDialog::OnOptionsPage() {
  COptionsCustomizePage page(this);
  page.DoModal();
}

void CToolBarCustomizeDialog::OnRemove() {
  CToolBar* bar = ChosenBar();
  UINT id = ChosenCommand();
  if (!bar || !id) return;
  // The button at the index CommandToIndex gives is removed; a negative index leaves the bar
  // unchanged.
  int32_t index = bar->CommandToIndex(id);
  if (index >= 0) bar->RemoveButton(index);
  frame_->RecalcLayout();
}
