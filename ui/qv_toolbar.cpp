/*
 * Implements the program's toolbar, its combo-box and picture buttons, and lookups over every
 * toolbar. CQVToolBar routes command updates and commands to its owner window. After a move, a
 * resize or a change of parent it asks its MDI child frame for a delayed re-layout, using one
 * shared pending bar and a one-shot timer. A combo button is an object held by a toolbar button;
 * it knows its bar by window handle and finds its own position by pointer identity, so it can
 * update the shown text and list. Linked combos with the same command follow each other's choice.
 * Picture buttons turn an icon into a premultiplied, optionally rotated DIB that is drawn with
 * alpha blending.
 */
#include "ui/qv_toolbar.h"

#include <algorithm>
#include <cstring>

#include "platform/host/mdi.h"
#include "platform/host/resources.h"
#include "platform/host/stored_fields.h"

namespace {

// The one bar whose frame re-layout waits for its timer.
CQVToolBar* pendingBar = nullptr;

// Folds only ASCII A to Z, so "Arial" equals "ARIAL" but every other character must match exactly.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[k]) != fold(b[k])) return false;
  }
  return true;
}

// A new 32-bit top-down DIB section; `bits` receives its pixels.
HBITMAP MakeDib(int32_t width, int32_t height, uint32_t** bits) {
  BITMAPINFO info = TopDownDib32(width, height);
  void* pixels = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
  // Returns null, freeing any half-made section, when either the bitmap or its pixel pointer is
  // missing; *bits is written only on success.
  if (!dib || !pixels) {
    if (dib) DeleteObject(dib);
    return nullptr;
  }
  *bits = static_cast<uint32_t*>(pixels);
  return dib;
}

}  // namespace

UINT GetResetToolBarMessage() {
  // Registered on the first call only; later calls return the stored number.
  static UINT message = RegisterWindowMessage("QVTOOLBAR_RESETTOOLBAR");
  return message;
}

// CQVToolBar ------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CQVToolBar, CToolBar)
  ON_WM_SIZE()
  {WM_MOVE, 0, 0, 0, nullptr,
   QV_THUNK(self->OnMove(GET_X_LPARAM(qvCall.lparam), GET_Y_LPARAM(qvCall.lparam)); return 0;), false},
END_MESSAGE_MAP()

CQVToolBar::CQVToolBar() = default;

CQVToolBar::~CQVToolBar() {
  // A bar destroyed while waiting stops being the pending one, so the timer callback never reaches
  // a freed object.
  if (pendingBar == this) pendingBar = nullptr;
}

CQVToolBar* CQVToolBar::GetPendingBar() { return pendingBar; }

BOOL CQVToolBar::Create(CFrameWnd* frame, UINT id, uint32_t side) {
  // One-pixel borders are set before creation, so the first layout already uses them.
  SetBorders(RECT{1, 1, 1, 1});
  return CToolBar::Create(frame, id, side);
}

BOOL CQVToolBar::CreateIn(uint32_t controlStyle, const RECT& borders, CWnd* parent, UINT id) {
  // The docked toolbar's window style: child, visible, at the top.
  constexpr uint32_t kDefaultToolBarStyle = 0x50402808;
  (void)controlStyle;  // the host's bars are flat already
  return CToolBar::CreateIn(parent, id, kDefaultToolBarStyle | WS_CHILD | WS_VISIBLE, borders);
}

BOOL CQVToolBar::LoadById(UINT resourceId) { return LoadToolBar(resourceId); }

void CQVToolBar::AdjustLayout() {
  // The buttons again from the start, and a bar outside a frame as long
  // as they need.
  Relayout();
  // With owner_ set, a frame lays the bar out. Otherwise the bar keeps its position, converted to
  // its parent's client coordinates, and takes its buttons' length, at least 1 pixel.
  if (IsCreated() && GetParent() && !owner_) {
    RECT r;
    GetWindowRect(&r);
    POINT at{r.left, r.top};
    GetParent()->ScreenToClient(&at);
    MoveWindow(at.x, at.y, std::max<int32_t>(GetLength(), 1), GetThickness());
  }
}

