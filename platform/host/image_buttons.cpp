#include "platform/host/image_buttons.h"

#include <QIcon>
#include <QPixmap>
#include <QPushButton>

#include "platform/host/common_dialogs.h"
#include "platform/host/image_list.h"
#include "platform/host/menu.h"
#include "platform/host/owner_draw.h"
#include "platform/host/resources.h"

namespace {
QPushButton* PushFace(CHostControl* control) { return qobject_cast<QPushButton*>(control->GetFace()); }
}  // namespace

QWidget* CMFCButton::MakeFace(const DialogItemData& item) {
  DialogItemData push = item;
  push.kind = DIK_PUSH;
  return CButton::MakeFace(push);
}

BOOL CMFCButton::SetImage(UINT bitmapId) {
  const ImageResource* r = FindImageResource(RT_BITMAP, bitmapId);
  QPushButton* face = PushFace(this);
  if (!r || !face || r->bitsPerPixel != 32) return 0;
  QImage image(reinterpret_cast<const uchar*>(r->pixels), r->width, r->height, r->width * 4,
               QImage::Format_ARGB32);
  face->setIcon(QIcon(QPixmap::fromImage(image.copy())));
  face->setIconSize(QSize(r->width, r->height));
  hasImage_ = true;
  return 1;
}

BOOL CMFCButton::SetImage(HBITMAP bitmap, COLORREF transparent) {
  QImage image = ImageFromBitmap(bitmap);
  QPushButton* face = PushFace(this);
  if (image.isNull() || !face) return 0;
  image = image.convertToFormat(QImage::Format_ARGB32);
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
    push->setIconSize(QSize(24, 12));
    QPixmap swatch(24, 12);
    swatch.fill(QColor(GetRValue(color_), GetGValue(color_), GetBValue(color_)));
    push->setIcon(QIcon(swatch));
  }
  return face;
}

void CMFCColorButton::SetColor(COLORREF color) {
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

void CMFCColorButton::Clicked() {
  HWND h = GetSafeHwnd();
  CColorDialog chooser(color_, 0, this);
  if (chooser.DoModal() != IDOK || !IsWindow(h)) return;
  SetColor(chooser.GetColor());
  CButton::Clicked();
}
