/*
 * Buttons drawn as Qt push-button faces, with CMFCButton tracking hover, press and mouse capture
 * itself from the window messages it receives. HoverFilter turns the face's Qt moves and leaves
 * into WM_MOUSEMOVE and WM_MOUSELEAVE for the button window. ShowState copies the tracked flags
 * onto the face. CMFCMenuButton shows its menu on a click and keeps the chosen command before the
 * normal click notification. CMFCColorButton offers a palette pop-up, or takes a scripted answer,
 * records the request, and opens a colour dialog for the "Other" entry.
 */
#include "platform/host/image_buttons.h"

#include <QEventLoop>
#include <QFrame>
#include <QGridLayout>
#include <QIcon>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <unordered_map>

#include "platform/core/text.h"
#include "platform/host/common_dialogs.h"
#include "platform/host/host_app.h"
#include "platform/host/image_list.h"
#include "platform/host/menu.h"
#include "platform/host/modal_script.h"
#include "platform/host/owner_draw.h"
#include "platform/host/resources.h"

namespace {
// Null when the button has no face yet or its face is not a push button; every caller checks.
QPushButton* PushFace(CHostControl* control) { return qobject_cast<QPushButton*>(control->GetFace()); }

// The icon of a 32-bit picture among the resources, made once per process:
// the pictures never change, and the buttons showing one share its icon.
QIcon ResourceIcon(const ImageResource& r) {
  // Keyed by the resource's address, so two resources with equal pixels still get separate icons.
  static std::unordered_map<const ImageResource*, QIcon> icons;
  auto known = icons.find(&r);
  if (known != icons.end()) return known->second;
  // The QImage only wraps r.pixels (stride width * 4); copy() gives the pixmap pixels of its own.
  QImage image(reinterpret_cast<const uchar*>(r.pixels), r.width, r.height, r.width * 4, QImage::Format_ARGB32);
  return icons.emplace(&r, QIcon(QPixmap::fromImage(image.copy()))).first->second;
}

// Hands the pointer's moves over the face, and its leaving, to the button
// window, so that the button tracks hover as its class says.
class HoverFilter : public QObject {
 public:
  HoverFilter(HWND button, QObject* parent) : QObject(parent), button_(button) {}

