/*
 * Implements the dockable toolbar. `buttons_` is the list of buttons and `Relayout` turns it into
 * `rects_`, which painting, hit testing and item rectangles all read. Mouse handlers either press
 * a button, drag a button elsewhere or drag the whole bar. A drop on an edge of the owner frame
 * docks the bar there; otherwise it is reparented into a `CMiniFrameWnd` and floats. Idle updates
 * reach button styles through `CToolCmdUI`. Bar state and the button list are serialized with the
 * `stored_fields` helpers and checked field by field when read back. Two function-local registries
 * keep every live bar and the factories for custom button objects.
 */
#include "platform/host/toolbar.h"

#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <algorithm>
#include <cstring>
#include <map>
#include <optional>

#include "platform/core/keyboard.h"
#include "platform/core/string_table.h"
#include "platform/core/text.h"
#include "platform/host/customize_pages.h"
#include "platform/host/host_window.h"
#include "platform/host/keyboard_customize.h"
#include "platform/host/toolbar_customize.h"

#include "platform/host/docking.h"
#include "platform/host/resources.h"
#include "platform/host/stored_fields.h"

namespace {
constexpr COLORREF kFace = RGB(236, 233, 226);
// The caption strip over a floating bar.
constexpr int32_t kFloatingCaption = 14;
// How near an edge of its frame a floating bar must be dropped to dock.
constexpr int64_t kDockBand = 32;
// Version 1 ends before the text labels field.
constexpr uint32_t kBarStateVersion = 2;
// The state is seven 32-bit fields: version, side, floating, visible, x, y and labels. Version 1
// has the first six.
constexpr size_t kBarStateBytes = 7 * 4;
constexpr size_t kBarStateBytesV1 = 6 * 4;
// Room around a label: left and right of its text, and under it.
constexpr int32_t kLabelMargin = 4;
constexpr int32_t kLabelBelow = 2;

// Draws image `index` of a strip of 32-bit pictures at (x, y). The art's
// light grey and transparent pixels are left out, so the button's face or
// pressed colour shows through; a disabled button's picture is a flat grey
// shape over a white one a pixel down and right, as disabled buttons look.
void DrawButtonImage(HDC dc, HBITMAP strip, int32_t index, int32_t width, int32_t x, int32_t y, bool disabled) {
  DIBSECTION d;
  // Draws nothing unless the strip is a 32-bit section with readable bits.
  if (GetObject(strip, sizeof d, &d) != int32_t(sizeof d) || d.dsBm.bmBitsPixel != 32 || !d.dsBm.bmBits) return;
  const int32_t height = d.dsBm.bmHeight < 0 ? -d.dsBm.bmHeight : d.dsBm.bmHeight;
  // A positive header height means a bottom-up DIB, so picture row j lies in memory row
  // height-1-j.
  const bool bottomUp = d.dsBmih.biHeight > 0;
  const int32_t left = index * width;
  // The picture must lie wholly inside the strip. With width 16 on a 64-wide strip, index 3 starts
  // at 48 and is drawn; index 4 would end at 80 and is skipped.
  if (left < 0 || left + width > d.dsBm.bmWidth) return;
  const auto* rows = static_cast<const uint8_t*>(d.dsBm.bmBits);
  auto at = [&](int32_t i, int32_t j) {
    const int32_t row = bottomUp ? height - 1 - j : j;
    // Each row is bmWidthBytes long and each pixel takes 4 bytes, read below as blue, green, red,
    // alpha.
    return rows + size_t(row) * size_t(d.dsBm.bmWidthBytes) + size_t(left + i) * 4;
  };
  // Pictures from the resources say with alpha 0 where they are clear;
  // pictures drawn with GDI calls leave alpha at 0 everywhere.
  bool alphaSaysClear = false;
  // Stops at the first non-zero alpha. If every alpha is 0, alpha is ignored and only the light
  // grey 192,192,192 counts as clear.
  for (int32_t j = 0; j < height && !alphaSaysClear; ++j)
    for (int32_t i = 0; i < width && !alphaSaysClear; ++i) alphaSaysClear = at(i, j)[3] != 0;
  auto ink = [&](int32_t i, int32_t j, COLORREF* color) {
    const uint8_t* p = at(i, j);
    const COLORREF c = RGB(p[2], p[1], p[0]);
    if ((alphaSaysClear && p[3] == 0) || c == RGB(192, 192, 192)) return false;
    *color = c;
    return true;
  };
  // A disabled picture takes two passes: pass 0 lays the white copy shifted by one pixel, and pass
  // 1 draws the grey over it, so grey ends on top. An enabled picture runs pass 1 only.
  for (int32_t pass = disabled ? 0 : 1; pass < 2; ++pass)
    for (int32_t j = 0; j < height; ++j)
      for (int32_t i = 0; i < width; ++i) {
        COLORREF c;
        if (!ink(i, j, &c)) continue;
        if (!disabled)
          SetPixel(dc, x + i, y + j, c);
        else if (pass == 0)
          SetPixel(dc, x + i + 1, y + j + 1, RGB(255, 255, 255));
        else
          SetPixel(dc, x + i, y + j, RGB(128, 128, 128));
      }
}

bool IsDockSide(uint32_t side) {
  // Only the four single alignments count; combined or zero flags are refused both when docking
  // and when parsing stored state.
  return side == CBRS_ALIGN_LEFT || side == CBRS_ALIGN_TOP || side == CBRS_ALIGN_RIGHT || side == CBRS_ALIGN_BOTTOM;
}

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
  // The copy has the same width, height and 32-bit depth, so its rows have the same stride and one
  // block copy moves every pixel.
  std::memcpy(bits, d.dsBm.bmBits, size_t(d.dsBm.bmWidthBytes) * size_t(d.dsBm.bmHeight));
  return copy;
}
// Shows a toolbar's button tips on its face.
class ToolBarTips : public QObject {
 public:
  // Keeps the bar's handle rather than a pointer, and looks the bar up again for each tip.
  ToolBarTips(HWND bar, QObject* parent) : QObject(parent), bar_(bar) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return false;
    // A handle that no longer maps to a toolbar yields null and so an empty tip, which hides any
    // shown tip.
    auto* bar = dynamic_cast<CToolBar*>(CWnd::FromHandle(bar_));
    auto* help = static_cast<QHelpEvent*>(event);
    std::string tip = bar ? bar->GetButtonTip(bar->HitTest(POINT{help->pos().x(), help->pos().y()})) : std::string();
    if (tip.empty()) QToolTip::hideText();
    else QToolTip::showText(help->globalPos(), QString::fromStdString(Cp1252ToUtf8(tip)), qobject_cast<QWidget*>(watched));
    // Returns true for every tooltip event, so the widget never shows a tip of its own.
    return true;
  }

 private:
  HWND bar_;
};

