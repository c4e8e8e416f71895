/*
 * Bridges owner drawing between the program's GDI code and Qt. An ItemSurface selects a 32-bit DIB
 * section into a memory DC and views the same pixels as a QImage, so an item drawn through the DC
 * is at once a Qt image. SendDrawItem and SendMeasureItem ask the parent first and fall back to
 * the control itself. PaintOwnerItem draws a list item on a fresh surface and copies it into the
 * Qt painter. The delegate keeps one fixed item height plus per-row heights, which the row
 * functions keep aligned with the model's rows.
 */
#include "platform/host/owner_draw.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

ItemSurface::ItemSurface(int32_t width, int32_t height) {
  // On any failure the image stays null, which is what callers test.
  if (width <= 0 || height <= 0) return;
  BITMAPINFO info = TopDownDib32(width, height);
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap_ || !bits) return;
  dc_ = CreateCompatibleDC(nullptr);
  if (!dc_) return;
  old_ = SelectObject(dc_, bitmap_);
  // Saved so that the destructor can undo whatever the item drawer selected into the DC.
  saved_ = SaveDC(dc_);
  // Blue, green, red and a fourth byte: Qt's 0xffRRGGBB on little-endian.
  image_ = QImage(static_cast<uchar*>(bits), width, height, width * 4, QImage::Format_RGB32);
  // Items start out on white.
  image_.fill(Qt::white);
}

ItemSurface::~ItemSurface() {
  // The image views the DIB's bits, so it is released before the bitmap is deleted.
  image_ = QImage();
  if (dc_) {
    RestoreDC(dc_, saved_);
    if (old_) SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  if (bitmap_) DeleteObject(bitmap_);
}

void PaintOwnerDrawnButton(CHostControl* control, UINT state) {
  HWND h = control->GetSafeHwnd();
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(h, &ps);
  if (!dc) return;
  DRAWITEMSTRUCT item;
  item.CtlType = ODT_BUTTON;
  item.CtlID = UINT(control->GetDlgCtrlID());
  item.itemAction = ODA_DRAWENTIRE;
  // The disabled state comes from the window itself, whatever the caller passed.
  item.itemState = state | (IsWindowEnabled(h) ? 0 : ODS_DISABLED);
  item.hwndItem = h;
  item.hDC = dc;
  ::GetClientRect(h, &item.rcItem);
  SendDrawItem(control, &item);
  ::EndPaint(h, &ps);
}

void SendDrawItem(CHostControl* control, DRAWITEMSTRUCT* item) {
  HWND h = control->GetSafeHwnd();
  if (!h) return;
  item->hwndItem = h;
  item->CtlID = UINT(control->GetDlgCtrlID());
  // A nonzero answer means the parent drew the item; the control draws it only when the parent
  // answered 0 and the window still exists after the send.
  if (!::SendMessage(::GetParent(h), WM_DRAWITEM, WPARAM(item->CtlID), reinterpret_cast<LPARAM>(item)) &&
      ::IsWindow(h))
    control->DrawItem(item);
}

void SendMeasureItem(CHostControl* control, MEASUREITEMSTRUCT* item) {
  HWND h = control->GetSafeHwnd();
  if (!h) return;
  item->CtlID = UINT(control->GetDlgCtrlID());
  if (!::SendMessage(::GetParent(h), WM_MEASUREITEM, WPARAM(item->CtlID), reinterpret_cast<LPARAM>(item)) &&
      ::IsWindow(h))
    control->MeasureItem(item);
}

QImage ImageFromBitmap(HBITMAP bitmap) {
  BITMAP info;
  if (!bitmap || GetObject(bitmap, sizeof info, &info) != int32_t(sizeof info) || info.bmWidth <= 0 ||
      info.bmHeight <= 0)
    return QImage();
  ItemSurface surface(info.bmWidth, info.bmHeight);
  if (surface.image().isNull()) return QImage();
  HDC source = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(source, bitmap);
  // BitBlt into the 32-bit surface converts whatever depth the bitmap has.
  BitBlt(surface.dc(), 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
  SelectObject(source, old);
  DeleteDC(source);
  // Copied because the surface's image goes away with its DIB on return.
  return surface.image().copy();
}

void PaintOwnerItem(CHostControl* control, UINT type, QPainter* painter, const QRect& place, int32_t row,
                    UINT state, uintptr_t data) {
  ItemSurface surface(place.width(), place.height());
  if (surface.image().isNull()) return;
  DRAWITEMSTRUCT item;
  item.CtlType = type;
  item.itemID = UINT(row);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = state;
  item.hDC = surface.dc();
  // The surface is the item's size, so the item is drawn at the origin and then placed by
  // drawImage.
  item.rcItem = RECT{0, 0, place.width(), place.height()};
  item.itemData = data;
  SendDrawItem(control, &item);
  painter->drawImage(place.topLeft(), surface.image());
}

namespace {

class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(CHostControl* control, UINT type, QObject* parent)
      : QStyledItemDelegate(parent), control_(control), type_(type) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The width is at least 1, so the hint is never empty.
    return QSize(std::max(option.rect.width(), 1), Height(index.row()));
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    UINT state = 0;
    if (option.state & QStyle::State_Selected) state |= ODS_SELECTED;
    if (option.state & QStyle::State_HasFocus) state |= ODS_FOCUS;
    if (!(option.state & QStyle::State_Enabled)) state |= ODS_DISABLED;
    PaintOwnerItem(control_, type_, painter, option.rect, index.row(), state,
                   static_cast<uintptr_t>(index.data(Qt::UserRole).toULongLong()));
  }

  int32_t Height(int32_t row) const {
    // A stored height of 0, or a row past the vector, uses the fixed height.
    if (row >= 0 && size_t(row) < heights_.size() && heights_[size_t(row)] > 0) return heights_[size_t(row)];
    return fixed_;
  }

  int32_t fixed_ = 16;
  std::vector<int32_t> heights_;  // variable heights by row (0: the fixed one)

 private:
  CHostControl* control_;
  UINT type_;
};

OwnerDrawDelegate* AsOwner(QAbstractItemDelegate* delegate) { return dynamic_cast<OwnerDrawDelegate*>(delegate); }

}  // namespace

