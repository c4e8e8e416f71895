// Image lists: a row of same-sized pictures cut from bitmaps, with one
// colour of the bitmap taken as transparent (the key colour), drawn into a
// platform/gdi device context. List views, tree views and image buttons
// show them.
#pragma once
#include <QImage>
#include <cstdint>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/host/controls.h"

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR4 = 0x0004;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;       // transparent pixels take the list's background
constexpr UINT ILD_TRANSPARENT = 0x0001;  // transparent pixels are left alone
constexpr UINT ILD_BLEND25 = 0x0002;      // blended 25 % with the blend colour
constexpr UINT ILD_BLEND50 = 0x0004;      // blended 50 %


class CImageList {
 public:
  // An empty list of images `cx` by `cy` pixels (ILC_MASK: with a key
  // colour); `initial` and `grow` only reserve room.
  BOOL Create(int32_t cx, int32_t cy, UINT flags, int32_t initial, int32_t grow);
  // A list filled from a bitmap resource cut into images `cx` wide (its
  // whole height), with `maskColor` transparent.
  BOOL Create(UINT bitmapId, int32_t cx, int32_t grow, COLORREF maskColor);
  void DeleteImageList();
  bool IsCreated() const { return cx_ > 0; }

  // Adds the bitmap's images (cut left to right, each cx wide; a bitmap
  // narrower than one image adds nothing) with `maskColor` transparent
  // (CLR_NONE: none). Answers the first new index, or -1.
  int32_t Add(HBITMAP bitmap, COLORREF maskColor);
  // Removes one image, or every image with -1.
  BOOL Remove(int32_t index);
  int32_t GetImageCount() const { return static_cast<int32_t>(images_.size()); }
  BOOL GetImageSize(int32_t* cx, int32_t* cy) const;
  COLORREF SetBkColor(COLORREF color);  // CLR_NONE: draw transparently always
  COLORREF GetBkColor() const { return background_; }

  // Draws image `index` with its top-left at `at` (logical units of the
  // DC); `blend` is the colour ILD_BLEND25/50 mixes in (CLR_DEFAULT: the
  // selection colour).
  BOOL Draw(HDC dc, int32_t index, POINT at, UINT style, COLORREF blend = CLR_DEFAULT) const;

  // The picture (transparent pixels have alpha 0); null when out of range.
  QImage GetImage(int32_t index) const;

 private:
  int32_t cx_ = 0, cy_ = 0;
  UINT flags_ = 0;
  COLORREF background_ = CLR_NONE;
  std::vector<QImage> images_;
};