void InstallTips(CWnd& bar) {
  if (HostWindow* s = bar.GetHostWindow(); s && s->widget)
    s->widget->installEventFilter(new ToolBarTips(bar.GetSafeHwnd(), s->widget.data()));
}

std::vector<CToolBar*>& AllBars() {
  // Every bar made with `Create` or `CreateIn` is listed here, and the destructor takes it out
  // again.
  static std::vector<CToolBar*> bars;
  return bars;
}

std::map<std::string, std::function<std::unique_ptr<CToolBarButtonObject>()>>& ButtonClasses() {
  // Maps a stored class name to a factory, so `LoadButtons` can rebuild a custom button object by
  // the name `SaveButtons` wrote.
  static std::map<std::string, std::function<std::unique_ptr<CToolBarButtonObject>()>> classes;
  return classes;
}

constexpr uint32_t kStoredButtonsVersion = 1;
// Limits applied when reading stored buttons: at most 4096 buttons and 1024 bytes of text per
// button.
constexpr uint32_t kMostStoredButtons = 4096;
constexpr size_t kMostStoredText = 1024;

}  // namespace

void RegisterToolBarButtonClass(const char* name, std::function<std::unique_ptr<CToolBarButtonObject>()> make) {
  // A null name or an empty factory is ignored; registering a name again replaces the earlier
  // factory.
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
    // Only combo buttons take text from an update handler; other kinds keep theirs, and only a
    // change repaints.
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
    // Calls `SetButtonStyle` only when the bit actually changes, so idle passes that report the
    // same state cause no repaint.
    UINT next = on ? (b.style | bit) : (b.style & ~bit);
    if (next != b.style) bar_->SetButtonStyle(int32_t(m_nIndex), next);
  }
  CToolBar* bar_;
};

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEMOVE()
  ON_WM_CAPTURECHANGED()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

CToolBar::CToolBar() { side_ = CBRS_ALIGN_TOP; }

CToolBar::~CToolBar() {
  auto& all = AllBars();
  // Taking the bar out of the registry comes first, so `GetAllToolBars` never returns a bar being
  // destroyed.
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (images_) DeleteObject(images_);
  // The bar goes before the mini frame that carries it.
  if (floating_) {
    DestroyWindow();
    floating_.reset();
  }
}

const std::vector<CToolBar*>& CToolBar::GetAllToolBars() { return AllBars(); }

BOOL CToolBar::Create(CFrameWnd* frame, UINT id, uint32_t side) {
  owner_ = frame;
  side_ = side;
  SetBackgroundColor(kFace);
  if (!CWnd::Create(nullptr, "Toolbar", WS_CHILD | WS_VISIBLE, RECT{0, 0, 100, GetThickness()}, frame, id))
    return 0;
  // Registers the bar, adds it to the frame's control bars for layout, then installs tips once the
  // window exists.
  AllBars().push_back(this);
  frame->AddControlBar(this);
  InstallTips(*this);
  return 1;
}

// For a bar inside another window. It has no owner frame here and is not added to any frame's
// control bars, and it is only visible if the caller's style includes `WS_VISIBLE`.
BOOL CToolBar::CreateIn(CWnd* parent, UINT id, uint32_t style, const RECT& borders) {
  if (!parent || !parent->IsCreated()) return 0;
  borders_ = borders;
  SetBackgroundColor(kFace);
  if (!CWnd::Create(nullptr, "Toolbar", style | WS_CHILD, RECT{0, 0, 100, GetThickness()}, parent, id)) return 0;
  AllBars().push_back(this);
  InstallTips(*this);
  Relayout();
  return 1;
}