 protected:
  // Always answers false, so the face still gets every event; it stops forwarding once the button
  // window is gone.
  bool eventFilter(QObject*, QEvent* event) override {
    if (!IsWindow(button_)) return false;
    if (event->type() == QEvent::MouseMove) {
      auto* move = static_cast<QMouseEvent*>(event);
      QPoint at = move->position().toPoint();
      WPARAM keys = (move->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0;
      // Each coordinate is cut to 16 bits: an x of -3 arrives as 65533 in the low word.
      SendMessage(button_, WM_MOUSEMOVE, keys, MAKELPARAM(uint16_t(at.x()), uint16_t(at.y())));
    } else if (event->type() == QEvent::Leave) {
      SendMessage(button_, WM_MOUSELEAVE, 0, 0);
    }
    return false;
  }

 private:
  HWND button_;
};

// Half-open test: in a client area 80 wide, x = 79 is inside and x = 80 is not.
bool InClient(HWND window, POINT point) {
  RECT r;
  ::GetClientRect(window, &r);
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}
}  // namespace

BEGIN_MESSAGE_MAP(CMFCButton, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_CAPTURECHANGED()
  ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
END_MESSAGE_MAP()

QWidget* CMFCButton::MakeFace(const DialogItemData& item) {
  // The face is made as a push button whatever the item's kind, so PushFace finds a QPushButton
  // later.
  DialogItemData push = item;
  push.kind = DIK_PUSH;
  QWidget* face = CButton::MakeFace(push);
  if (face) {
    face->setMouseTracking(true);
    // The filter is parented to the face and is deleted with it.
    face->installEventFilter(new HoverFilter(GetSafeHwnd(), face));
  }
  return face;
}

void CMFCButton::SetFlatStyle(int32_t style) {
  m_nFlatStyle = style;
  ShowState();
}

void CMFCButton::ShowState() {
  QPushButton* face = PushFace(this);
  // Without a face the window repaints itself instead.
  if (!face) {
    Invalidate();
    return;
  }
  // Forcing WA_UnderMouse makes Qt's style draw hover from the button's own tracking rather than
  // from Qt's.
  face->setFlat(m_nFlatStyle != BUTTONSTYLE_3D);
  face->setDown(m_bPushed);
  face->setAttribute(Qt::WA_UnderMouse, m_bHighlighted);
  face->update();
}

void CMFCButton::OnMouseMove(UINT flags, POINT point) {
  bool inside = InClient(GetSafeHwnd(), point);
  bool before[3] = {m_bHover, m_bHighlighted, m_bPushed};
  m_bHover = m_bHighlighted = inside;
  // While captured, the face shows pushed only with the pointer inside, the press begun inside and
  // the left button held: dragging out releases it, dragging back pushes it again.
  if (m_bCaptured) m_bPushed = inside && m_bClickiedInside && (flags & MK_LBUTTON);
  // ShowState runs only when a flag changed, so a plain move inside causes no repaint.
  if (before[0] != m_bHover || before[1] != m_bHighlighted || before[2] != m_bPushed) ShowState();
}

void CMFCButton::OnLButtonDown(UINT, POINT point) {
  // Disabled buttons and presses outside the client area start nothing; the capture makes later
  // moves and the release arrive even off the button.
  if (!IsWindowEnabled(GetSafeHwnd()) || !InClient(GetSafeHwnd(), point)) return;
  m_bPushed = m_bClickiedInside = m_bHighlighted = true;
  m_bCaptured = true;
  SetCapture();
  SetFocus();
  ShowState();
}

void CMFCButton::OnLButtonUp(UINT, POINT point) {
  if (!m_bCaptured) return;
  // Decided before ReleaseCapture, whose WM_CAPTURECHANGED handling clears m_bClickiedInside.
  bool click = m_bClickiedInside && InClient(GetSafeHwnd(), point);
  HWND h = GetSafeHwnd();
  ::ReleaseCapture();  // clears the states (WM_CAPTURECHANGED)
  m_bCaptured = m_bPushed = m_bClickiedInside = false;
  ShowState();
  // The saved handle lets the click be skipped when the window no longer exists by then.
  if (click && IsWindow(h)) Clicked();
}

void CMFCButton::OnCaptureChanged(CWnd*) {
  // Losing the capture any other way cancels the press without a click.
  if (!m_bCaptured) return;
  m_bCaptured = m_bPushed = m_bClickiedInside = false;
  ShowState();
}

LRESULT CMFCButton::OnMouseLeave(WPARAM, LPARAM) {
  // While captured, leaving keeps the hover flags; OnMouseMove settles them.
  if (m_bCaptured || (!m_bHover && !m_bHighlighted)) return 0;
  m_bHover = m_bHighlighted = false;
  ShowState();
  return 0;
}

BOOL CMFCButton::SetImage(UINT bitmapId) {
  const ImageResource* r = FindImageResource(RT_BITMAP, bitmapId);
  QPushButton* face = PushFace(this);
  // Only 32-bit resources are taken; anything else answers 0 and leaves the face as it was.
  if (!r || !face || r->bitsPerPixel != 32) return 0;
  face->setIcon(ResourceIcon(*r));
  face->setIconSize(QSize(r->width, r->height));
  hasImage_ = true;
  return 1;
}

BOOL CMFCButton::SetImage(HBITMAP bitmap, COLORREF transparent) {
  QImage image = ImageFromBitmap(bitmap);
  QPushButton* face = PushFace(this);
  if (image.isNull() || !face) return 0;
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Every pixel whose RGB equals the key becomes fully transparent; the pixel's alpha is ignored
  // in the comparison.
  if (transparent != CLR_NONE) {
    QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF)) image.setPixel(x, y, 0);
  }
  face->setIcon(QIcon(QPixmap::fromImage(image)));
  face->setIconSize(image.size());
  hasImage_ = true;
  return 1;
}

void CMFCMenuButton::Clicked() {
  // Reset first, so the value stays 0 when there is no menu.
  m_nMenuResult = 0;
  HWND h = GetSafeHwnd();
  if (m_hMenu) {
    RECT r;
    ::GetWindowRect(h, &r);
    // The items keep the state the menu gives them: no owner's command
    // route greys them.
    m_nMenuResult = m_hMenu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD | TPM_NONOTIFY, r.left, r.bottom, nullptr);
  }
  if (IsWindow(h)) CButton::Clicked();
}

QWidget* CMFCColorButton::MakeFace(const DialogItemData& item) {
  QWidget* face = CMFCButton::MakeFace(item);
  if (auto* push = qobject_cast<QPushButton*>(face)) {
    // The swatch size set here is the one ShowColor later reads back from iconSize.
    push->setIconSize(QSize(24, 12));
    QPixmap swatch(24, 12);
    swatch.fill(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
    push->setIcon(QIcon(swatch));
  }
  return face;
}

void CMFCColorButton::SetColor(COLORREF color) {
  // The top byte is dropped, so the palette's check of c == color_ compares RGB only.
  color_ = color & 0xFFFFFF;
  ShowColor();
}

void CMFCColorButton::ShowColor() {
  QPushButton* face = PushFace(this);
  if (!face) return;
  QPixmap swatch(face->iconSize());
  swatch.fill(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
  face->setIcon(QIcon(swatch));
}

const std::vector<COLORREF>& CMFCColorButton::GetPaletteColors() {
  // Five rows of eight: darks, strong colours, mid tones, lights, pales.
  static const std::vector<COLORREF> colors = {
      RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),
      RGB(0, 51, 102),    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),
      RGB(128, 0, 0),     RGB(255, 102, 0),   RGB(128, 128, 0),   RGB(0, 128, 0),
      RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153), RGB(128, 128, 128),
      RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
      RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153),
      RGB(255, 0, 255),   RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),
      RGB(0, 255, 255),   RGB(0, 204, 255),   RGB(153, 51, 102),  RGB(192, 192, 192),
      RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153), RGB(204, 255, 204),
      RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};
  return colors;
}

