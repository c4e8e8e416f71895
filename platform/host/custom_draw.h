// Custom drawing of list and tree views: before the view paints, and, when
// asked, before each item (and each cell of a list view's row), the parent
// (or the view itself, through OnChildNotify) hears WM_NOTIFY
// NM_CUSTOMDRAW with a device context it may draw into and the colours it
// may change. CDRF_SKIPDEFAULT keeps what it drew in place of the view's
// own drawing. CDRF_NOTIFYPOSTPAINT asks for the stage after: the device
// context then holds what the view painted, and the handler draws over it.
#pragma once
#include <QImage>
#include <QRect>
#include <QTreeWidget>
#include <cstdint>
#include <functional>

#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"

constexpr int32_t NM_CUSTOMDRAW = -12;

constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_POSTPAINT = 0x00000002;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr DWORD CDDS_ITEMPOSTPAINT = CDDS_ITEM | CDDS_POSTPAINT;

constexpr LRESULT CDRF_DODEFAULT = 0x00000000;
constexpr LRESULT CDRF_NEWFONT = 0x00000002;
constexpr LRESULT CDRF_SKIPDEFAULT = 0x00000004;
constexpr LRESULT CDRF_NOTIFYPOSTPAINT = 0x00000010;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x00000020;
// Answered at an item's stage: a list view then asks for each of its cells.
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x00000020;

constexpr UINT CDIS_SELECTED = 0x0001;
constexpr UINT CDIS_DISABLED = 0x0004;
constexpr UINT CDIS_FOCUS = 0x0010;

struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  HDC hdc = nullptr;
  RECT rc;                  // the view's client area, or the item's whole row
  uintptr_t dwItemSpec = 0; // the item (a tree's HTREEITEM, a list's row)
  UINT uItemState = 0;      // CDIS_ flags
  uintptr_t lItemlParam = 0;
};

// The colours a handler may change for an item (CLR_DEFAULT: the view's).
struct NMTVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = CLR_DEFAULT;
  COLORREF clrTextBk = CLR_DEFAULT;
  int32_t iLevel = 0;
};

// A list view's cell stage adds the column (CDDS_SUBITEM; 0 at the row's
// own stages). At a cell's stage rc is the cell, else the whole row.
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = CLR_DEFAULT;
  COLORREF clrTextBk = CLR_DEFAULT;
  int32_t iSubItem = 0;
};

// Runs the view's pre-paint stage over `area`: the handler (`send`, given
// `draw` with its code, stage, hdc and rc filled in) draws on a blank
// device context, which `painter` then shows; answers the handler's
// CDRF_ flags.
LRESULT SendPrePaint(QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw, const std::function<LRESULT()>& send);

// Runs a post-paint stage over `area` of `painted`: the handler (`send`,
// given `draw` with its hdc and rc filled in) draws on a device context
// holding those pixels, and `painter` shows what it drew there.
void SendPostPaint(const QImage& painted, QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw,
                   const std::function<void()>& send);

// The face of a tree or list view whose painting passes through custom
// drawing. The view paints into a picture, so that the post-paint stages
// can hand the handler what was painted; the picture is then shown.
class CustomDrawView : public QTreeWidget {
 public:
  // Before the view paints: answers the CDRF_ flags; what the handler drew
  // on `area` is shown under the rows.
  std::function<LRESULT(QPainter*, const QRect&)> prePaint;
  // Before a row (asked for by CDRF_NOTIFYITEMDRAW): answers the CDRF_
  // flags (CDRF_SKIPDEFAULT: the handler drew it on the painter); else
  // `text` and `background` are the colours it asked for (invalid: the
  // view's own).
  std::function<LRESULT(QPainter*, const QRect&, QTreeWidgetItem*, int32_t, QColor*, QColor*)> itemPaint;
  // After the view (item null), a row (column -1) or a cell painted, over
  // that part of the picture (see PostPaint).
  std::function<void(QPainter*, const QRect&, QTreeWidgetItem*, int32_t level, int32_t column)> postPaint;
  // A row's colours fill the whole row (a list), not only its item (a tree).
  bool fillWholeRow = false;

  // While a row is drawn: its answer and the colours it asked for, which
  // its cells start from.
  LRESULT RowAnswer() const { return rowAnswer_; }
  QColor RowText() const { return rowText_; }
  QColor RowBackground() const { return rowBackground_; }
  // Runs a post-paint stage over `area` while the view paints (nothing
  // when it is not painting).
  void PostPaint(QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw, const std::function<void()>& send) const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  LRESULT stage_ = CDRF_DODEFAULT;
  const QImage* picture_ = nullptr;  // while painting
  mutable LRESULT rowAnswer_ = CDRF_DODEFAULT;
  mutable QColor rowText_, rowBackground_;
};
