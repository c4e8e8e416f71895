// A 32-bit surface in memory that the glyph window's painters draw on,
// read back pixel by pixel as COLORREFs.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

class Surface {
 public:
  Surface(int32_t width, int32_t height) : width_(width), height_(height) {
    BITMAPINFO info = TopDownDib32(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels_ = static_cast<uint32_t*>(bits);
    dc_ = CreateCompatibleDC(nullptr);
    previous_ = SelectObject(dc_, bitmap_);
    Fill(0x123456);
  }
  ~Surface() {
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  // Every pixel as 0x00RRGGBB.
  void Fill(uint32_t rgb) {
    for (int32_t i = 0; i < width_ * height_; ++i) pixels_[i] = rgb;
  }
  // As a COLORREF (red low).
  COLORREF At(int32_t x, int32_t y) const {
    const uint32_t p = pixels_[y * width_ + x];
    return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  int32_t Count(COLORREF color, const RECT& r) const {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) n += At(x, y) == color;
    return n;
  }

 private:
  int32_t width_, height_;
  HBITMAP bitmap_;
  uint32_t* pixels_;
  HDC dc_;
  HGDIOBJ previous_;
};