BOOL CQVToolBar::GetButtonRectById(UINT id, RECT* rect) const {
  int32_t index = CommandToIndex(id);  // the lowest position
  // Fails, leaving the rectangle untouched, for an unknown command or a null output.
  if (index < 0 || !rect) return 0;
  *rect = GetItemRect(index);
  return 1;
}

int32_t CQVToolBar::UpdateAllButtons() {
  // Updates with disabling of commands that have no handler; the count is returned even when there
  // is no owner.
  if (CWnd* owner = GetOwnerWindow()) UpdateButtons(owner, true);
  return GetCount();
}

CWnd* CQVToolBar::GetOwnerWindow() const {
  // An explicit owner handle wins over the parent window.
  if (ownerWindow_) return CWnd::FromHandle(ownerWindow_);
  return GetParent();
}

void CQVToolBar::OnUpdateCmdUI(CCmdTarget*, bool disableIfNoHandler) {
  // The bar's own window serves it, not the main frame.
  if (CWnd* owner = GetOwnerWindow()) UpdateButtons(owner, disableIfNoHandler);
}

CWnd* CQVToolBar::GetCommandWindow() const { return GetOwnerWindow(); }

CMDIChildWnd* GetToolBarMDIChild(const CQVToolBar& bar) { return dynamic_cast<CMDIChildWnd*>(bar.GetOwnerWindow()); }

// The child lays out at once, and again when the timer fires.
void CQVToolBar::OnAfterChangeParent() {
  CToolBar::OnAfterChangeParent();
  if (CMDIChildWnd* child = GetToolBarMDIChild(*this)) {
    child->RecalcLayout();
    // Replaces any pending bar: a later timer may find nothing and only stop.
    pendingBar = this;
    StartRelayoutTimer();
  }
}

void CQVToolBar::SetDragMode(BOOL dragging) {
  CToolBar::SetDragMode(dragging);
  if (dragging) return;
  if (CMDIChildWnd* child = GetToolBarMDIChild(*this)) child->RecalcLayout();
}

void CQVToolBar::OnMove(int32_t, int32_t) { MovedOrSized(); }
void CQVToolBar::OnSize(UINT, int32_t, int32_t) { MovedOrSized(); }

void CQVToolBar::MovedOrSized() {
  // Only one bar waits at a time: a move while any bar is pending is dropped, and a bar with
  // m_relayoutAfterMove off never schedules one.
  if (pendingBar || !m_relayoutAfterMove) return;
  pendingBar = this;
  StartRelayoutTimer();
}

void CQVToolBar::StartRelayoutTimer() { SetTimer(kToolBarRelayoutTimer, kToolBarRelayoutDelay, &RelayoutTimer); }

// The timer is killed on its first tick, so each schedule gives at most one re-layout. The pending
// bar is read at that moment; if its destructor has cleared it, only the timer stops.
void CQVToolBar::RelayoutTimer(HWND window, UINT, UINT_PTR id, DWORD) {
  if (pendingBar && pendingBar->IsCreated())
    if (CMDIChildWnd* child = GetToolBarMDIChild(*pendingBar)) child->RecalcLayout();
  ::KillTimer(window, id);
  pendingBar = nullptr;
}

// The bar's own flag and the base must both allow it.
bool CQVToolBar::CanBeRestored() const { return m_canBeRestored && CToolBar::CanBeRestored(); }

// The base call may destroy the window, so the handle saved before it is checked afterwards. The
// reset message carries the bar's control id in wparam and goes to the root window, or to the
// parent when the bar is itself the root.
BOOL CQVToolBar::RestoreOriginalState() {
  HWND self = GetSafeHwnd();
  BOOL result = CToolBar::RestoreOriginalState();
  if (!IsWindow(self)) return result;
  HWND top = GetAncestor(self, GA_ROOT);
  if (!top || top == self) top = ::GetParent(self);
  if (top) ::SendMessage(top, GetResetToolBarMessage(), WPARAM(GetDlgCtrlID()), 0);
  return result;
}

