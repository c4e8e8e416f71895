#pragma once
// A drawing surface for the drawing library's tests: a memory DC over a
// top-down 32-bit DIB section (or a 1-bit bitmap), with pixel dumps as text
// for hand-checked golden pictures.

#include "platform/gdi/gdi.h"

#include <cstdint>
#include <string>

struct TestCanvas {
  HDC dc = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  uint32_t* bits = nullptr;
  int32_t width = 0;
  int32_t height = 0;

  TestCanvas(int32_t w, int32_t h, COLORREF fill = RGB(255, 255, 255), bool mono = false) : width(w), height(h) {
    dc = CreateCompatibleDC(nullptr);
    if (mono) {
      bitmap = CreateBitmap(w, h, 1, 1, nullptr);
    } else {
      BITMAPINFO bi = TopDownDib32(w, h);
      void* p = nullptr;
      bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
      bits = static_cast<uint32_t*>(p);
    }
    oldBitmap = SelectObject(dc, bitmap);
    Fill(fill);
  }
  ~TestCanvas() {
    SelectObject(dc, oldBitmap);
    DeleteDC(dc);
    DeleteObject(bitmap);
  }
  TestCanvas(const TestCanvas&) = delete;
  TestCanvas& operator=(const TestCanvas&) = delete;

  void Fill(COLORREF c) {
    HBRUSH b = CreateSolidBrush(c);
    RECT r{0, 0, width, height};
    POINT org;
    GetViewportOrgEx(dc, &org);
    SetViewportOrgEx(dc, 0, 0, nullptr);
    FillRect(dc, &r, b);
    SetViewportOrgEx(dc, org.x, org.y, nullptr);
    DeleteObject(b);
  }
  // Device pixel, ignoring clip and viewport.
  COLORREF At(int32_t x, int32_t y) const {
    if (bits) {
      uint32_t v = bits[y * width + x];
      return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    LONG rowBytes = ((width + 15) / 16) * 2;
    static thread_local std::string all;
    all.resize(static_cast<size_t>(rowBytes * height));
    GetBitmapBits(bitmap, rowBytes * height, all.data());
    uint8_t b = static_cast<uint8_t>(all[static_cast<size_t>(y * rowBytes + x / 8)]);
    return ((b >> (7 - x % 8)) & 1) ? RGB(255, 255, 255) : RGB(0, 0, 0);
  }
  // One character per pixel: '.' for `background`, '#' for `ink`, 'o' for
  // anything else; rows end in '\n'.
  std::string Dump(COLORREF background = RGB(255, 255, 255), COLORREF ink = RGB(0, 0, 0)) const {
    std::string s;
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        COLORREF c = At(x, y);
        s += c == background ? '.' : c == ink ? '#' : 'o';
      }
      s += '\n';
    }
    return s;
  }
  // The raw bytes of the pixels, for byte-for-byte comparisons.
  std::string Bytes() const {
    if (bits) return std::string(reinterpret_cast<const char*>(bits), static_cast<size_t>(width) * height * 4);
    std::string all(static_cast<size_t>(((width + 15) / 16) * 2 * height), '\0');
    GetBitmapBits(bitmap, static_cast<LONG>(all.size()), all.data());
    return all;
  }
};

// Joins picture rows into one text, each row ending in '\n'.
inline std::string Picture(std::initializer_list<const char*> rows) {
  std::string s;
  for (const char* r : rows) {
    s += r;
    s += '\n';
  }
  return s;
}