QAbstractItemDelegate* MakeOwnerDrawDelegate(CHostControl* control, UINT type, QObject* parent) {
  return new OwnerDrawDelegate(control, type, parent);
}

void SetOwnerItemHeight(QAbstractItemDelegate* delegate, int32_t row, int32_t height) {
  auto* d = AsOwner(delegate);
  if (!d) return;
  // The height is clamped to 1..255. Setting row 5 on an empty vector grows it to 6 entries, and
  // rows 0-4 hold 0, so they use the fixed height.
  height = std::clamp(height, 1, 255);  // the height an item may have
  if (row < 0) {
    d->fixed_ = height;
    return;
  }
  if (size_t(row) >= d->heights_.size()) d->heights_.resize(size_t(row) + 1, 0);
  d->heights_[size_t(row)] = height;
}

int32_t GetOwnerItemHeight(QAbstractItemDelegate* delegate, int32_t row) {
  auto* d = AsOwner(delegate);
  // Answers -1 when the delegate is not an owner-draw one.
  return d ? d->Height(row) : -1;
}

void OwnerRowsInserted(QAbstractItemDelegate* delegate, int32_t row) {
  auto* d = AsOwner(delegate);
  // Inserts one zero entry so that later rows' heights shift down by one; a row equal to the size
  // appends, and a row past it changes nothing.
  if (d && row >= 0 && size_t(row) <= d->heights_.size()) d->heights_.insert(d->heights_.begin() + row, 0);
}

void OwnerRowRemoved(QAbstractItemDelegate* delegate, int32_t row) {
  auto* d = AsOwner(delegate);
  // A row past the stored heights leaves them unchanged.
  if (d && row >= 0 && size_t(row) < d->heights_.size()) d->heights_.erase(d->heights_.begin() + row);
}

void OwnerRowsCleared(QAbstractItemDelegate* delegate) {
  if (auto* d = AsOwner(delegate)) d->heights_.clear();
}
