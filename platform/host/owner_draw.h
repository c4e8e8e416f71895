// Owner drawing for the controls: the items of owner-drawn list and combo
// boxes and owner-drawn buttons are measured (WM_MEASUREITEM) and drawn
// (WM_DRAWITEM) by the control's parent through platform/gdi. A parent that
// leaves the message unanswered (0) lets the control's own MeasureItem or
// DrawItem do it, so a class of the program's own can draw itself.
#pragma once
#include <QImage>
#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"

// A 32-bit device context over an image of the given size, for drawing one
// item through platform/gdi and showing it with Qt.
class ItemSurface {
 public:
  ItemSurface(int32_t width, int32_t height);
  ~ItemSurface();
  ItemSurface(const ItemSurface&) = delete;
  ItemSurface& operator=(const ItemSurface&) = delete;
  HDC dc() const { return dc_; }
  // The pixels (valid while the surface lives); null when it could not be
  // made.
  const QImage& image() const { return image_; }
  // The same pixels, to paint into with Qt before the DC draws.
  QImage& pixels() { return image_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int32_t saved_ = 0;
  QImage image_;
};

// Sends WM_DRAWITEM for the control to its parent, or lets the control
// draw the item itself when the parent does not answer.
void SendDrawItem(CHostControl* control, DRAWITEMSTRUCT* item);
// Paints an owner-drawn button (WM_PAINT): the whole item over its client
// area with `state` (ODS_ flags) and ODS_DISABLED when it is disabled,
// through SendDrawItem.
void PaintOwnerDrawnButton(CHostControl* control, UINT state);
// The same for WM_MEASUREITEM.
void SendMeasureItem(CHostControl* control, MEASUREITEMSTRUCT* item);

// Draws item `row` (-1: none) of an owner-drawn list or combo box into
// `place` of the painter: the item is drawn through platform/gdi on a
// surface of the place's size, so rcItem starts at (0, 0).
void PaintOwnerItem(CHostControl* control, UINT type, QPainter* painter, const QRect& place, int32_t row,
                    UINT state, uintptr_t data);

// The delegate of an owner-drawn list or combo box: items are as high as
// the parent measured them (one height, or each item's own) and drawn by
// the parent.
class QAbstractItemDelegate;
class QObject;
QAbstractItemDelegate* MakeOwnerDrawDelegate(CHostControl* control, UINT type, QObject* parent);
// Stores the measured height of one item (variable heights) or of all
// (fixed: row -1).
void SetOwnerItemHeight(QAbstractItemDelegate* delegate, int32_t row, int32_t height);
int32_t GetOwnerItemHeight(QAbstractItemDelegate* delegate, int32_t row);
// Rows were inserted or removed at `row` (variable heights follow them).
void OwnerRowsInserted(QAbstractItemDelegate* delegate, int32_t row);
void OwnerRowRemoved(QAbstractItemDelegate* delegate, int32_t row);
void OwnerRowsCleared(QAbstractItemDelegate* delegate);

// A 32-bit copy of a bitmap (of any depth) as Qt shows it; null for a bad
// handle.
QImage ImageFromBitmap(HBITMAP bitmap);