// Listed only while its pane style allows floating.
bool CQVToolBar::AllowShowOnList() const { return m_showInList && (GetPaneStyle() & AFX_CBRS_FLOAT); }

// The chosen text is stored on this combo's object first. For a linked combo, every other combo
// button with the same command on any toolbar selects that text when its list holds it exactly
// (case matters), and takes the text even when it does not.
void CQVToolBar::OnComboChosen(int32_t index) {
  CQVToolbarComboBoxButton* combo = GetComboButton(*this, index);
  const Button* chosen = GetButton(index);
  if (!combo || !chosen) return;
  combo->text_ = chosen->text;
  if (!combo->m_linked) return;
  std::string text = chosen->text;
  UINT id = chosen->id;
  for (CToolBar* bar : GetAllToolBars())
    for (int32_t k = 0; k < bar->GetCount(); ++k) {
      const Button* other = bar->GetButton(k);
      // Skips this very button and every non-combo button; the command id is what links combos.
      if ((bar == this && k == index) || other->kind != Kind::Combo || other->id != id) continue;
      auto at = std::find(other->comboItems.begin(), other->comboItems.end(), text);
      if (at != other->comboItems.end()) bar->SetComboSelection(k, int32_t(at - other->comboItems.begin()));
      if (CQVToolbarComboBoxButton* linked = GetComboButton(*bar, k)) linked->text_ = text;
    }
}

// The toolbar list ---------------------------------------------------------------

std::vector<CToolBar*> GetAllToolBars() { return CToolBar::GetAllToolBars(); }

// Negative and out-of-range positions give null.
CToolBar* GetToolBarByIndex(int32_t position) {
  const std::vector<CToolBar*>& all = CToolBar::GetAllToolBars();
  return position >= 0 && size_t(position) < all.size() ? all[size_t(position)] : nullptr;
}

// Returns the first toolbar in list order that holds the command; *position receives the button's
// index and is written only when one is found.
CToolBar* FindToolBarOfCommand(UINT id, int32_t* position) {
  for (CToolBar* bar : CToolBar::GetAllToolBars()) {
    int32_t index = bar->CommandToIndex(id);
    if (index >= 0) {
      if (position) *position = index;
      return bar;
    }
  }
  return nullptr;
}

// Combo box button ---------------------------------------------------------------

CQVToolbarComboBoxButton::CQVToolbarComboBoxButton(UINT id, int32_t image, uint32_t style, int32_t width,
                                                   int32_t linked, int32_t unique)
    : m_id(id), m_image(image), m_linked(linked), m_width(width == 0 ? 150 : width), m_style(style),
      m_unique(unique) {}

// The button holds a copy of this object, items, text and bar handle included; PlaceComboButton
// then points the copy's bar_ at the bar that takes it.
CToolBar::Button CQVToolbarComboBoxButton::MakeButton() const {
  CToolBar::Button b;
  b.id = m_id;
  b.image = m_image;
  b.kind = CToolBar::Kind::Combo;
  b.width = m_width;
  b.text = text_;
  b.comboItems = items_;
  b.object = ToolBarButtonObjectPtr(Clone());
  return b;
}

std::unique_ptr<CToolBarButtonObject> CQVToolbarComboBoxButton::Clone() const {
  return std::make_unique<CQVToolbarComboBoxButton>(*this);
}

// The text the bar shows when this object is found on its bar, else the stored text_.
std::string CQVToolbarComboBoxButton::GetText() const {
  CToolBar* bar = nullptr;
  int32_t index = -1;
  if (const CToolBar::Button* shown = const_cast<CQVToolbarComboBoxButton*>(this)->FindOnBar(&bar, &index))
    return shown->text;
  return text_;
}

