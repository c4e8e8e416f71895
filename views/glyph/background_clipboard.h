// The glyph's background image and the clipboard: the image travels as a
// bitmap (ink black, paper white) and any bitmap comes back as a one-bit
// image, pixels darker than middle grey as ink.
#pragma once
#include <cstdint>
#include <functional>

#include <string>

#include "model/base/read_error.h"
#include "platform/core/window.h"

class IMAGE;
struct HBITMAP__;

// A 32-bit bitmap (a DIB section, as the clipboard takes it) whose pixel
// (x, y) is `pixel`(x, y) as 0x00RRGGBB; null when it cannot be made.
HBITMAP__* BitmapOfPixels(int32_t width, int32_t height, const std::function<uint32_t(int32_t, int32_t)>& pixel);

// Puts the image on the clipboard for `owner`. 0 when the image has no
// pixels or the clipboard cannot be opened.
int32_t CopyImageToClipboard(HWND owner, const IMAGE& image);
// The clipboard's bitmap into `image` (replaced only on success). 0, the
// image untouched and `error` (when given) set, when the clipboard cannot
// be opened or holds no bitmap, or the bitmap is refused as
// ReadBitmapPixels (model/image/bitmap_pixels.h) refuses it.
int32_t ReadClipboardImage(HWND owner, IMAGE* image, READ_ERROR* error = nullptr);
// The user's message for a clipboard bitmap that could not be taken.
std::string ClipboardImageErrorText(const READ_ERROR& error);
