/*
 * Keeps equal-sized ARGB pictures cut from bitmaps and paints them pixel by pixel into a device
 * context. Create must come first: it sets the cell size and flags that Add uses to slice bitmaps
 * and Draw uses to paint. Add turns key-coloured pixels transparent only when the list was made
 * with ILC_MASK; Draw fills transparent pixels with the background and mixes opaque ones toward a
 * blend colour.
 */
#include "platform/host/image_list.h"

#include <algorithm>

#include "platform/host/owner_draw.h"
#include "platform/host/resources.h"

namespace {
// The selection colour ILD_BLEND's default mixes in.
constexpr COLORREF kHighlight = RGB(0, 120, 215);
}  // namespace

BOOL CImageList::Create(int32_t cx, int32_t cy, UINT flags, int32_t initial, int32_t grow) {
  if (cx <= 0 || cy <= 0) return 0;
  DeleteImageList();
  cx_ = cx;
  cy_ = cy;
  flags_ = flags;
  // Only capacity is reserved, kept between 0 and 4096 images; the list stays empty.
  images_.reserve(size_t(std::clamp(initial + grow, 0, 4096)));
  return 1;
}

BOOL CImageList::Create(UINT bitmapId, int32_t cx, int32_t grow, COLORREF maskColor) {
  HBITMAP bitmap = LoadBitmap(bitmapId);
  if (!bitmap) return 0;
  BITMAP info;
  // GetObject must fill the whole BITMAP. The bitmap is deleted whatever the outcome, since Add
  // has already copied its pixels.
  BOOL ok = GetObject(bitmap, sizeof info, &info) == int32_t(sizeof info) &&
            Create(cx, info.bmHeight, ILC_COLOR32 | (maskColor == CLR_NONE ? 0 : ILC_MASK), 0, grow) &&
            Add(bitmap, maskColor) >= 0;
  DeleteObject(bitmap);
  return ok;
}

void CImageList::DeleteImageList() {
  images_.clear();
  cx_ = cy_ = 0;
  flags_ = 0;
}

int32_t CImageList::Add(HBITMAP bitmap, COLORREF maskColor) {
  if (!IsCreated()) return -1;
  QImage picture = ImageFromBitmap(bitmap);
  if (picture.isNull() || picture.width() < cx_) return -1;
  int32_t first = GetImageCount();
  // COLORREF keeps red in the low byte, so the bytes are swapped into Qt's order: 0x000000FF
  // becomes qRgb(255, 0, 0).
  QRgb key = qRgb(int(maskColor & 0xFF), int((maskColor >> 8) & 0xFF), int((maskColor >> 16) & 0xFF));
  bool masked = maskColor != CLR_NONE && (flags_ & ILC_MASK);
  // Only whole cells are taken: a 40-pixel-wide bitmap with cx 16 gives cells at x 0 and 16, and
  // its last 8 columns are dropped.
  for (int32_t x = 0; x + cx_ <= picture.width(); x += cx_) {
    QImage image(cx_, cy_, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int32_t y = 0; y < std::min(cy_, picture.height()); ++y)
      for (int32_t i = 0; i < cx_; ++i) {
        // Source alpha is forced opaque, so only the key colour, compared on RGB alone, makes a
        // pixel transparent.
        QRgb p = picture.pixel(x + i, y) | 0xFF000000u;
        if (!masked || (p & 0xFFFFFF) != (key & 0xFFFFFF)) image.setPixel(i, y, p);
      }
    images_.push_back(image);
  }
  return first;
}

BOOL CImageList::Remove(int32_t index) {
  if (index == -1) {
    images_.clear();
    return 1;
  }
  if (index < 0 || index >= GetImageCount()) return 0;
  images_.erase(images_.begin() + index);
  return 1;
}

BOOL CImageList::GetImageSize(int32_t* cx, int32_t* cy) const {
  if (!IsCreated()) return 0;
  *cx = cx_;
  *cy = cy_;
  return 1;
}

COLORREF CImageList::SetBkColor(COLORREF color) {
  COLORREF old = background_;
  background_ = color;
  return old;
}

BOOL CImageList::Draw(HDC dc, int32_t index, POINT at, UINT style, COLORREF blend) const {
  if (!dc || index < 0 || index >= GetImageCount()) return 0;
  const QImage& image = images_[size_t(index)];
  if (blend == CLR_DEFAULT || blend == CLR_NONE) blend = kHighlight;
  // Parts of the blend colour in quarters.
  int32_t share = (style & ILD_BLEND50) ? 2 : (style & ILD_BLEND25) ? 1 : 0;
  bool fillTransparent = !(style & ILD_TRANSPARENT) && background_ != CLR_NONE;
  for (int32_t y = 0; y < cy_; ++y)
    for (int32_t x = 0; x < cx_; ++x) {
      QRgb p = image.pixel(x, y);
      if (qAlpha(p) == 0) {
        if (fillTransparent) SetPixelV(dc, at.x + x, at.y + y, background_);
        continue;
      }
      auto mix = [share](int32_t own, int32_t other) { return (own * (4 - share) + other * share) / 4; };
      COLORREF c = RGB(mix(qRed(p), int32_t(GetRValue(blend))), mix(qGreen(p), int32_t(GetGValue(blend))),
                       mix(qBlue(p), int32_t(GetBValue(blend))));
      SetPixelV(dc, at.x + x, at.y + y, c);
    }
  return 1;
}

QImage CImageList::GetImage(int32_t index) const {
  if (index < 0 || index >= GetImageCount()) return QImage();
  return images_[size_t(index)];
}