BOOL CToolBar::LoadToolBar(UINT resourceId) {
  ToolBarResource resource;
  if (!FindToolBarResource(resourceId, &resource)) return 0;
  // The strip just loaded is the bar's own: kept as it is, not copied.
  HBITMAP strip = LoadBitmap(resourceId);
  // Image width defaults to 16 when the resource gives none. When `TakeImages` refuses the strip,
  // the bar never owned it, so it is deleted here.
  if (strip && !TakeImages(strip, resource.buttonWidth > 0 ? resource.buttonWidth : 16)) DeleteObject(strip);
  if (resource.buttonWidth > 0 && resource.buttonHeight > 0)
    SetButtonSize(resource.buttonWidth + 7, resource.buttonHeight + 7);
  return SetButtons(resource.commands.data(), int32_t(resource.commands.size()));
}

int32_t CToolBar::GetLength() const {
  if (rects_.empty()) return 0;
  // The length of the bar along its run is the end of the last rectangle plus the trailing border,
  // or 0 with no buttons.
  return IsVertical() ? rects_.back().bottom + borders_.bottom : rects_.back().right + borders_.right;
}

// A floating bar always runs across, whatever side it was docked on.
bool CToolBar::IsVertical() const { return !floating_ && (side_ == CBRS_ALIGN_LEFT || side_ == CBRS_ALIGN_RIGHT); }

BOOL CToolBar::DockTo(uint32_t side) {
  CFrameWnd* frame = GetOwnerFrame();
  if (!frame || !IsDockSide(side)) return 0;
  if (floating_) {
    // Visibility is read before reparenting. The bar leaves the mini frame before that frame is
    // destroyed, so it is no longer the frame's child when the frame goes.
    const bool visible = IsBarVisible();
    ReparentWindow(this, frame, POINT{0, 0});
    floating_->DestroyWindow();
    floating_.reset();
    ShowWindow(visible ? SW_SHOWNA : SW_HIDE);
  }
  side_ = side;
  // Relayout first, because `IsVertical` may have changed with the side; then the frame places the
  // bar again.
  Relayout();
  frame->RecalcLayout();
  OnAfterChangeParent();
  return 1;
}

bool CToolBar::IsDocked() const { return !floating_ && CControlBar::IsDocked(); }

int32_t CToolBar::GetFloatingCaptionHeight() const { return kFloatingCaption; }

BOOL CToolBar::FloatBar(POINT screen) {
  CFrameWnd* frame = GetOwnerFrame();
  // Floating needs an owner frame, a created window and the `AFX_CBRS_FLOAT` pane style; otherwise
  // nothing changes.
  if (!frame || !owner_ || !IsCreated() || !(paneStyle_ & AFX_CBRS_FLOAT)) return 0;
  const bool wasFloating = floating_ != nullptr;
  if (!wasFloating) {
    auto mini = std::make_unique<CMiniFrameWnd>(this);
    const bool visible = IsBarVisible();
    std::string title = GetWindowText();
    // The mini frame starts at 40 x 40 at the drop point and is sized below once the bar has been
    // laid out horizontally.
    if (!mini->Create(nullptr, title.c_str(), WS_POPUP, RECT{screen.x, screen.y, screen.x + 40, screen.y + 40}, nullptr,
                      0))
      return 0;
    floating_ = std::move(mini);
    SetOwnerWindow(floating_.get(), frame);
    // The bar sits under the 14-pixel caption strip of its mini frame.
    ReparentWindow(this, floating_.get(), POINT{0, kFloatingCaption});
    Relayout();  // a floating bar runs across
    if (visible) floating_->ShowWindow(SW_SHOWNA);
  }
  // For example, a bar 200 long and 28 thick gives a mini frame of 200 x 42; a bar shorter than 40
  // still gets 40.
  const int32_t cx = std::max<int32_t>(GetLength(), 40);
  const int32_t cy = GetThickness() + kFloatingCaption;
  floating_->MoveWindow(screen.x, screen.y, cx, cy);
  MoveWindow(0, kFloatingCaption, cx, GetThickness());
  // The frame's layout and the parent-change hook run only when the bar has just left the frame; a
  // plain move skips them.
  if (!wasFloating) {
    frame->RecalcLayout();
    OnAfterChangeParent();
  }
  return 1;
}

void CToolBar::ShowBar(bool show) {
  ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  if (floating_) floating_->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
  // The frame lays out again so a docked bar's space is given back or taken.
  if (CFrameWnd* frame = GetOwnerFrame()) frame->RecalcLayout();
}

bool CToolBar::IsBarVisible() const { return IsCreated() && (GetStyle() & WS_VISIBLE); }