int32_t CMFCColorButton::RunPalette() {
  const std::vector<COLORREF>& colors = GetPaletteColors();
  ModalRequest request;
  request.kind = "colorpalette";
  request.text = other_;
  int32_t chosen = -1;
  ModalAnswer answer;
  // A scripted answer wins and no pop-up opens; a headless run without one keeps chosen at -1.
  if (TakeModalAnswerFor(request.kind, 0, &answer)) {
    request.answered = true;
    chosen = answer.result;
  } else if (!IsHeadless() && GetFace()) {
    // A pop-up below the button: a swatch per colour, the current one
    // marked, and the "Other..." entry.
    QFrame popup(GetFace(), Qt::Popup);
    popup.setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout(&popup);
    grid->setSpacing(2);
    grid->setContentsMargins(4, 4, 4, 4);
    QEventLoop loop;
    for (size_t i = 0; i < colors.size(); ++i) {
      auto* swatch = new QToolButton(&popup);
      swatch->setFixedSize(18, 18);
      QPixmap fill(12, 12);
      COLORREF c = colors[i];
      fill.fill(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
      swatch->setIcon(QIcon(fill));
      swatch->setCheckable(true);
      swatch->setChecked(c == color_);
      // The index is captured by value; chosen and loop by reference, as both live until exec
      // returns.
      QObject::connect(swatch, &QToolButton::clicked, &loop, [&chosen, &loop, i] {
        chosen = int32_t(i);
        loop.quit();
      });
      // Row-major layout: with eight columns, index 10 goes to row 1, column 2.
      grid->addWidget(swatch, int(i) / kPaletteColumns, int(i) % kPaletteColumns);
    }
    if (!other_.empty()) {
      auto* more = new QPushButton(QString::fromStdString(Cp1252ToUtf8(other_)), &popup);
      QObject::connect(more, &QPushButton::clicked, &loop, [&chosen, &loop] {
        chosen = COLOR_PALETTE_OTHER;
        loop.quit();
      });
      // The "Other" entry takes the row after the last swatches: 40 colours in eight columns give
      // row 5, spanning every column.
      grid->addWidget(more, (int(colors.size()) + kPaletteColumns - 1) / kPaletteColumns, 0, 1, kPaletteColumns);
    }
    // A Qt::Popup hides itself on an outside click or Escape; this watch then ends the loop with
    // chosen still -1.
    struct HideWatch : QObject {
      QEventLoop* loop;
      bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) loop->quit();
        return false;
      }
    } watch;
    watch.loop = &loop;
    popup.installEventFilter(&watch);
    popup.move(GetFace()->mapToGlobal(QPoint(0, GetFace()->height())));
    popup.show();
    loop.exec();
    // Removed before the stack objects go away: watch is destroyed before popup, and popup's Hide
    // on destruction must not reach it.
    popup.removeEventFilter(&watch);
  }
  // Only an offered entry can be chosen.
  if (chosen == COLOR_PALETTE_OTHER ? other_.empty() : (chosen < 0 || size_t(chosen) >= colors.size()))
    chosen = -1;
  // Recorded also when nothing was chosen, with result -1.
  request.result = chosen;
  RecordModalRequest(request);
  return chosen;
}

void CMFCColorButton::Clicked() {
  HWND h = GetSafeHwnd();
  int32_t chosen = RunPalette();
  // The palette's loop runs events that can destroy the button, hence the check on the saved
  // handle.
  if (chosen < 0 || !IsWindow(h)) return;
  if (chosen == COLOR_PALETTE_OTHER) {
    CColorDialog chooser(color_, 0, this);
    // The same check after the colour dialog's own modal loop.
    if (chooser.DoModal() != IDOK || !IsWindow(h)) return;
    SetColor(chooser.GetColor());
  } else {
    SetColor(GetPaletteColors()[size_t(chosen)]);
  }
  // The owner hears of the click only after the new colour is set.
  CButton::Clicked();
}
