#include "views/glyph/background_clipboard.h"

#include <vector>

#include "model/image/image.h"
#include "platform/gdi/gdi.h"
#include "platform/host/clipboard.h"

namespace {

// Closes the clipboard on every path once it is open.
struct OPEN_CLIPBOARD {
  bool open;
  explicit OPEN_CLIPBOARD(HWND owner) : open(OpenClipboard(owner) != 0) {}
  ~OPEN_CLIPBOARD() {
    if (open) CloseClipboard();
  }
};

}  // namespace

HBITMAP BitmapOfPixels(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel) {
  const BITMAPINFO info = TopDownDib32(width, height);
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return bitmap;
  auto* rows = static_cast<uint32_t*>(bits);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) rows[size_t(y) * size_t(width) + size_t(x)] = pixel(x, y);
  return bitmap;
}

int32_t CopyImageToClipboard(HWND owner, const IMAGE& image) {
  if (!image.IsPresent()) return 0;
  HBITMAP bitmap = BitmapOfPixels(image.width, image.height, [&](int32_t x, int32_t y) {
    return image.GetPixel(x, y) ? 0x00FFFFFFu : 0u;
  });
  if (bitmap == nullptr) return 0;
  int32_t answer = 0;
  {
    OPEN_CLIPBOARD clipboard(owner);
    if (clipboard.open) {
      if (EmptyClipboard()) SetClipboardBitmap(bitmap);
      answer = 1;
    }
  }
  DeleteObject(bitmap);
  return answer;
}

int32_t ReadClipboardImage(HWND owner, IMAGE* image) {
  if (image == nullptr || !IsClipboardFormatAvailable(CF_BITMAP)) return 0;
  HBITMAP bitmap = nullptr;
  {
    OPEN_CLIPBOARD clipboard(owner);
    if (!clipboard.open) return 0;
    bitmap = GetClipboardBitmap();
  }
  if (bitmap == nullptr) return 0;
  BITMAP info{};
  GetObject(bitmap, int32_t(sizeof info), &info);
  const int64_t w = info.bmWidth, h = info.bmHeight < 0 ? -int64_t{info.bmHeight} : int64_t{info.bmHeight};
  // A bitmap from another program is held to the image's own limits.
  if (w <= 0 || h <= 0 || w > IMAGE::kMaxSide || h > IMAGE::kMaxSide || info.bmBitsPixel != 32) {
    DeleteObject(bitmap);
    return 0;
  }
  std::vector<uint32_t> pixels(size_t(w) * size_t(h));
  const LONG bytes = LONG(pixels.size() * sizeof(uint32_t));
  const bool read = GetBitmapBits(bitmap, bytes, pixels.data()) == bytes;
  DeleteObject(bitmap);
  if (!read) return 0;
  IMAGE taken;
  try {
    taken.Create(int32_t(w), int32_t(h));
  } catch (int) {
    return 0;
  }
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const uint32_t p = pixels[size_t(y) * size_t(w) + size_t(x)];
      const uint32_t luminance = ((p >> 16 & 0xFF) * 299 + (p >> 8 & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
      taken.SetPixel(x, y, luminance >= 128 ? 1 : 0);
    }
  taken.MoveTo(*image);
  return 1;
}