std::string FormatToolBarState(const TOOLBAR_STATE& state) {
  std::string bytes;
  PutU32(bytes, kBarStateVersion);
  PutU32(bytes, state.side);
  PutU32(bytes, state.floating ? 1 : 0);
  PutU32(bytes, state.visible ? 1 : 0);
  // Negative coordinates are stored as their 32-bit two's complement and read back the same way by
  // `ParseToolBarState`.
  PutU32(bytes, uint32_t(state.place.x));
  PutU32(bytes, uint32_t(state.place.y));
  PutU32(bytes, state.textLabels ? 1 : 0);
  return bytes;
}

bool ParseToolBarState(const std::string& bytes, TOOLBAR_STATE* out) {
  size_t at = 0;
  uint32_t version = 0, side = 0, floating = 0, visible = 0, x = 0, y = 0, labels = 0;
  // Version 1 must be exactly 24 bytes. Any other version must be 2 and exactly 28 bytes, so
  // short, long or unknown data is refused.
  if (!GetU32(bytes, at, &version) || (version == 1 ? bytes.size() != kBarStateBytesV1
                                                    : version != kBarStateVersion || bytes.size() != kBarStateBytes))
    return false;
  if (!GetU32(bytes, at, &side) || !GetU32(bytes, at, &floating) || !GetU32(bytes, at, &visible) ||
      !GetU32(bytes, at, &x) || !GetU32(bytes, at, &y) || (version >= 2 && !GetU32(bytes, at, &labels)))
    return false;
  // A stored 0xFFFFFF9C reads as -100 and is accepted; 65536 is out of range and refused.
  auto coordinate = [](uint32_t v) { return int32_t(v) >= -32768 && int32_t(v) <= 32767; };
  // Flags other than 0 or 1 are refused. A version 1 state leaves labels at 0, so its labels are
  // off.
  if (!IsDockSide(side) || floating > 1 || visible > 1 || labels > 1 || !coordinate(x) || !coordinate(y))
    return false;
  out->side = side;
  out->floating = floating == 1;
  out->visible = visible == 1;
  out->place = POINT{int32_t(x), int32_t(y)};
  out->textLabels = labels == 1;
  return true;
}

std::string CToolBar::SaveBarState() const {
  TOOLBAR_STATE state;
  state.side = side_;
  state.floating = floating_ != nullptr;
  state.visible = IsBarVisible();
  state.textLabels = textLabels_;
  if (floating_) {
    RECT place;
    floating_->GetWindowRect(&place);
    state.place = POINT{place.left, place.top};
  }
  return FormatToolBarState(state);
}

bool CToolBar::LoadBarState(const std::string& bytes) {
  TOOLBAR_STATE state;
  // A floating state is refused for a bar that may not float, before anything has changed.
  if (!ParseToolBarState(bytes, &state) || (state.floating && !(paneStyle_ & AFX_CBRS_FLOAT))) return false;
  // A bar that keeps its labels as they are ignores the stored choice.
  if (AllowChangeTextLabels()) EnableTextLabels(state.textLabels);
  if (state.floating) {
    side_ = state.side;
    // The floating place lands on a monitor's work area.
    RECT area = GetMonitorWorkArea(state.place);
    // Lands the mini frame's top-left corner on the work area with at least 40 pixels inside it:
    // area 0..1920 with a stored x of 5000 gives 1880. The max keeps the clamp's lower bound no
    // larger than its upper one when the area is narrower than 40.
    FloatBar(POINT{std::clamp(state.place.x, area.left, std::max(area.left, area.right - 40)),
                   std::clamp(state.place.y, area.top, std::max(area.top, area.bottom - 40))});
  } else if (floating_ || state.side != side_) {
    // Docking runs only when the bar is floating or on another side; a bar already on the right
    // side is left as it is.
    DockTo(state.side);
  }
  ShowBar(state.visible);
  return true;
}

POINT CToolBar::FloatPlaceFor(POINT screen) const {
  // `grab_` is where in the bar the drag began. Subtracting it and the caption keeps that point
  // under the cursor. For example, grab (10,5) with the cursor at (300,200) gives a mini frame at
  // (290,181).
  return POINT{screen.x - grab_.x, screen.y - grab_.y - kFloatingCaption};
}

void CToolBar::OnFloatingCaptionPress(POINT inBar) {
  // A second press while a drag is running does not move the grab point.
  if (dragging_) return;
  grab_ = inBar;
  SetCapture();
  SetDragMode(TRUE);
}

void CToolBar::OnFloatingCaptionDoubleClick() {
  // A drag the first click began ends here.
  if (::GetCapture() == GetSafeHwnd()) ReleaseCapture();
  if (dragging_) SetDragMode(FALSE);
  // Docks again on the side the bar last had, which floating leaves in `side_`.
  DockTo(side_);
}

void CToolBar::OnMouseMove(UINT, POINT point) {
  if (!dragging_ || !floating_) return;
  POINT screen = point;
  ClientToScreen(&screen);
  POINT place = FloatPlaceFor(screen);
  RECT r;
  floating_->GetWindowRect(&r);
  // Moves the mini frame only when its place changes, keeping its size.
  if (place.x != r.left || place.y != r.top) floating_->MoveWindow(place.x, place.y, r.right - r.left, r.bottom - r.top);
}

