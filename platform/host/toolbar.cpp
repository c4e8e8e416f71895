#include "platform/host/toolbar.h"

#include "platform/core/keyboard.h"
#include "platform/host/toolbar_customize.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "platform/host/resources.h"

namespace {
constexpr COLORREF kFace = RGB(236, 233, 226);

// A copy of a 32-bit bitmap (the caller deletes it), or null.
HBITMAP CopyBitmap(HBITMAP source) {
  DIBSECTION d;
  if (!source || GetObject(source, sizeof d, &d) != int32_t(sizeof d) || d.dsBm.bmBitsPixel != 32 || !d.dsBm.bmBits)
    return nullptr;
  BITMAPINFO info;
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = d.dsBm.bmWidth;
  info.bmiHeader.biHeight = d.dsBmih.biHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP copy = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!copy || !bits) return nullptr;
  std::memcpy(bits, d.dsBm.bmBits, size_t(d.dsBm.bmWidthBytes) * size_t(d.dsBm.bmHeight));
  return copy;
}
std::vector<CToolBar*>& AllBars() {
  static std::vector<CToolBar*> bars;
  return bars;
}

std::map<std::string, std::function<std::unique_ptr<CToolBarButtonObject>()>>& ButtonClasses() {
  static std::map<std::string, std::function<std::unique_ptr<CToolBarButtonObject>()>> classes;
  return classes;
}

// The stored form's fields: 32-bit little-endian numbers and counted texts.
void PutU32(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out += char((v >> (8 * k)) & 0xFF);
}
void PutText(std::string& out, const std::string& text) {
  PutU32(out, uint32_t(text.size()));
  out += text;
}
bool GetU32(const std::string& in, size_t& at, uint32_t* v) {
  if (in.size() < 4 || at > in.size() - 4) return false;
  uint32_t u = 0;
  for (int k = 0; k < 4; ++k) u |= uint32_t(static_cast<uint8_t>(in[at + size_t(k)])) << (8 * k);
  at += 4;
  *v = u;
  return true;
}
// A text of at most `limit` bytes that fits in what is left.
bool GetText(const std::string& in, size_t& at, size_t limit, std::string* text) {
  uint32_t n = 0;
  if (!GetU32(in, at, &n) || n > limit || n > in.size() - at) return false;
  text->assign(in, at, n);
  at += n;
  return true;
}

constexpr uint32_t kStoredButtonsVersion = 1;
constexpr uint32_t kMostStoredButtons = 4096;
constexpr size_t kMostStoredText = 1024;

}  // namespace

void RegisterToolBarButtonClass(const char* name, std::function<std::unique_ptr<CToolBarButtonObject>()> make) {
  if (name && make) ButtonClasses()[name] = std::move(make);
}

// CCmdUI for one toolbar button.
class CToolCmdUI : public CCmdUI {
 public:
  explicit CToolCmdUI(CToolBar* bar) : bar_(bar) {}
  void Enable(BOOL on = 1) override {
    CCmdUI::Enable(on);
    Set(TBBS_DISABLED, !on);
  }
  void SetCheck(int32_t check = 1) override {
    CCmdUI::SetCheck(check);
    Set(TBBS_CHECKED, check != 0);
  }
  void SetRadio(BOOL on = 1) override {
    CCmdUI::SetRadio(on);
    Set(TBBS_CHECKED, on != 0);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    CToolBar::Button& b = bar_->buttons_[m_nIndex];
    if (b.kind == CToolBar::Kind::Combo && b.text != (text ? text : "")) {
      b.text = text ? text : "";
      RECT r = bar_->GetItemRect(int32_t(m_nIndex));
      bar_->InvalidateRect(&r);
    }
  }