// Searches the bar by object identity, so only the copy the bar holds finds itself. Other copies
// get null, and the outputs are written only on success.
CToolBar::Button* CQVToolbarComboBoxButton::FindOnBar(CToolBar** bar, int32_t* index) {
  auto* owner = dynamic_cast<CToolBar*>(CWnd::FromHandle(bar_));
  if (!owner) return nullptr;
  for (int32_t k = 0; k < owner->GetCount(); ++k)
    if (owner->GetButton(k)->object.get() == this) {
      *bar = owner;
      *index = k;
      return owner->GetButtonForChange(k);
    }
  return nullptr;
}

int32_t CQVToolbarComboBoxButton::AddItem(const char* text, uintptr_t data) {
  std::string item = text ? text : "";
  CToolBar* bar = nullptr;
  int32_t index = -1;
  CToolBar::Button* shown = FindOnBar(&bar, &index);
  // The first item added to a combo with no text also becomes its text, and the shown button is
  // repainted.
  if (GetText().empty()) {
    text_ = item;
    if (shown) {
      shown->text = item;
      RECT r = bar->GetItemRect(index);
      if (bar->IsCreated()) bar->InvalidateRect(&r);
    }
  }
  bool listed = std::find(items_.begin(), items_.end(), item) != items_.end();
  // The stored list matches exactly: a unique combo adding "Arial" twice keeps one entry with its
  // first data, while a non-unique combo keeps both.
  if (!m_unique || !listed) {
    items_.push_back(item);
    data_.push_back(data);
  }
  if (shown) {
    // The list the bar shows: found exactly (case-blind), added when
    // missing or when texts may repeat, then made current.
    std::vector<std::string> list = shown->comboItems;
    int32_t found = -1;
    for (size_t k = 0; k < list.size(); ++k)
      if (EqualNoCase(list[k], item)) {
        found = int32_t(k);
        break;
      }
    // A unique combo reuses a case-blind match: with the list {"arial"}, adding "Arial" selects
    // index 0 and appends nothing. A non-unique combo always appends and selects the new entry.
    if (found < 0 || !m_unique) {
      list.push_back(item);
      found = int32_t(list.size()) - 1;
    }
    bar->SetComboItems(index, std::move(list));
    bar->SetComboSelection(index, found);
    // text_ takes whatever text the bar shows after the selection.
    text_ = bar->GetButton(index)->text;
  }
  return GetCount() - 1;
}

// Copies the settings only; items, data, text and bar handle stay as they were.
void CQVToolbarComboBoxButton::CopyFrom(const CQVToolbarComboBoxButton& other) {
  m_id = other.m_id;
  m_image = other.m_image;
  m_width = other.m_width;
  m_style = other.m_style;
  m_linked = other.m_linked;
  m_unique = other.m_unique;
}

// Four 32-bit fields, in the order Load reads them.
void CQVToolbarComboBoxButton::Serialize(std::string& out) const {
  PutU32(out, uint32_t(m_linked));
  PutU32(out, uint32_t(m_width));
  PutU32(out, m_style);
  PutU32(out, uint32_t(m_unique));
}

bool CQVToolbarComboBoxButton::Load(const std::string& in, size_t& at) {
  uint32_t linked = 0, width = 0, style = 0, unique = 0;
  if (!GetU32(in, at, &linked) || !GetU32(in, at, &width) || !GetU32(in, at, &style) || !GetU32(in, at, &unique))
    return false;
  // Any missing field or a width outside 1 to 4096 fails before any member changes; a width with
  // the top bit set counts as negative here.
  if (int32_t(width) <= 0 || width > 4096) return false;
  m_linked = int32_t(linked);
  m_width = int32_t(width);
  m_style = style;
  m_unique = int32_t(unique);
  return true;
}

// Sets the bar handle on the copy the bar will own, then puts that button in place of the one with
// the same command.
int32_t PlaceComboButton(CToolBar& bar, const CQVToolbarComboBoxButton& button) {
  CToolBar::Button b = button.MakeButton();
  static_cast<CQVToolbarComboBoxButton*>(b.object.get())->bar_ = bar.GetSafeHwnd();
  return bar.ReplaceButton(button.m_id, b);
}