void CToolBar::OnLButtonDblClk(UINT, POINT point) {
  // On a floating bar, a double click off any button docks it; anywhere else it counts as another
  // press.
  if (floating_ && HitTest(point) < 0) OnFloatingCaptionDoubleClick();
  else OnLButtonDown(0, point);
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
      // Only non-separators take images, numbered in order: ids {A, 0, B} give images 0 and 1 to A
      // and B.
      b.image = image++;
    }
    buttons_.push_back(b);
  }
  // This snapshot of the buttons is what `RestoreOriginalState` returns to and what
  // `GetCustomizableCommands` lists; an empty set leaves no original to restore.
  original_ = buttons_;
  hasOriginal_ = count > 0;
  Relayout();
  return 1;
}

BOOL CToolBar::SetImages(HBITMAP strip, int32_t imageWidth) {
  // The caller keeps its own strip; only the copy is handed to the bar.
  HBITMAP copy = CopyBitmap(strip);
  if (!copy) return 0;
  if (!TakeImages(copy, imageWidth)) {
    DeleteObject(copy);
    return 0;
  }
  return 1;
}

// Takes ownership only on success, deleting any earlier strip. On refusal the caller still owns
// the strip.
BOOL CToolBar::TakeImages(HBITMAP strip, int32_t imageWidth) {
  DIBSECTION d;
  if (!strip || imageWidth <= 0 || GetObject(strip, sizeof d, &d) != int32_t(sizeof d) || d.dsBm.bmBitsPixel != 32 ||
      !d.dsBm.bmBits)
    return 0;
  if (images_) DeleteObject(images_);
  images_ = strip;
  imageWidth_ = imageWidth;
  Invalidate();
  return 1;
}

void CToolBar::SetButtonSize(int32_t cx, int32_t cy) {
  // Sizes below 1 become 1.
  buttonCx_ = std::max(1, cx);
  buttonCy_ = std::max(1, cy);
  Relayout();
}

void CToolBar::SetBorders(const RECT& borders) {
  // Negative borders are raised to 0.
  borders_ = RECT{std::max(0, borders.left), std::max(0, borders.top), std::max(0, borders.right),
                  std::max(0, borders.bottom)};
  Relayout();
}

namespace {
// Whether a button of that kind shows a label under its image.
bool HasLabel(CToolBar::Kind kind) { return kind == CToolBar::Kind::Button || kind == CToolBar::Kind::DropDown; }

// Measures texts in the toolbars' font.
class LabelMeasure {
 public:
  LabelMeasure() : dc_(CreateCompatibleDC(nullptr)) {
    // A memory DC with the default GUI font selected, the same font `OnPaint` draws labels in.
    if (dc_) old_ = SelectObject(dc_, GetStockObject(DEFAULT_GUI_FONT));
  }
  ~LabelMeasure() {
    if (!dc_) return;
    // The old font is put back before the DC is deleted.
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  LabelMeasure(const LabelMeasure&) = delete;
  LabelMeasure& operator=(const LabelMeasure&) = delete;
  int32_t Height() const {
    TEXTMETRICW metrics{};
    // Without a DC, height and widths measure 0, so labels add no room.
    return dc_ && GetTextMetrics(dc_, &metrics) ? metrics.tmHeight : 0;
  }
  int32_t Width(const std::string& text) const {
    SIZE size{0, 0};
    if (!dc_ || text.empty() || !GetTextExtentPoint32(dc_, text.c_str(), int32_t(text.size()), &size)) return 0;
    return size.cx;
  }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};
}  // namespace

void CToolBar::Relayout() {
  rects_.clear();
  // Across the bar, then down it when the bar stands on the left or right.
  bool vertical = IsVertical();
  // Labels are measured only on a horizontal bar; a vertical bar never shows them.
  std::optional<LabelMeasure> measure;
  if (textLabels_ && !vertical) measure.emplace();
  // The label band is the font's height plus 2 pixels below, and it is added to every button's
  // height.
  labelHeight_ = measure ? measure->Height() + kLabelBelow : 0;
  int32_t at = vertical ? borders_.top : borders_.left;
  for (size_t k = 0; k < buttons_.size(); ++k) {
    const Button& b = buttons_[k];
    // A separator is 8 long. A fixed button width applies only across. Otherwise the length is the
    // button's height down a vertical bar or its width across.
    int32_t length = b.kind == Kind::Separator ? 8 : b.width > 0 && !vertical ? b.width : vertical ? buttonCy_
                                                                                                    : buttonCx_;
    if (measure && HasLabel(b.kind))
      length = std::max(length, measure->Width(GetButtonText(int32_t(k))) + 2 * kLabelMargin);
    rects_.push_back(vertical ? RECT{borders_.left, at, borders_.left + buttonCx_, at + length}
                              : RECT{at, borders_.top, at + length, borders_.top + buttonCy_ + labelHeight_});
    at += length;
  }
  // Relayout can run before the window exists, from `SetButtons` or `LoadToolBar`, so it
  // invalidates only once created.
  if (IsCreated()) Invalidate();
}

BOOL CToolBar::EnableTextLabels(BOOL enable) {
  if (!AllowChangeTextLabels()) return 0;
  // An unchanged setting returns success with no relayout.
  if (textLabels_ == (enable != 0)) return 1;
  textLabels_ = enable != 0;
  Relayout();
  FitToLabels();
  return 1;
}

void CToolBar::FitToLabels() {
  // The bar grew or shrank: a floating one takes its mini frame along, a
  // docked one is placed again by its frame.
  if (floating_) {
    RECT place;
    floating_->GetWindowRect(&place);
    // Floating the bar again at its own place resizes its mini frame to the new length.
    FloatBar(POINT{place.left, place.top});
  } else if (CFrameWnd* frame = GetOwnerFrame()) {
    frame->RecalcLayout();
  }
}

BOOL CToolBar::SetButtonText(int32_t index, const char* text) {
  if (index < 0 || index >= GetCount()) return 0;
  Button& b = buttons_[size_t(index)];
  // Separators have no text and a combo's text follows its selection, so both are refused.
  if (b.kind == Kind::Separator || b.kind == Kind::Combo) return 0;
  b.text = text ? text : "";
  Relayout();
  // Text changes the bar's size only when labels are measured, so only then does the bar's
  // placement change.
  if (textLabels_) FitToLabels();
  return 1;
}

std::string CToolBar::GetButtonText(int32_t index) const {
  const Button* b = GetButton(index);
  if (!b || b->kind == Kind::Separator) return std::string();
  // Explicit text wins, and a combo answers its own text even when empty. Otherwise the label is
  // what follows the first newline of the command's string: "Open a file\nOpen" gives "Open", and
  // a string with no newline gives none.
  if (!b->text.empty() || b->kind == Kind::Combo) return b->text;
  std::string_view entry = GetStringText(b->id);
  if (size_t lf = entry.find('\n'); lf != std::string_view::npos) return std::string(entry.substr(lf + 1));
  return std::string();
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
  // Style never changes a button's size, so only its rectangle is repainted.
  buttons_[size_t(index)].style = style;
  RECT r = GetItemRect(index);
  if (IsCreated()) InvalidateRect(&r);
}

RECT CToolBar::GetItemRect(int32_t index) const {
  // Reads `rects_`, which matches `buttons_` only after `Relayout`; every change to the list here
  // calls it.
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
      // Every non-separator with the id is replaced, and the count tells how many were replaced.
      b = button;
      ++replaced;
    }
  if (replaced) Relayout();
  return replaced;
}

