/*
 * Writing builds a top-down 32-bit DIB section pixel by pixel and puts it on the clipboard, then
 * deletes the local bitmap. Reading takes the clipboard's bitmap while the clipboard is open,
 * describes its DIB section's pixel memory to ReadBitmapPixels, and deletes the bitmap on every
 * path. Failures are recorded in a READ_ERROR, which ClipboardImageErrorText turns into the
 * message shown to the user.
 */
#include "views/glyph/background_clipboard.h"

#include "files/read_error_text.h"
#include "model/image/bitmap_pixels.h"
#include "model/image/image.h"
#include "platform/gdi/gdi.h"
#include "platform/core/string_table.h"
#include "platform/host/clipboard.h"

namespace {

constexpr uint32_t kTextClipboardImageUnreadable = 65224;
constexpr uint32_t kTextClipboardImageRefused = 65225;
constexpr uint32_t kTextClipboardImageCut = 65226;

// Closes the clipboard on every path once it is open.
struct OPEN_CLIPBOARD {
  // True only when OpenClipboard succeeded. The destructor closes the clipboard only in that case.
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
  // Rows are top-down, so pixel (x, y) is at y * width + x. The index is computed in size_t so
  // that large images do not overflow int.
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

int32_t ReadClipboardImage(HWND owner, IMAGE* image, READ_ERROR* error) {
  READ_ERROR own;
  // A caller that passes no error still gets every fault recorded, into a local that is then
  // dropped.
  READ_ERROR& fault = error != nullptr ? *error : own;
  // A null image returns 0 with no error set.
  if (image == nullptr) return 0;
  if (!IsClipboardFormatAvailable(CF_BITMAP)) {
    fault.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    return 0;
  }
  HBITMAP bitmap = nullptr;
  {
    OPEN_CLIPBOARD clipboard(owner);
    if (!clipboard.open) {
      fault.Set(kReadErrorCannotOpen, kReadPartFile, -1, 0);
      return 0;
    }
    // The clipboard closes at the end of this block, before the pixels are read.
    bitmap = GetClipboardBitmap();
  }
  // The host hands the image over as a DIB section: its pixels are read in
  // place, as bytes whose sides and row length the reader checks.
  DIBSECTION section{};
  if (bitmap == nullptr || GetObject(bitmap, int32_t(sizeof section), &section) != int32_t(sizeof section) ||
      section.dsBm.bmBits == nullptr) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    fault.Set(kReadErrorNotThisFormat, kReadPartFile, -1, 0);
    return 0;
  }
  BITMAP_PIXELS pixels;
  pixels.width = section.dsBm.bmWidth;
  // A negative height marks a top-down DIB. The height is passed as positive, with the orientation
  // given by the sign of biHeight.
  pixels.height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
  pixels.bitsPerPixel = section.dsBm.bmBitsPixel;
  pixels.stride = section.dsBm.bmWidthBytes;
  pixels.bottomUp = section.dsBmih.biHeight > 0;
  pixels.bytes = static_cast<const uint8_t*>(section.dsBm.bmBits);
  // The image's byte size lets the reader check that stride times height fits in the memory it was
  // given.
  pixels.length = section.dsBmih.biSizeImage;
  const bool read = ReadBitmapPixels(pixels, *image, &fault);
  DeleteObject(bitmap);
  return read ? 1 : 0;
}

std::string ClipboardImageErrorText(const READ_ERROR& error) {
  // A reason of 0 gets the general message. Otherwise the reason is itself a string id, formatted
  // with an empty argument. A cut bitmap also reports the offset where it ended, with thousands
  // grouped.
  if (error.reason == 0) return std::string(GetStringText(kTextClipboardImageUnreadable));
  const std::string why = FormatString(error.reason, {std::string()});
  if (error.code == kReadErrorCut) return FormatString(kTextClipboardImageCut, {why, GroupThousands(error.offset)});
  return FormatString(kTextClipboardImageRefused, {why});
}
