/*
 * Runs custom-draw stages for a tree widget by painting off screen: handlers draw on ItemSurface
 * device contexts, whose images are then drawn onto a painter. CustomDrawView paints its viewport
 * into a picture and keeps the pre-paint answer in stage_ for drawRow to check. It exposes that
 * picture through picture_ only during paintEvent, so PostPaint can give handlers the pixels
 * already painted.
 */
#include "platform/host/custom_draw.h"

#include <QPainter>
#include <QPaintEvent>

#include "platform/host/owner_draw.h"

LRESULT SendPrePaint(QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw, const std::function<LRESULT()>& send) {
  ItemSurface surface(area.width(), area.height());
  // An empty area gives no surface, so the handler is not called and the default drawing goes
  // ahead.
  if (surface.image().isNull()) return CDRF_DODEFAULT;
  draw->hdr.code = UINT(NM_CUSTOMDRAW);
  draw->dwDrawStage = CDDS_PREPAINT;
  draw->hdc = surface.dc();
  // rc is relative to the surface, so the handler draws from 0,0, and the result is placed at
  // area's top-left corner.
  draw->rc = RECT{0, 0, area.width(), area.height()};
  LRESULT answer = send();
  painter->drawImage(area.topLeft(), surface.image());
  return answer;
}

void SendPostPaint(const QImage& painted, QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw,
                   const std::function<void()>& send) {
  // Clipped to the picture: an area at (-5,0) sized 20×10 over a 100×100 picture gives inside
  // (0,0) sized 15×10, and rc becomes 15×10.
  QRect inside = area.intersected(painted.rect());
  if (inside.isEmpty()) return;
  ItemSurface surface(inside.width(), inside.height());
  if (surface.image().isNull()) return;
  {
    // Copies the pixels already painted into the surface; the painter closes at the end of the
    // block, before the handler draws on the surface.
    QPainter copy(&surface.pixels());
    copy.drawImage(QPoint(0, 0), painted, inside);
  }
  draw->hdc = surface.dc();
  draw->rc = RECT{0, 0, inside.width(), inside.height()};
  send();
  painter->drawImage(inside.topLeft(), surface.image());
}

void CustomDrawView::paintEvent(QPaintEvent*) {
  // Pending item layout must run before rows are drawn into the picture.
  executeDelayedItemsLayout();
  QImage picture(viewport()->size(), QImage::Format_RGB32);
  if (picture.isNull()) return;
  picture.fill(viewport()->palette().color(viewport()->backgroundRole()));
  // picture_ points at a local and is cleared before return, so PostPaint does nothing outside
  // this call.
  picture_ = &picture;
  {
    QPainter painter(&picture);
    stage_ = prePaint ? prePaint(&painter, picture.rect()) : CDRF_DODEFAULT;
    if (!(stage_ & CDRF_SKIPDEFAULT)) drawTree(&painter, QRegion(picture.rect()));
    if ((stage_ & CDRF_NOTIFYPOSTPAINT) && postPaint) postPaint(&painter, picture.rect(), nullptr, 0, -1);
  }
  picture_ = nullptr;
  QPainter shown(viewport());
  shown.drawImage(0, 0, picture);
}

void CustomDrawView::PostPaint(QPainter* painter, const QRect& area, NMCUSTOMDRAW* draw,
                               const std::function<void()>& send) const {
  if (picture_) SendPostPaint(*picture_, painter, area, draw, send);
}

void CustomDrawView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QTreeWidgetItem* item = itemFromIndex(index);
  rowAnswer_ = CDRF_DODEFAULT;
  rowText_ = rowBackground_ = QColor();
  // Qt draws the row alone unless the pre-paint answer asked for item notifications and an item
  // handler exists.
  if (!(stage_ & CDRF_NOTIFYITEMDRAW) || !itemPaint || !item) {
    QTreeWidget::drawRow(painter, option, index);
    return;
  }
  int32_t level = 0;
  // Counts the item's parents, so a top-level item has level 0.
  for (QTreeWidgetItem* p = item->parent(); p; p = p->parent()) ++level;
  QColor text, background;
  LRESULT answer = itemPaint(painter, option.rect, item, level, &text, &background);
  if (answer & CDRF_SKIPDEFAULT) return;
  QStyleOptionViewItem changed = option;
  if (text.isValid()) {
    changed.palette.setColor(QPalette::Text, text);
    changed.palette.setColor(QPalette::HighlightedText, text);
  }
  if (background.isValid()) painter->fillRect(fillWholeRow ? option.rect : visualRect(index), background);
  // These stay set while the base drawRow runs, so code reached from it can read the row's answer
  // and colours through RowAnswer, RowText and RowBackground.
  rowAnswer_ = answer;
  rowText_ = text;
  rowBackground_ = background;
  QTreeWidget::drawRow(painter, changed, index);
  rowAnswer_ = CDRF_DODEFAULT;
  // The handler may have removed the row meanwhile.
  if ((answer & CDRF_NOTIFYPOSTPAINT) && postPaint && (item = itemFromIndex(index)))
    postPaint(painter, option.rect, item, level, -1);
}