BOOL CToolBar::InsertButton(const Button& button, int32_t index) {
  // An index out of range appends at the end.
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
    // Separators and pictures take no update; every other button goes through its command's update
    // route.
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
  // Passes true as the disable-if-no-handler flag, with the owner frame as the target.
  OnUpdateCmdUI(GetOwnerFrame(), true);
  return 0;
}

CWnd* CToolBar::GetCommandWindow() const {
  // A bar made with `CreateIn` has no owner frame, so its commands go to its parent window.
  if (CFrameWnd* frame = GetOwnerFrame()) return frame;
  return GetParent();
}

void CToolBar::PressButton(int32_t index) {
  const Button* b = GetButton(index);
  CWnd* frame = GetCommandWindow();
  // A missing command window, a separator, a picture or a disabled button does nothing.
  if (!b || !frame || b->kind == Kind::Separator || b->kind == Kind::Picture || (b->style & TBBS_DISABLED)) return;
  if (b->kind == Kind::Combo) {
    DropDownCombo(index);
    return;
  }
  // A drop-down with a menu opens that menu below the button's bottom-left corner. A drop-down
  // without a menu sends its command like a plain button.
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
  // While customizing, or with Alt held (a negative key state means the key is down), a press on a
  // button starts dragging that button rather than pressing it.
  if (index >= 0 && (IsToolBarCustomizing() || GetKeyState(VK_MENU) < 0)) {
    draggedButton_ = index;
    SetCapture();
    return;
  }
  // A bar with no owner, or a press during a bar drag, goes to `PressButton`, where an index of -1
  // does nothing. A press on empty space of an owned bar starts dragging the bar.
  if (index >= 0 || !owner_ || dragging_) {
    PressButton(index);
    return;
  }
  grab_ = point;
  SetCapture();
  SetDragMode(TRUE);
}