// Null for a missing index or a non-combo button.
CQVToolbarComboBoxButton* GetComboButton(CToolBar& bar, int32_t index) {
  const CToolBar::Button* b = bar.GetButton(index);
  auto* combo = b ? dynamic_cast<CQVToolbarComboBoxButton*>(b->object.get()) : nullptr;
  if (combo) combo->bar_ = bar.GetSafeHwnd();  // a restored button learns its bar
  return combo;
}

// Picture button -------------------------------------------------------------------

CQVToolBarPictureControl::CQVToolBarPictureControl(const CQVToolBarPictureControl& other)
    : CToolBarButtonObject(), m_iconId(other.m_iconId), m_iconWidth(other.m_iconWidth),
      m_iconHeight(other.m_iconHeight) {}

// The DIB made by MakePicture belongs to this object.
CQVToolBarPictureControl::~CQVToolBarPictureControl() {
  if (picture_) DeleteObject(picture_);
}

CToolBar::Button CQVToolBarPictureControl::Make() {
  CToolBar::Button b;
  b.kind = CToolBar::Kind::Picture;
  b.object = ToolBarButtonObjectPtr(std::make_unique<CQVToolBarPictureControl>());
  return b;
}

CToolBar::Button CQVToolBarPictureControl::Make(UINT id, int32_t image) {
  CToolBar::Button b = Make();
  b.id = id;
  b.image = image;
  b.style |= TBBS_DISABLED;  // never reacts to the mouse
  return b;
}

CToolBar::Button CQVToolBarPictureControl::MakeIcon(int32_t iconId, int32_t width, int32_t height) {
  // The id is 0xFFFF. The button width changes only for a positive width; the icon size is kept as
  // given.
  CToolBar::Button b = Make(UINT(-1) & 0xFFFF, 0);
  auto* picture = static_cast<CQVToolBarPictureControl*>(b.object.get());
  picture->m_iconId = iconId;
  picture->m_iconWidth = width;
  picture->m_iconHeight = height;
  if (width > 0) b.width = width;
  return b;
}

std::unique_ptr<CToolBarButtonObject> CQVToolBarPictureControl::Clone() const {
  return std::make_unique<CQVToolBarPictureControl>(*this);
}

void CQVToolBarPictureControl::CopyFrom(const CQVToolBarPictureControl& other) {
  m_iconId = other.m_iconId;
  m_iconWidth = other.m_iconWidth;
  m_iconHeight = other.m_iconHeight;
  // Made again on the next drawing.
  if (picture_) DeleteObject(picture_);
  picture_ = nullptr;
  turned_ = false;
}

void CQVToolBarPictureControl::Serialize(std::string& out) const {
  PutU32(out, uint32_t(m_iconId));
  PutU32(out, uint32_t(m_iconWidth));
  PutU32(out, uint32_t(m_iconHeight));
}

bool CQVToolBarPictureControl::Load(const std::string& in, size_t& at) {
  uint32_t id = 0, width = 0, height = 0;
  if (!GetU32(in, at, &id) || !GetU32(in, at, &width) || !GetU32(in, at, &height)) return false;
  // Each size must be -1 or 1 to 256; a stored width of 0 or 300 fails the load and leaves the
  // object unchanged.
  auto sizeOk = [](int32_t v) { return v == -1 || (v > 0 && v <= 256); };
  if (!sizeOk(int32_t(width)) || !sizeOk(int32_t(height))) return false;
  m_iconId = int32_t(id);
  m_iconWidth = int32_t(width);
  m_iconHeight = int32_t(height);
  return true;
}