 private:
  void Set(UINT bit, bool on) {
    CToolBar::Button& b = bar_->buttons_[m_nIndex];
    UINT next = on ? (b.style | bit) : (b.style & ~bit);
    if (next != b.style) bar_->SetButtonStyle(int32_t(m_nIndex), next);
  }
  CToolBar* bar_;
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CToolBar::CToolBar() { side_ = CBRS_ALIGN_TOP; }

CToolBar::~CToolBar() {
  auto& all = AllBars();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (images_) DeleteObject(images_);
}

const std::vector<CToolBar*>& CToolBar::GetAllToolBars() { return AllBars(); }

BOOL CToolBar::Create(CFrameWnd* frame, UINT id, uint32_t side) {
  owner_ = frame;
  side_ = side;
  SetBackgroundColor(kFace);
  if (!CWnd::Create(nullptr, "Toolbar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, GetThickness()}, frame, id))
    return 0;
  AllBars().push_back(this);
  frame->AddControlBar(this);
  return 1;
}

BOOL CToolBar::CreateIn(CWnd* parent, UINT id, uint32_t style, const RECT& borders) {
  if (!parent || !parent->IsCreated()) return 0;
  borders_ = borders;
  SetBackgroundColor(kFace);
  if (!CWnd::Create(nullptr, "Toolbar", style | WS_CHILD, RECT{0, 0, 100, GetThickness()}, parent, id)) return 0;
  AllBars().push_back(this);
  Relayout();
  return 1;
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  ToolBarResource resource;
  if (!FindToolBarResource(resourceId, &resource)) return 0;
  HBITMAP strip = LoadBitmap(resourceId);
  if (strip) {
    SetImages(strip, resource.buttonWidth > 0 ? resource.buttonWidth : 16);
    DeleteObject(strip);
  }
  if (resource.buttonWidth > 0 && resource.buttonHeight > 0)
    SetButtonSize(resource.buttonWidth + 7, resource.buttonHeight + 7);
  return SetButtons(resource.commands.data(), int32_t(resource.commands.size()));
}

int32_t CToolBar::GetLength() const {
  if (rects_.empty()) return 0;
  return IsVertical() ? rects_.back().bottom + borders_.bottom : rects_.back().right + borders_.right;
}

bool CToolBar::IsVertical() const { return side_ == CBRS_ALIGN_LEFT || side_ == CBRS_ALIGN_RIGHT; }

BOOL CToolBar::DockTo(uint32_t side) {
  CFrameWnd* frame = GetOwnerFrame();
  if (!frame || (side != CBRS_ALIGN_LEFT && side != CBRS_ALIGN_TOP && side != CBRS_ALIGN_RIGHT &&
                 side != CBRS_ALIGN_BOTTOM))
    return 0;
  side_ = side;
  Relayout();
  frame->RecalcLayout();
  OnAfterChangeParent();
  return 1;
}

BOOL CToolBar::SetButtons(const UINT* ids, int32_t count) {
  if (count < 0 || (count && !ids)) return 0;
  buttons_.clear();
  int32_t image = 0;
  for (int32_t k = 0; k < count; ++k) {
    Button b;
    b.id = ids[k];
    if (ids[k] == 0) {
      b.kind = Kind::Separator;
      b.style = TBBS_SEPARATOR;
    } else {
      b.image = image++;
    }
    buttons_.push_back(b);
  }
  original_ = buttons_;
  hasOriginal_ = count > 0;
  Relayout();
  return 1;
}

BOOL CToolBar::SetImages(HBITMAP strip, int32_t imageWidth) {
  HBITMAP copy = CopyBitmap(strip);
  if (!copy || imageWidth <= 0) {
    if (copy) DeleteObject(copy);
    return 0;
  }
  if (images_) DeleteObject(images_);
  images_ = copy;
  imageWidth_ = imageWidth;
  Invalidate();
  return 1;
}

void CToolBar::SetButtonSize(int32_t cx, int32_t cy) {
  buttonCx_ = std::max(1, cx);
  buttonCy_ = std::max(1, cy);
  Relayout();
}

void CToolBar::SetBorders(const RECT& borders) {
  borders_ = RECT{std::max(0, borders.left), std::max(0, borders.top), std::max(0, borders.right),
                  std::max(0, borders.bottom)};
  Relayout();
}

void CToolBar::Relayout() {
  rects_.clear();
  // Across the bar, then down it when the bar stands on the left or right.
  bool vertical = IsVertical();
  int32_t at = vertical ? borders_.top : borders_.left;
  for (const Button& b : buttons_) {
    int32_t length = b.kind == Kind::Separator ? 8 : b.width > 0 && !vertical ? b.width : vertical ? buttonCy_
                                                                                                    : buttonCx_;
    rects_.push_back(vertical ? RECT{borders_.left, at, borders_.left + buttonCx_, at + length}
                              : RECT{at, borders_.top, at + length, borders_.top + buttonCy_});
    at += length;
  }
  if (IsCreated()) Invalidate();
}

int32_t CToolBar::CommandToIndex(UINT id) const {
  for (size_t k = 0; k < buttons_.size(); ++k)
    if (buttons_[k].kind != Kind::Separator && buttons_[k].id == id) return int32_t(k);
  return -1;
}

UINT CToolBar::GetItemID(int32_t index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].id : 0;
}

const CToolBar::Button* CToolBar::GetButton(int32_t index) const {
  return index >= 0 && index < GetCount() ? &buttons_[size_t(index)] : nullptr;
}

UINT CToolBar::GetButtonStyle(int32_t index) const {
  return index >= 0 && index < GetCount() ? buttons_[size_t(index)].style : 0;
}

void CToolBar::SetButtonStyle(int32_t index, UINT style) {
  if (index < 0 || index >= GetCount()) return;
  buttons_[size_t(index)].style = style;
  RECT r = GetItemRect(index);
  if (IsCreated()) InvalidateRect(&r);
}

RECT CToolBar::GetItemRect(int32_t index) const {
  return index >= 0 && size_t(index) < rects_.size() ? rects_[size_t(index)] : RECT{0, 0, 0, 0};
}

int32_t CToolBar::HitTest(POINT client) const {
  for (size_t k = 0; k < rects_.size(); ++k)
    if (buttons_[k].kind != Kind::Separator && PointInRect(rects_[k], client)) return int32_t(k);
  return -1;
}

int32_t CToolBar::ReplaceButton(UINT id, const Button& button) {
  int32_t replaced = 0;
  for (Button& b : buttons_)
    if (b.kind != Kind::Separator && b.id == id) {
      b = button;
      ++replaced;
    }
  if (replaced) Relayout();
  return replaced;
}

BOOL CToolBar::InsertButton(const Button& button, int32_t index) {
  if (index < 0 || index > GetCount()) index = GetCount();
  buttons_.insert(buttons_.begin() + index, button);
  Relayout();
  return 1;
}

BOOL CToolBar::RemoveButton(int32_t index) {
  if (index < 0 || index >= GetCount()) return 0;
  buttons_.erase(buttons_.begin() + index);
  Relayout();
  return 1;
}

BOOL CToolBar::RestoreOriginalState() {
  if (!hasOriginal_) return 0;
  buttons_ = original_;
  Relayout();
  return 1;
}

void CToolBar::UpdateButtons(CCmdTarget* target, bool disableIfNoHandler) {
  if (!target) return;
  for (int32_t k = 0; k < GetCount(); ++k) {
    const Button& b = buttons_[size_t(k)];
    if (b.kind == Kind::Separator || b.kind == Kind::Picture) continue;
    CToolCmdUI ui(this);
    ui.m_nID = b.id;
    ui.m_nIndex = UINT(k);
    ui.m_nIndexMax = UINT(GetCount());
    ui.DoUpdate(target, disableIfNoHandler);
  }
}

void CToolBar::OnUpdateCmdUI(CCmdTarget* target, bool disableIfNoHandler) { UpdateButtons(target, disableIfNoHandler); }

LRESULT CToolBar::OnIdleUpdate(WPARAM, LPARAM) {
  OnUpdateCmdUI(GetOwnerFrame(), true);
  return 0;
}

CWnd* CToolBar::GetCommandWindow() const {
  if (CFrameWnd* frame = GetOwnerFrame()) return frame;
  return GetParent();
}

void CToolBar::PressButton(int32_t index) {
  const Button* b = GetButton(index);
  CWnd* frame = GetCommandWindow();
  if (!b || !frame || b->kind == Kind::Separator || b->kind == Kind::Picture || (b->style & TBBS_DISABLED)) return;
  if (b->kind == Kind::Combo) {
    DropDownCombo(index);
    return;
  }
  if (b->kind == Kind::DropDown && b->menu) {
    RECT r = GetItemRect(index);
    POINT at{r.left, r.bottom};
    ClientToScreen(&at);
    b->menu->TrackPopupMenu(TPM_LEFTALIGN, at.x, at.y, frame);
    return;
  }
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(b->id, 0), reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

void CToolBar::OnLButtonDown(UINT, POINT point) {
  const int32_t index = HitTest(point);
  if (index >= 0 && (IsToolBarCustomizing() || GetKeyState(VK_MENU) < 0)) {
    draggedButton_ = index;
    SetCapture();
    return;
  }
  if (index >= 0 || !owner_ || dragging_) {
    PressButton(index);
    return;
  }
  SetCapture();
  SetDragMode(TRUE);
}

void CToolBar::OnLButtonUp(UINT, POINT point) {
  if (draggedButton_ >= 0) {
    const int32_t from = draggedButton_;
    draggedButton_ = -1;
    ReleaseCapture();
    if (from >= GetCount() || PointInRect(GetItemRect(from), point)) return;
    POINT screen = point;
    ClientToScreen(&screen);
    DropToolBarButton(this, from, screen);
    return;
  }
  if (!dragging_) return;
  dropping_ = true;
  if (::GetCapture() == GetSafeHwnd()) ReleaseCapture();
  dropping_ = false;
  if (CFrameWnd* frame = GetOwnerFrame()) {
    POINT at = point;
    ClientToScreen(&at);
    frame->ScreenToClient(&at);
    RECT client;
    frame->GetClientRect(&client);
    // The nearest edge of the frame's client area takes the bar.
    const int64_t distance[4] = {int64_t(at.y) - client.top, int64_t(client.bottom) - at.y,
                                 int64_t(at.x) - client.left, int64_t(client.right) - at.x};
    const uint32_t sides[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    int32_t nearest = 0;
    for (int32_t k = 1; k < 4; k++)
      if (distance[k] < distance[nearest]) nearest = k;
    if (sides[nearest] != side_) DockTo(sides[nearest]);
  }
  SetDragMode(FALSE);
}

void CToolBar::OnCaptureChanged(CWnd*) {
  draggedButton_ = -1;
  if (dragging_ && !dropping_) SetDragMode(FALSE);
}

int32_t CToolBar::DropDownCombo(int32_t index) {
  const Button* b = GetButton(index);
  CWnd* frame = GetCommandWindow();
  if (!b || !frame || b->kind != Kind::Combo || (b->style & TBBS_DISABLED) || b->comboItems.empty()) return -1;
  CMenu list;
  for (size_t k = 0; k < b->comboItems.size(); ++k)
    list.AppendMenu(MF_STRING | (int32_t(k) == b->selection ? MF_CHECKED : 0), UINT(k + 1),
                    b->comboItems[k].c_str());
  RECT r = GetItemRect(index);
  POINT at{r.left, r.bottom};
  ClientToScreen(&at);
  HWND self = GetSafeHwnd();
  UINT chosen = list.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, at.x, at.y, frame);
  // The bar or its button may have gone while the list was open.
  if (!chosen || !IsWindow(self) || !GetButton(index) || GetButton(index)->kind != Kind::Combo) return -1;
  int32_t item = int32_t(chosen) - 1;
  UINT id = buttons_[size_t(index)].id;
  if (!SetComboSelection(index, item)) return -1;
  OnComboChosen(index);
  if (!IsWindow(self)) return -1;
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(self));
  return item;
}

BOOL CToolBar::SetComboItems(int32_t index, std::vector<std::string> items) {
  if (index < 0 || index >= GetCount() || buttons_[size_t(index)].kind != Kind::Combo) return 0;
  Button& b = buttons_[size_t(index)];
  b.comboItems = std::move(items);
  if (b.selection >= int32_t(b.comboItems.size())) b.selection = -1;
  return 1;
}

BOOL CToolBar::SetComboSelection(int32_t index, int32_t item) {
  if (index < 0 || index >= GetCount() || buttons_[size_t(index)].kind != Kind::Combo) return 0;
  Button& b = buttons_[size_t(index)];
  if (item < -1 || item >= int32_t(b.comboItems.size())) return 0;
  b.selection = item;
  b.text = item < 0 ? std::string() : b.comboItems[size_t(item)];
  RECT r = GetItemRect(index);
  if (IsCreated()) InvalidateRect(&r);
  return 1;
}

int32_t CToolBar::GetComboSelection(int32_t index) const {
  const Button* b = GetButton(index);
  return b && b->kind == Kind::Combo ? b->selection : -1;
}

void CToolBar::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(GetSafeHwnd(), &ps);
  RECT all;
  GetClientRect(&all);
  HBRUSH face = CreateSolidBrush(kFace);
  FillRect(dc, &all, face);
  DeleteObject(face);
  HDC source = images_ ? CreateCompatibleDC(dc) : nullptr;
  HGDIOBJ oldBitmap = source ? SelectObject(source, images_) : nullptr;
  HBRUSH dark = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH pressed = CreateSolidBrush(RGB(200, 214, 236));
  HBRUSH grey = CreateSolidBrush(RGB(190, 190, 190));
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int32_t k = 0; k < GetCount(); ++k) {
    Button& b = buttons_[size_t(k)];
    RECT r = rects_[size_t(k)];
    if (b.object && b.object->OnDraw(*this, dc, r, IsVertical())) continue;
    if (b.kind == Kind::Separator) {
      RECT line{r.left + 3, r.top + 2, r.left + 4, r.bottom - 2};
      FillRect(dc, &line, dark);
      continue;
    }
    if (b.style & TBBS_CHECKED) {
      FillRect(dc, &r, pressed);
      FrameRect(dc, &r, dark);
    }
    if (b.kind == Kind::Combo) {
      RECT box{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
      FillRect(dc, &box, white);
      FrameRect(dc, &box, dark);
      RECT text{box.left + 3, box.top, box.right - 14, box.bottom};
      SetTextColor(dc, b.style & TBBS_DISABLED ? RGB(150, 150, 150) : RGB(0, 0, 0));
      DrawText(dc, b.text.c_str(), int32_t(b.text.size()), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      POINT arrow[3] = {{box.right - 11, box.top + 8}, {box.right - 4, box.top + 8}, {box.right - 8, box.top + 12}};
      HGDIOBJ oldBrush = SelectObject(dc, dark);
      Polygon(dc, arrow, 3);
      SelectObject(dc, oldBrush);
      continue;
    }
    int32_t ix = r.left + (r.right - r.left - imageWidth_) / 2;
    int32_t iy = r.top + (r.bottom - r.top - imageWidth_) / 2;
    if (b.style & TBBS_DISABLED) {
      RECT mark{ix + 3, iy + 3, ix + imageWidth_ - 3, iy + imageWidth_ - 3};
      FillRect(dc, &mark, grey);
    } else if (source && b.image >= 0) {
      BitBlt(dc, ix, iy, imageWidth_, imageWidth_, source, b.image * imageWidth_, 0, SRCCOPY);
    }
    if (b.kind == Kind::DropDown) {
      POINT arrow[3] = {{r.right - 6, r.bottom - 6}, {r.right - 2, r.bottom - 6}, {r.right - 4, r.bottom - 4}};
      HGDIOBJ oldBrush = SelectObject(dc, dark);
      Polygon(dc, arrow, 3);
      SelectObject(dc, oldBrush);
    }
  }
  DeleteObject(dark);
  DeleteObject(pressed);
  DeleteObject(grey);
  DeleteObject(white);
  if (source) {
    SelectObject(source, oldBitmap);
    DeleteDC(source);
  }
  EndPaint(GetSafeHwnd(), &ps);
}

std::string CToolBar::SaveButtons() const {
  std::string out;
  PutU32(out, kStoredButtonsVersion);
  PutU32(out, uint32_t(buttons_.size()));
  for (const Button& b : buttons_) {
    PutText(out, b.object ? b.object->GetClassName() : "");
    PutU32(out, b.id);
    PutU32(out, uint32_t(b.image));
    PutU32(out, b.style);
    PutU32(out, uint32_t(b.kind));
    PutU32(out, uint32_t(b.width));
    PutText(out, b.kind == Kind::Combo ? std::string() : b.text);
    if (b.object) b.object->Serialize(out);
  }
  return out;
}

bool CToolBar::LoadButtons(const std::string& bytes) {
  size_t at = 0;
  uint32_t version = 0, count = 0;
  if (!GetU32(bytes, at, &version) || version != kStoredButtonsVersion || !GetU32(bytes, at, &count) ||
      count > kMostStoredButtons)
    return false;
  std::vector<Button> read;
  for (uint32_t k = 0; k < count; ++k) {
    Button b;
    std::string className;
    uint32_t image = 0, kind = 0, width = 0;
    if (!GetText(bytes, at, 64, &className) || !GetU32(bytes, at, &b.id) || !GetU32(bytes, at, &image) ||
        !GetU32(bytes, at, &b.style) || !GetU32(bytes, at, &kind) || !GetU32(bytes, at, &width) ||
        !GetText(bytes, at, kMostStoredText, &b.text))
      return false;
    if (kind > uint32_t(Kind::DropDown) || int32_t(width) < 0 || int32_t(width) > 4096 || int32_t(image) < -1 ||
        b.id > 0xFFFF)
      return false;
    b.image = int32_t(image);
    b.kind = Kind(kind);
    b.width = int32_t(width);
    if (!className.empty()) {
      auto it = ButtonClasses().find(className);
      if (it == ButtonClasses().end()) return false;
      std::unique_ptr<CToolBarButtonObject> object = it->second();
      if (!object || !object->Load(bytes, at)) return false;
      b.object = ToolBarButtonObjectPtr(std::move(object));
    }
    read.push_back(std::move(b));
  }
  if (at != bytes.size()) return false;
  buttons_ = std::move(read);
  Relayout();
  return true;
}

std::vector<UINT> GetCustomizableCommands(const CFrameWnd& frame) {
  std::vector<UINT> ids;
  for (CControlBar* bar : frame.GetControlBars())
    if (auto* toolbar = dynamic_cast<CToolBar*>(bar))
      for (const CToolBar::Button& b : toolbar->GetOriginalButtons())
        if (b.kind != CToolBar::Kind::Separator && std::find(ids.begin(), ids.end(), b.id) == ids.end())
          ids.push_back(b.id);
  return ids;
}