void CToolBar::OnLButtonUp(UINT, POINT point) {
  if (draggedButton_ >= 0) {
    const int32_t from = draggedButton_;
    draggedButton_ = -1;
    ReleaseCapture();
    // A button released over its own rectangle, or no longer in the list, is not moved.
    if (from >= GetCount() || PointInRect(GetItemRect(from), point)) return;
    POINT screen = point;
    ClientToScreen(&screen);
    DropToolBarButton(this, from, screen);
    return;
  }
  if (!dragging_) return;
  // Releasing capture calls `OnCaptureChanged`; `dropping_` keeps it from ending the drag before
  // the drop below is handled.
  dropping_ = true;
  if (::GetCapture() == GetSafeHwnd()) ReleaseCapture();
  dropping_ = false;
  if (CFrameWnd* frame = GetOwnerFrame()) {
    POINT screen = point;
    ClientToScreen(&screen);
    POINT at = screen;
    frame->ScreenToClient(&at);
    RECT client;
    frame->GetClientRect(&client);
    // The nearest edge of the frame's client area takes a docked bar
    // dropped inside it, and a floating one dropped by an edge; dropped
    // off the frame (or, floating, away from its edges) the bar floats.
    const int64_t distance[4] = {int64_t(at.y) - client.top, int64_t(client.bottom) - at.y,
                                 int64_t(at.x) - client.left, int64_t(client.right) - at.x};
    const uint32_t sides[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
    int32_t nearest = 0;
    // Ties go to the earlier side, in the order top, bottom, left, right.
    for (int32_t k = 1; k < 4; k++)
      if (distance[k] < distance[nearest]) nearest = k;
    const bool inside = PointInRect(client, at);
    // A bar that may not float, dropped off the frame, stays where it was. A floating bar within
    // 32 pixels of an edge docks there.
    if ((paneStyle_ & AFX_CBRS_FLOAT) && (!inside || (floating_ && distance[nearest] > kDockBand)))
      FloatBar(FloatPlaceFor(screen));
    else if (inside && (sides[nearest] != side_ || floating_))
      DockTo(sides[nearest]);
  }
  // Drag mode ends on every release, whether or not the bar moved.
  SetDragMode(FALSE);
}

void CToolBar::OnCaptureChanged(CWnd*) {
  // Losing capture cancels a button drag. It also ends a bar drag, except while the drop itself
  // releases capture.
  draggedButton_ = -1;
  if (dragging_ && !dropping_) SetDragMode(FALSE);
}

int32_t CToolBar::DropDownCombo(int32_t index) {
  const Button* b = GetButton(index);
  CWnd* frame = GetCommandWindow();
  if (!b || !frame || b->kind != Kind::Combo || (b->style & TBBS_DISABLED) || b->comboItems.empty()) return -1;
  CMenu list;
  // Items take command ids k+1, so the 0 that the menu returns when nothing is chosen never names
  // an item. The current selection is shown checked.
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
  // The id is read before `OnComboChosen` runs, because that hook may change the buttons or
  // destroy the bar.
  UINT id = buttons_[size_t(index)].id;
  if (!SetComboSelection(index, item)) return -1;
  OnComboChosen(index);
  // The command is sent only if the bar still exists after the hook; the return value is the
  // chosen item's index.
  if (!IsWindow(self)) return -1;
  ::SendMessage(frame->GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(self));
  return item;
}

BOOL CToolBar::SetComboItems(int32_t index, std::vector<std::string> items) {
  if (index < 0 || index >= GetCount() || buttons_[size_t(index)].kind != Kind::Combo) return 0;
  Button& b = buttons_[size_t(index)];
  b.comboItems = std::move(items);
  // A selection past the end of the new list becomes -1.
  if (b.selection >= int32_t(b.comboItems.size())) b.selection = -1;
  return 1;
}

BOOL CToolBar::SetComboSelection(int32_t index, int32_t item) {
  if (index < 0 || index >= GetCount() || buttons_[size_t(index)].kind != Kind::Combo) return 0;
  Button& b = buttons_[size_t(index)];
  // -1 clears the selection and the text; any other index must name an item.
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
  HBRUSH dark = CreateSolidBrush(RGB(128, 128, 128));
  HBRUSH pressed = CreateSolidBrush(RGB(200, 214, 236));
  HBRUSH grey = CreateSolidBrush(RGB(190, 190, 190));
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  for (int32_t k = 0; k < GetCount(); ++k) {
    Button& b = buttons_[size_t(k)];
    RECT r = rects_[size_t(k)];
    // A button object that draws itself and returns true replaces all default drawing for that
    // button.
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
      // The combo box leaves the label band free, and its arrow sits in the box's rightmost 14
      // pixels.
      RECT box{r.left + 1, r.top + 1, r.right - 1, r.bottom - labelHeight_ - 1};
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
    // Images are taken as squares of `imageWidth_` and centred in the area above the label band. A
    // 23 x 22 button with a 16-pixel image and no labels draws the image at (left+3, top+3).
    int32_t ix = r.left + (r.right - r.left - imageWidth_) / 2;
    // With a label the image stays in the button's usual square above it.
    int32_t iy = r.top + (r.bottom - r.top - labelHeight_ - imageWidth_) / 2;
    if (labelHeight_ > 0 && HasLabel(b.kind)) {
      std::string label = GetButtonText(k);
      RECT text{r.left + 1, r.bottom - labelHeight_, r.right - 1, r.bottom};
      SetTextColor(dc, b.style & TBBS_DISABLED ? RGB(150, 150, 150) : RGB(0, 0, 0));
      DrawText(dc, label.c_str(), int32_t(label.size()), &text, DT_SINGLELINE | DT_CENTER | DT_TOP | DT_NOPREFIX);
    }
    if (images_ && b.image >= 0) {
      DrawButtonImage(dc, images_, b.image, imageWidth_, ix, iy, (b.style & TBBS_DISABLED) != 0);
    } else if (b.style & TBBS_DISABLED) {
      RECT mark{ix + 3, iy + 3, ix + imageWidth_ - 3, iy + imageWidth_ - 3};
      FillRect(dc, &mark, grey);
    }
    if (b.kind == Kind::DropDown) {
      const int32_t bottom = r.bottom - labelHeight_;
      POINT arrow[3] = {{r.right - 6, bottom - 6}, {r.right - 2, bottom - 6}, {r.right - 4, bottom - 4}};
      HGDIOBJ oldBrush = SelectObject(dc, dark);
      Polygon(dc, arrow, 3);
      SelectObject(dc, oldBrush);
    }
  }
  DeleteObject(dark);
  DeleteObject(pressed);
  DeleteObject(grey);
  DeleteObject(white);
  EndPaint(GetSafeHwnd(), &ps);
}

std::string CToolBar::GetButtonTip(int32_t index) const {
  const Button* b = GetButton(index);
  const CUSTOMIZE_OPTIONS& options = GetCustomizeOptions();
  // An empty tip means no tip: for separators, for a missing button, or when tips are turned off.
  if (!b || b->kind == Kind::Separator || !options.showTips) return std::string();
  std::string tip = b->text;
  std::string_view entry = GetStringText(b->id);
  // Text after the command string's newline replaces the button's own text, but only when that
  // text is not empty.
  if (size_t lf = entry.find('\n'); lf != std::string_view::npos && lf + 1 < entry.size())
    tip = std::string(entry.substr(lf + 1));
  if (tip.empty()) return tip;
  CWnd* target = GetCommandWindow();
  auto* frame = dynamic_cast<CFrameWnd*>(target);
  // The command's first frame accelerator is added in parentheses; a bar without a frame shows no
  // keys.
  if (options.showTipKeys && frame)
    for (const ACCEL& key : GetFrameAccelerators(*frame))
      if (key.cmd == b->id) {
        tip += " (" + AcceleratorKeyText(key) + ")";
        break;
      }
  return tip;
}

std::string CToolBar::SaveButtons() const {
  std::string out;
  PutU32(out, kStoredButtonsVersion);
  PutU32(out, uint32_t(buttons_.size()));
  // Each button is written as its class name (empty for a plain button), id, image, style, kind,
  // width and text (empty for combos), followed by whatever its object writes.
  for (const Button& b : buttons_) {
    PutText(out, b.object ? b.object->GetClassName() : "");
    PutU32(out, b.id);
    // An image of -1 is stored as 0xFFFFFFFF and passes the -1 check when read back.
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
  // Buttons are read into a local list, so any failure leaves the current buttons untouched.
  std::vector<Button> read;
  for (uint32_t k = 0; k < count; ++k) {
    Button b;
    std::string className;
    uint32_t image = 0, kind = 0, width = 0;
    // Class names are limited to 64 bytes and texts to `kMostStoredText`; either read fails on a
    // length that runs past the end of the data.
    if (!GetText(bytes, at, 64, &className) || !GetU32(bytes, at, &b.id) || !GetU32(bytes, at, &image) ||
        !GetU32(bytes, at, &b.style) || !GetU32(bytes, at, &kind) || !GetU32(bytes, at, &width) ||
        !GetText(bytes, at, kMostStoredText, &b.text))
      return false;
    // Refuses kinds past DropDown, widths outside 0..4096, images below -1 and ids that do not fit
    // in 16 bits.
    if (kind > uint32_t(Kind::DropDown) || int32_t(width) < 0 || int32_t(width) > 4096 || int32_t(image) < -1 ||
        b.id > 0xFFFF)
      return false;
    b.image = int32_t(image);
    b.kind = Kind(kind);
    b.width = int32_t(width);
    if (!className.empty()) {
      auto it = ButtonClasses().find(className);
      // A class name with no registered factory, or an object that cannot load its own bytes,
      // refuses the whole list.
      if (it == ButtonClasses().end()) return false;
      std::unique_ptr<CToolBarButtonObject> object = it->second();
      if (!object || !object->Load(bytes, at)) return false;
      b.object = ToolBarButtonObjectPtr(std::move(object));
    }
    read.push_back(std::move(b));
  }
  // Bytes left over after the last button refuse the whole list.
  if (at != bytes.size()) return false;
  buttons_ = std::move(read);
  Relayout();
  return true;
}

std::vector<UINT> GetCustomizableCommands(const CFrameWnd& frame) {
  std::vector<UINT> ids;
  // Collects the original buttons of every toolbar on the frame, in order of first appearance,
  // with each command listed once and separators left out.
  for (CControlBar* bar : frame.GetControlBars())
    if (auto* toolbar = dynamic_cast<CToolBar*>(bar))
      for (const CToolBar::Button& b : toolbar->GetOriginalButtons())
        if (b.kind != CToolBar::Kind::Separator && std::find(ids.begin(), ids.end(), b.id) == ids.end())
          ids.push_back(b.id);
  return ids;
}