bool CQVToolBarPictureControl::MakePicture(bool vertical) {
  // A negative id, an icon that does not load, or an icon with no size gives no picture.
  const ImageResource* icon = m_iconId >= 0 ? GetIconImage(LoadIcon(uint32_t(m_iconId))) : nullptr;
  if (!icon || icon->width <= 0 || icon->height <= 0) return false;
  // Stored sizes of -1 or 0 fall back to the icon's own size.
  int32_t width = m_iconWidth > 0 ? m_iconWidth : icon->width;
  int32_t height = m_iconHeight > 0 ? m_iconHeight : icon->height;
  // Taken at the stored size (nearest pixel), premultiplied for blending.
  std::vector<uint32_t> scaled(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // Nearest source pixel: a 32-pixel icon shown at 16 reads source column 10 for x = 5.
      uint32_t p = icon->pixels[size_t(y * icon->height / height) * size_t(icon->width) +
                                size_t(x * icon->width / width)];
      uint32_t a = p >> 24;
      // Rounds c·a/255: c = 200 with a = 128 gives (25600 + 127) / 255 = 100.
      auto mul = [a](uint32_t c) { return (c * a + 127) / 255; };
      scaled[size_t(y) * size_t(width) + size_t(x)] =
          (a << 24) | (mul((p >> 16) & 0xFF) << 16) | (mul((p >> 8) & 0xFF) << 8) | mul(p & 0xFF);
    }
  // A vertical bar swaps width and height.
  int32_t outWidth = vertical ? height : width, outHeight = vertical ? width : height;
  uint32_t* bits = nullptr;
  HBITMAP dib = MakeDib(outWidth, outHeight, &bits);
  if (!dib) return false;
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = scaled[size_t(y) * size_t(width) + size_t(x)];
      // Turned by 270 degrees: the right edge becomes the top.
      int32_t tx = vertical ? y : x, ty = vertical ? width - 1 - x : y;
      // With width 16, source (0, 3) lands at (3, 15) and source (15, 3) at (3, 0).
      bits[size_t(ty) * size_t(outWidth) + size_t(tx)] = p;
    }
  picture_ = dib;
  turned_ = vertical;
  return true;
}

bool CQVToolBarPictureControl::OnDraw(CToolBar&, HDC dc, const RECT& rect, bool vertical) {
  // An id of -1 returns false; every other path returns true, whether or not anything was drawn.
  if (m_iconId == -1) return false;
  // An icon that cannot be loaded draws nothing and is tried again next time.
  if (!picture_ && !MakePicture(vertical)) return true;
  HDC source = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(source, picture_);
  BLENDFUNCTION blend;
  blend.AlphaFormat = AC_SRC_ALPHA;
  BITMAP bm;
  GetObject(picture_, sizeof bm, &bm);
  int32_t cx = std::min<int32_t>(20, bm.bmWidth), cy = std::min<int32_t>(20, bm.bmHeight);
  // The top-left 20 by 20 pixels, unscaled, inside the button's border.
  AlphaBlend(dc, rect.left + 3, rect.top + 2, cx, cy, source, 0, 0, cx, cy, blend);
  SelectObject(source, old);
  DeleteDC(source);
  return true;
}

int32_t CQVToolBarPictureControl::OnDrawOnCustomizeList(HDC dc, const RECT& rect) {
  // Nothing is drawn until a picture has been made; the rectangle's width is returned either way.
  if (picture_) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, picture_);
    BITMAP bm;
    GetObject(picture_, sizeof bm, &bm);
    BLENDFUNCTION blend;
    blend.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(dc, rect.left, rect.top, bm.bmWidth, bm.bmHeight, source, 0, 0, bm.bmWidth, bm.bmHeight, blend);
    SelectObject(source, old);
    DeleteDC(source);
  }
  return rect.right - rect.left;
}

// Each factory makes an empty object of the class named beside it.
void RegisterProgramToolBarButtons() {
  RegisterToolBarButtonClass("CQVToolbarComboBoxButton",
                             [] { return std::make_unique<CQVToolbarComboBoxButton>(); });
  RegisterToolBarButtonClass("CQVToolBarPictureControl",
                             [] { return std::make_unique<CQVToolBarPictureControl>(); });
}
